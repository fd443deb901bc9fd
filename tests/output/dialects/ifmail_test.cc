// The ifmail dialect, end to end, and the section read as a sendmail
// mailer table by makemap.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "driver/run_state.h"
#include "output/dialects/dialect_run.h"
#include "output/dialects/dialects.h"

namespace weave {
namespace {

using namespace test;

const char kWorkedExample[] =
    "Address 2:50/1\n"
    "RouteType ifmail\n"
    "Minimize no\n"
    "Link 2:50/10 c\n"
    "Link 2:50/20 h\n"
    "DefaultRoute 2:50/10 2:50/300 2:50/*\n"
    "DefaultRoute 2:50/20 2:*/*\n"
    "DefaultRoute 2:50/10 World\n";

const char kWorkedSection[] =
    "# sendmail routing for 2:50/1. Created by Nodeweave generator 1.28b\n"
    "#                     <time>\n"
    "#\n"
    "# *** Nodes\n"
    "f10.n50.z2.fidonet.org\tifmail-c:f10.n50.z2.fidonet.org\n"
    ".f10.n50.z2.fidonet.org\tifmail-c:f10.n50.z2.fidonet.org\n"
    "f20.n50.z2.fidonet.org\tifmail-h:f20.n50.z2.fidonet.org\n"
    ".f20.n50.z2.fidonet.org\tifmail-h:f20.n50.z2.fidonet.org\n"
    "f300.n50.z2.fidonet.org\tifmail-c:f10.n50.z2.fidonet.org\n"
    ".f300.n50.z2.fidonet.org\tifmail-c:f10.n50.z2.fidonet.org\n"
    "# *** Nets\n"
    ".n50.z2.fidonet.org\tifmail-c:f10.n50.z2.fidonet.org\n"
    "# *** Zones\n"
    ".z2.fidonet.org\tifmail-h:f20.n50.z2.fidonet.org\n"
    "# *** Default\n"
    ".fidonet.org\tifmail-c:f10.n50.z2.fidonet.org\n"
    "#\n"
    "# !!! Unrouted !!!\n"
    "# ----------------\n";

TEST(IfmailTest, TheWorkedExample) {
  DialectOutcome run = RunDialect(kWorkedExample, '#');
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.console, DoneConsole(2, 6));
  EXPECT_EQ(run.destination,
            std::string("# mail processor settings\n"
                        "NetMail 1\n"
                        "# BEGIN routing\n") +
                kWorkedSection +
                "# END routing\n"
                "EchoArea 2\n");
}

struct IfmailCase {
  const char* name;
  const char* config;  // after the Address and RouteType lines
  std::string resolution;
  int links;
  int items;
  const char* body;  // the four sections
  const char* unrouted;
};

const IfmailCase kIfmailCases[] = {
    {"flavour letters: Crash before Direct before Hold, Direct and Normal are "
     "n; two links of one address give two letters; a link with nothing "
     "routed through it maps to itself",
     "Minimize no\n"
     "Link 2:50/11 d\n"
     "Link 2:50/12\n"
     "Link 2:50/13 ch\n"
     "Link 2:50/14 hd\n"
     "Link 2:50/15 ca\n"
     "Link 2:50/15 h\n",
     "", 6, 5,
     "# *** Nodes\n"
     "f11.n50.z2.fidonet.org\tifmail-n:f11.n50.z2.fidonet.org\n"
     ".f11.n50.z2.fidonet.org\tifmail-n:f11.n50.z2.fidonet.org\n"
     "f12.n50.z2.fidonet.org\tifmail-n:f12.n50.z2.fidonet.org\n"
     ".f12.n50.z2.fidonet.org\tifmail-n:f12.n50.z2.fidonet.org\n"
     "f13.n50.z2.fidonet.org\tifmail-c:f13.n50.z2.fidonet.org\n"
     ".f13.n50.z2.fidonet.org\tifmail-c:f13.n50.z2.fidonet.org\n"
     "f14.n50.z2.fidonet.org\tifmail-n:f14.n50.z2.fidonet.org\n"
     ".f14.n50.z2.fidonet.org\tifmail-n:f14.n50.z2.fidonet.org\n"
     "f15.n50.z2.fidonet.org\tifmail-ch:f15.n50.z2.fidonet.org\n"
     ".f15.n50.z2.fidonet.org\tifmail-ch:f15.n50.z2.fidonet.org\n"
     "# *** Nets\n"
     "# *** Zones\n"
     "# *** Default\n",
     ""},
    {"host names of patterns: a net pattern link in the Nets section and as a "
     "relay, a zone of another zone; a relay that is no link gives "
     "no letter",
     "Minimize no\n"
     "Link 2:51/* h\n"
     "DefaultRoute 2:51/* 2:52/7 3:*/*\n"
     "DefaultRoute 2:60/77 2:60/78\n",
     "", 1, 5,
     "# *** Nodes\n"
     "f7.n52.z2.fidonet.org\tifmail-h:n51.z2.fidonet.org\n"
     ".f7.n52.z2.fidonet.org\tifmail-h:n51.z2.fidonet.org\n"
     "f78.n60.z2.fidonet.org\tifmail-:f77.n60.z2.fidonet.org\n"
     ".f78.n60.z2.fidonet.org\tifmail-:f77.n60.z2.fidonet.org\n"
     "# *** Nets\n"
     ".n51.z2.fidonet.org\tifmail-h:n51.z2.fidonet.org\n"
     "# *** Zones\n"
     ".z3.fidonet.org\tifmail-h:n51.z2.fidonet.org\n"
     "# *** Default\n",
     "# >>>  2:60/77\n"},
    {"covered items and unrouted relays are left out",
     "Minimize yes\n"
     "Link 2:50/10 c\n"
     "DefaultRoute 2:50/10 2:50/300 2:50/* 2:50/301\n"
     "DefaultRoute 2:60/77\n",
     "", 1, 5,
     "# *** Nodes\n"
     "f10.n50.z2.fidonet.org\tifmail-c:f10.n50.z2.fidonet.org\n"
     ".f10.n50.z2.fidonet.org\tifmail-c:f10.n50.z2.fidonet.org\n"
     "# *** Nets\n"
     ".n50.z2.fidonet.org\tifmail-c:f10.n50.z2.fidonet.org\n"
     "# *** Zones\n"
     "# *** Default\n",
     "# >>>  2:60/77\n"},
    {"links routed via this node map to themselves",
     "Minimize no\n"
     "Link 2:50/10 c\n"
     "Link 2:50/20 d\n"
     "DefaultRoute 2:50/1 2:50/20 2:50/60\n",
     "\n 2:50/60 is routed via us, but missing in \"Link\" definitions.\n "
     "'DefaultFlavor' assumed.",
     3, 4,
     "# *** Nodes\n"
     "f10.n50.z2.fidonet.org\tifmail-c:f10.n50.z2.fidonet.org\n"
     ".f10.n50.z2.fidonet.org\tifmail-c:f10.n50.z2.fidonet.org\n"
     "f20.n50.z2.fidonet.org\tifmail-n:f20.n50.z2.fidonet.org\n"
     ".f20.n50.z2.fidonet.org\tifmail-n:f20.n50.z2.fidonet.org\n"
     "f60.n50.z2.fidonet.org\tifmail-h:f60.n50.z2.fidonet.org\n"
     ".f60.n50.z2.fidonet.org\tifmail-h:f60.n50.z2.fidonet.org\n"
     "# *** Nets\n"
     "# *** Zones\n"
     "# *** Default\n",
     ""},
    {"the node's own host name never maps to a link, even when a pattern "
     "covers it",
     "Minimize no\n"
     "Link 2:50/10 c\n"
     "DefaultRoute 2:50/10 2:50/*\n"
     "DefaultRoute > 2:50/1 2:50/60\n",
     "\n 2:50/60 is routed via us, but missing in \"Link\" definitions.\n "
     "'DefaultFlavor' assumed.",
     2, 4,
     "# *** Nodes\n"
     "f10.n50.z2.fidonet.org\tifmail-c:f10.n50.z2.fidonet.org\n"
     ".f10.n50.z2.fidonet.org\tifmail-c:f10.n50.z2.fidonet.org\n"
     "f60.n50.z2.fidonet.org\tifmail-h:f60.n50.z2.fidonet.org\n"
     ".f60.n50.z2.fidonet.org\tifmail-h:f60.n50.z2.fidonet.org\n"
     "# *** Nets\n"
     ".n50.z2.fidonet.org\tifmail-c:f10.n50.z2.fidonet.org\n"
     "# *** Zones\n"
     "# *** Default\n",
     ""},
};

TEST(IfmailTest, LettersHostNamesAndWhatIsLeftOut) {
  for (const IfmailCase& c : kIfmailCases) {
    DialectOutcome run =
        RunDialect(std::string("Address 2:50/1\nRouteType ifmail\n") + c.config, '#');
    EXPECT_EQ(run.status, 0) << c.name;
    EXPECT_EQ(run.console, DoneConsole(c.links, c.items, c.resolution)) << c.name;
    EXPECT_EQ(run.destination,
              Destination('#', SectionHeader('#', "sendmail", "2:50/1") + c.body +
                                   UnroutedBlock('#', c.unrouted)))
        << c.name;
  }
}

TEST(IfmailTest, HostNamesLeaveOutWildcardFields) {
  TestRun run;
  struct {
    NodeAddress address;
    const char* host;
  } const kCases[] = {
      {{2, 50, 300}, ".f300.n50.z2.fidonet.org"},
      {{65534, 0, 7}, ".f7.n0.z65534.fidonet.org"},
      {{2, 50, kWildcard}, ".n50.z2.fidonet.org"},
      {{3, kWildcard, kWildcard}, ".z3.fidonet.org"},
      {kWorld, ".fidonet.org"},
  };
  for (const auto& c : kCases) {
    for (std::uint16_t level = 0; level <= 3; ++level) {
      run->sectionLevel = level;
      std::string line = ".";
      bool atItsLevel = WildcardCount(c.address) == level;
      EXPECT_EQ(AppendHostName(*run, c.address, line, false), atItsLevel) << c.host;
      EXPECT_EQ(line, atItsLevel ? c.host : ".") << c.host;
      line = ".";
      EXPECT_TRUE(AppendHostName(*run, c.address, line, true));
      EXPECT_EQ(line, c.host);
    }
  }
}

// The makemap program of sendmail, or "" when it is not installed.
std::string FindMakemap() {
  std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  path += ":/usr/sbin:/usr/bin:/usr/local/sbin:/usr/lib/sendmail";
  std::istringstream dirs(path);
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    std::string program = dir + "/makemap";
    if (!dir.empty() && access(program.c_str(), X_OK) == 0) return program;
  }
  return "";
}

