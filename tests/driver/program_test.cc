// The command line, the banner and the exit statuses of the three programs.
#include <gtest/gtest.h>

#include "support/test_support.h"

namespace weave {
namespace {

using test::Banner;
using test::RunProgramIn;
using test::TempDir;

// Runs the built programs in temporary directories and compares exit status, console text and, in
// some tests, standard output with exact expectations. RunProgramIn takes the working directory,
// the arguments and optionally which binary to run. Most tests leave the directory without a
// configuration, so the message "Cannot open config file." serves as a probe: it shows that the
// arguments were accepted and a word was taken as a file name. Tests that need a run to get
// further write the configuration and destination first, then read the destination back to see
// whether it changed.
const char kUsage[] = "\nUsage: Route [config]\n";

TEST(ProgramTest, HelpRequestsPrintTheUsageLineOnly) {
  TempDir dir;
  for (const char* help : {"?", "-?", "/?"}) {
    test::ProgramResult result = RunProgramIn(dir.path(), {help});
    EXPECT_EQ(result.status, 0) << help;
    EXPECT_EQ(result.console, Banner() + kUsage) << help;
    EXPECT_EQ(result.output, "") << help;
  }
}

TEST(ProgramTest, EachDeliverableShowsItsPlatformTag) {
  TempDir dir;
  struct {
    const char* program;
    const char* tag;
  } const kPrograms[] = {{WEAVE32_PATH, "Win32"}, {WEAVE16_PATH, "DOS"}, {WEAVE2_PATH, "OS/2"}};
  for (const auto& p : kPrograms) {
    test::ProgramResult result = RunProgramIn(dir.path(), {"?"}, p.program);
    EXPECT_EQ(result.status, 0) << p.tag;
    EXPECT_EQ(result.console, Banner(p.tag) + kUsage) << p.tag;
  }
}

TEST(ProgramTest, AnythingElseNamesTheConfigurationFile) {
  TempDir dir;
  // One message fits every case because the directory is empty, including the default name. For
  // {"missing.cfg", "?"} a program that looked at the second word would print the usage and exit
  // with 0 instead.
  const std::string missing = Banner() + "\nCannot open config file.";
  // No argument means weavegen.cfg; "??" and "-?x" are file names; a second
  // argument is ignored.
  for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
           {}, {"??"}, {"-?x"}, {"missing.cfg", "?"}}) {
    test::ProgramResult result = RunProgramIn(dir.path(), args);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.console, missing);
  }
  // A Windows file name cannot hold "?".
  if (test::TestingWin32Program()) return;
  dir.Write("??", "");
  test::ProgramResult result = RunProgramIn(dir.path(), {"??", "ignored"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.console,
            Banner() + "\nScanning config file...\nMissing or illegal main address.");
}

TEST(ProgramTest, ADirectoryIsAConfigurationThatCannotBeOpened) {
  TempDir dir;
  // The working directory itself always exists, so this failure comes from its being a directory,
  // yet it must read the same as a missing file.
  test::ProgramResult result = RunProgramIn(dir.path(), {"."});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.console, Banner() + "\nCannot open config file.");
}

// The long text belongs to --help only; the question mark forms keep the one-line usage in kUsage.
const char kHelp[] =
    "\nUsage: Route [--dry-run] [--explain ADDRESS] [config]\n"
    "  config             the configuration file; weavegen.cfg when none is given\n"
    "  --dry-run          make the whole run, but write nothing: show the change to\n"
    "                     the destination as a unified diff on the standard output\n"
    "  --explain ADDRESS  make the same dry run, then tell on the standard output\n"
    "                     how mail for ADDRESS (zone:net/node[.point]) is routed,\n"
    "                     and why\n"
    "  --help             show this text\n";

TEST(ProgramTest, HelpShowsTheOptions) {
  TempDir dir;
  for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
           {"--help"}, {"--dry-run", "--help", "x.cfg"}}) {
    // In the second case x.cfg does not exist, so status 0 also shows that --help wins before any
    // configuration is opened.
    test::ProgramResult result = RunProgramIn(dir.path(), args);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.console, Banner() + kHelp);
    EXPECT_EQ(result.output, "");
  }
}

TEST(ProgramTest, OnlyTheExactOptionWordsAreOptions) {
  TempDir dir;
  const std::string missing = Banner() + "\nCannot open config file.";
  // Near misses of the options are configuration names, as is "-x".
  for (const char* name : {"-x", "--dry", "--DRY-RUN", "-help", "--explain=2:1/1"}) {
    test::ProgramResult result = RunProgramIn(dir.path(), {name});
    EXPECT_EQ(result.status, 1) << name;
    EXPECT_EQ(result.console, missing) << name;
  }
  // The same word that failed above as a missing file now names a real configuration. It has no
  // Link lines, hence the totals of 0 links and 0 items.
  dir.Write("-x", "Address 2:240/100\nRouteType squish\nMinimize no\nWriteTo dest\n");
  dir.Write("dest", "old\n");
  test::ProgramResult result = RunProgramIn(dir.path(), {"--dry-run", "-x"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.console, Banner() +
                                "\nScanning config file...\nAdjusting routing...\nWriting routing..."
                                "\nDry run: nothing written. Total of 0 links and 0 items.\n");
  EXPECT_EQ(dir.Read("dest"), "old\n");
  // An option counts after the name as well; other words there do not.
  result = RunProgramIn(dir.path(), {"-x", "ignored", "--dry-run"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(dir.Read("dest"), "old\n");
}

TEST(ProgramTest, AMalformedAddressToExplainStopsBeforeAnythingIsRead) {
  TempDir dir;
  // A configuration that could not even be opened: it is never asked for.
  for (const char* address : {"", "x", "2:", "2:100", "2:100/", "2:100/5.", "2:100/*", "World",
                              "1:2:3/4", "2/3/4", "2:100/70000", "2:100/5.1.2", "2:100/5@fidonet",
                              " 2:100/5", "2:100/65535"}) {
    // Because missing.cfg is absent, checking the address too late would show up as the open
    // error. Wildcards, a domain suffix and a leading space are refused, and so is node 65535,
    // although it fits in 16 bits.
    test::ProgramResult result = RunProgramIn(dir.path(), {"--explain", address, "missing.cfg"});
    EXPECT_EQ(result.status, 1) << address;
    EXPECT_EQ(result.console, Banner() + "\nCannot explain \"" + address +
                                  "\": not an address of the form zone:net/node[.point].")
        << address;
    EXPECT_EQ(result.output, "") << address;
  }
  // As the last word, --explain has nothing to take as its address; the name before it is not used
  // as one.
  test::ProgramResult result = RunProgramIn(dir.path(), {"missing.cfg", "--explain"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.console,
            Banner() + "\nThe option --explain needs an address (zone:net/node[.point]).");
  // Well-formed ones go on to the configuration.
  for (const char* address : {"5", "100/5", "2:100/5", "2:100/5.1", "5.1", "0"}) {
    // Here the open error is the sign of success. Zone and net may be left out, and "0" is a valid
    // node.
    result = RunProgramIn(dir.path(), {"--explain", address, "missing.cfg"});
    EXPECT_EQ(result.status, 1) << address;
    EXPECT_EQ(result.console, Banner() + "\nCannot open config file.") << address;
  }
}

TEST(ProgramTest, EachDeliverableTakesBothOptions) {
  TempDir dir;
  // The short address 7 is completed from the main address to 2:240/7, and the c on the Link line
  // gives the Crash flavour expected below.
  dir.Write("weavegen.cfg",
            "Address 2:240/100\nRouteType squish\nMinimize no\nRouteBegin \"B\"\nRouteEnd \"E\"\n"
            "WriteTo dest\nLink 2:240/1 c\nDefaultRoute 2:240/1 7\n");
  dir.Write("dest", "B\nE\n");
  for (const char* program : {WEAVE32_PATH, WEAVE16_PATH, WEAVE2_PATH}) {
    SCOPED_TRACE(program);
    test::ProgramResult dry = RunProgramIn(dir.path(), {"--dry-run"}, program);
    EXPECT_EQ(dry.status, 0);
    // The leading plus is the diff's mark for an added line: dest holds only the two markers, so
    // the route is new.
    EXPECT_NE(test::HostLineEnds(dry.output).find("+Route Crash             2:240/1  7\n"), std::string::npos) << dry.output;
    test::ProgramResult explain = RunProgramIn(dir.path(), {"--explain", "7"}, program);
    EXPECT_EQ(explain.status, 0);
    EXPECT_NE(test::HostLineEnds(explain.output)
                  .find("  Mail goes to the link 2:240/1, flavour Crash.\n"),
              std::string::npos)
        << explain.output;
    // Checked after both runs, so neither the dry run nor the explanation may have touched the
    // destination.
    EXPECT_EQ(dir.Read("dest"), "B\nE\n");
    EXPECT_FALSE(dir.Exists("NW$WEAVE.$$$"));
  }
}

}  // namespace
}  // namespace weave