TEST(IfmailTest, TheSectionIsAMailerTableThatMakemapAccepts) {
  std::string makemap = FindMakemap();
  if (makemap.empty()) {
    GTEST_SKIP() << "makemap is not installed (Debian package sendmail-bin); "
                    "the mailer table is not checked";
  }
  TempDir dir;
  dir.Write("weavegen.cfg", std::string(kWorkedExample) +
                                "Link 2:51/* h\n"
                                "DefaultRoute 2:51/* 2:52/7 3:*/*\n"
                                "RouteBegin \"# BEGIN\"\nRouteEnd \"# END\"\n"
                                "WriteTo mailertable.src\n");
  dir.Write("mailertable.src", "# BEGIN\n# END\n");
  ASSERT_EQ(RunProgramIn(dir.path(), {}).status, 0);
  // The section, markers and all: makemap passes over the comment lines.
  ProgramResult made = RunProgramIn(
      dir.path(), {"-c", "'" + makemap + "' hash mailertable < mailertable.src"}, "/bin/sh");
  EXPECT_EQ(made.status, 0);
  EXPECT_EQ(made.console, "");

  ProgramResult dump = RunProgramIn(dir.path(), {"-u", "hash", "mailertable"}, makemap);
  ASSERT_EQ(dump.status, 0) << dump.console;
  std::vector<std::string> entries;
  std::istringstream lines(dump.output);
  for (std::string line; std::getline(lines, line);) entries.push_back(line);
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::string>{
                         ".f10.n50.z2.fidonet.org\tifmail-c:f10.n50.z2.fidonet.org",
                         ".f20.n50.z2.fidonet.org\tifmail-h:f20.n50.z2.fidonet.org",
                         ".f300.n50.z2.fidonet.org\tifmail-c:f10.n50.z2.fidonet.org",
                         ".f7.n52.z2.fidonet.org\tifmail-h:n51.z2.fidonet.org",
                         ".fidonet.org\tifmail-c:f10.n50.z2.fidonet.org",
                         ".n50.z2.fidonet.org\tifmail-c:f10.n50.z2.fidonet.org",
                         ".n51.z2.fidonet.org\tifmail-h:n51.z2.fidonet.org",
                         ".z2.fidonet.org\tifmail-h:f20.n50.z2.fidonet.org",
                         ".z3.fidonet.org\tifmail-h:n51.z2.fidonet.org",
                         "f10.n50.z2.fidonet.org\tifmail-c:f10.n50.z2.fidonet.org",
                         "f20.n50.z2.fidonet.org\tifmail-h:f20.n50.z2.fidonet.org",
                         "f300.n50.z2.fidonet.org\tifmail-c:f10.n50.z2.fidonet.org",
                         "f7.n52.z2.fidonet.org\tifmail-h:n51.z2.fidonet.org",
                     }));
}

}  // namespace
}  // namespace weave
