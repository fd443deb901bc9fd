// The ifmail section, end to end: a sendmail mailer table mapping the host
// name of every routed destination to the mailer and host of its link; and
// makemap reading the section as such a table.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "output/dialects/dialect_cases.h"
#include "output/dialects/dialects.h"
#include "run/run_state.h"

namespace weave {
namespace {

using test::DialectCase;
using test::DialectInput;

const test::DialectSyntax kIfmail = {"ifmail", "sendmail", '#'};

const DialectInput kIfmailExample = {
    "the ifmail worked example",
    "Link 2:50/10 c\n"
    "Link 2:50/20 h\n"
    "DefaultRoute 2:50/10 2:50/300 2:50/*\n"
    "DefaultRoute 2:50/20 2:*/*\n"
    "DefaultRoute 2:50/10 World\n",
    2, 6, "2:50/1"};

const DialectInput kFlavourLetters = {
    "links of every flavour, two of them with one address",
    "Link 2:240/11 d\n"
    "Link 2:240/12\n"
    "Link 2:240/13 ch\n"
    "Link 2:240/14 hd\n"
    "Link 2:240/15 ca\n"
    "Link 2:240/15 h\n",
    6, 5};

const DialectInput kPatternHosts = {
    "a net link with a node and a zone of another zone routed through it, and "
    "a node routed via a relay that is no link",
    "Link 2:244/* h\n"
    "DefaultRoute 2:244/* 2:245/7 3:*/*\n"
    "DefaultRoute 2:260/77 2:260/78\n",
    1, 5};

const DialectInput kCoveredAndUnrouted = {
    "nodes covered by their net, and a relay without a route",
    "Minimize yes\n"
    "Link 2:240/1 c\n"
    "DefaultRoute 2:240/1 2:240/300 2:240/* 2:240/301\n"
    "DefaultRoute 2:260/77\n",
    1, 5};

const char kRoutedViaUs[] =
    "\n 2:240/60 is routed via us, but missing in \"Link\" definitions.\n 'DefaultFlavor' "
    "assumed.";

const DialectInput kLinksViaUs = {
    "a link and a new link routed via this node",
    "Link 2:240/1 c\n"
    "Link 2:240/2 d\n"
    "DefaultRoute 2:240/100 2:240/2 2:240/60\n",
    3, 4, "2:240/100", kRoutedViaUs};

const DialectInput kOwnAddressCovered = {
    "the main address under a routed net, entered by a redirect",
    "Link 2:240/1 c\n"
    "DefaultRoute 2:240/1 2:240/*\n"
    "DefaultRoute > 2:240/100 2:240/60\n",
    2, 4, "2:240/100", kRoutedViaUs};

const DialectCase kCases[] = {
    // The world is the bare domain.
    {kIfmailExample,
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
     ".fidonet.org\tifmail-c:f10.n50.z2.fidonet.org\n",
     ""},
    // Direct goes out as "n".
    {test::kWorkedExample,
     "# *** Nodes\n"
     "f1.n240.z2.fidonet.org\tifmail-c:f1.n240.z2.fidonet.org\n"
     ".f1.n240.z2.fidonet.org\tifmail-c:f1.n240.z2.fidonet.org\n"
     "f2.n240.z2.fidonet.org\tifmail-n:f2.n240.z2.fidonet.org\n"
     ".f2.n240.z2.fidonet.org\tifmail-n:f2.n240.z2.fidonet.org\n"
     "f68.n243.z2.fidonet.org\tifmail-h:f68.n243.z2.fidonet.org\n"
     ".f68.n243.z2.fidonet.org\tifmail-h:f68.n243.z2.fidonet.org\n"
     "f11.n240.z2.fidonet.org\tifmail-c:f1.n240.z2.fidonet.org\n"
     ".f11.n240.z2.fidonet.org\tifmail-c:f1.n240.z2.fidonet.org\n"
     "f12.n240.z2.fidonet.org\tifmail-c:f1.n240.z2.fidonet.org\n"
     ".f12.n240.z2.fidonet.org\tifmail-c:f1.n240.z2.fidonet.org\n"
     "f13.n240.z2.fidonet.org\tifmail-c:f1.n240.z2.fidonet.org\n"
     ".f13.n240.z2.fidonet.org\tifmail-c:f1.n240.z2.fidonet.org\n"
     "f1.n243.z2.fidonet.org\tifmail-h:f68.n243.z2.fidonet.org\n"
     ".f1.n243.z2.fidonet.org\tifmail-h:f68.n243.z2.fidonet.org\n"
     "# *** Nets\n"
     ".n241.z2.fidonet.org\tifmail-c:f1.n240.z2.fidonet.org\n"
     ".n242.z2.fidonet.org\tifmail-n:f2.n240.z2.fidonet.org\n"
     "# *** Zones\n"
     ".z3.fidonet.org\tifmail-n:f2.n240.z2.fidonet.org\n"
     "# *** Default\n"
     ".fidonet.org\tifmail-c:f1.n240.z2.fidonet.org\n",
     ""},
    // A link maps to itself, a net link from the Nets section on.
    {test::kIdleLinks,
     "# *** Nodes\n"
     "f5.n240.z2.fidonet.org\tifmail-h:f5.n240.z2.fidonet.org\n"
     ".f5.n240.z2.fidonet.org\tifmail-h:f5.n240.z2.fidonet.org\n"
     "# *** Nets\n"
     ".n244.z2.fidonet.org\tifmail-c:n244.z2.fidonet.org\n"
     "# *** Zones\n"
     "# *** Default\n",
     ""},
    {test::kPatternLink,
     "# *** Nodes\n"
     "# *** Nets\n"
     ".n244.z2.fidonet.org\tifmail-c:n244.z2.fidonet.org\n"
     ".n245.z2.fidonet.org\tifmail-c:n244.z2.fidonet.org\n"
     "# *** Zones\n"
     "# *** Default\n",
     ""},
    {test::kNormalLink,
     "# *** Nodes\n"
     "f6.n240.z2.fidonet.org\tifmail-n:f6.n240.z2.fidonet.org\n"
     ".f6.n240.z2.fidonet.org\tifmail-n:f6.n240.z2.fidonet.org\n"
     "# *** Nets\n"
     ".n246.z2.fidonet.org\tifmail-n:f6.n240.z2.fidonet.org\n"
     "# *** Zones\n"
     "# *** Default\n",
     ""},
    {test::kTwoFlavours,
     "# *** Nodes\n"
     "f3.n240.z2.fidonet.org\tifmail-c:f3.n240.z2.fidonet.org\n"
     ".f3.n240.z2.fidonet.org\tifmail-c:f3.n240.z2.fidonet.org\n"
     "f30.n240.z2.fidonet.org\tifmail-c:f3.n240.z2.fidonet.org\n"
     ".f30.n240.z2.fidonet.org\tifmail-c:f3.n240.z2.fidonet.org\n"
     "# *** Nets\n"
     "# *** Zones\n"
     "# *** Default\n",
     ""},
    {test::kUnrouted,
     "# *** Nodes\n"
     "f1.n240.z2.fidonet.org\tifmail-c:f1.n240.z2.fidonet.org\n"
     ".f1.n240.z2.fidonet.org\tifmail-c:f1.n240.z2.fidonet.org\n"
     "f7.n240.z2.fidonet.org\tifmail-c:f1.n240.z2.fidonet.org\n"
     ".f7.n240.z2.fidonet.org\tifmail-c:f1.n240.z2.fidonet.org\n"
     "# *** Nets\n"
     "# *** Zones\n"
     "# *** Default\n",
     "# >>>  2:250/1 2:250/2 2:250/3 2:250/4 2:250/5 2:250/6 2:250/7 2:250/8\n"
     "# >>>  2:250/9\n"},
    {test::kNoLinks,
     "# *** Nodes\n"
     "# *** Nets\n"
     "# *** Zones\n"
     "# *** Default\n",
     ""},
    // Crash before Direct before Hold; Direct and Normal are "n"; each link
    // of the relay's address adds its letter.
    {kFlavourLetters,
     "# *** Nodes\n"
     "f11.n240.z2.fidonet.org\tifmail-n:f11.n240.z2.fidonet.org\n"
     ".f11.n240.z2.fidonet.org\tifmail-n:f11.n240.z2.fidonet.org\n"
     "f12.n240.z2.fidonet.org\tifmail-n:f12.n240.z2.fidonet.org\n"
     ".f12.n240.z2.fidonet.org\tifmail-n:f12.n240.z2.fidonet.org\n"
     "f13.n240.z2.fidonet.org\tifmail-c:f13.n240.z2.fidonet.org\n"
     ".f13.n240.z2.fidonet.org\tifmail-c:f13.n240.z2.fidonet.org\n"
     "f14.n240.z2.fidonet.org\tifmail-n:f14.n240.z2.fidonet.org\n"
     ".f14.n240.z2.fidonet.org\tifmail-n:f14.n240.z2.fidonet.org\n"
     "f15.n240.z2.fidonet.org\tifmail-ch:f15.n240.z2.fidonet.org\n"
     ".f15.n240.z2.fidonet.org\tifmail-ch:f15.n240.z2.fidonet.org\n"
     "# *** Nets\n"
     "# *** Zones\n"
     "# *** Default\n",
     ""},
    // A relay that is no link gives no letter, and stays in the unrouted list.
    {kPatternHosts,
     "# *** Nodes\n"
     "f7.n245.z2.fidonet.org\tifmail-h:n244.z2.fidonet.org\n"
     ".f7.n245.z2.fidonet.org\tifmail-h:n244.z2.fidonet.org\n"
     "f78.n260.z2.fidonet.org\tifmail-:f77.n260.z2.fidonet.org\n"
     ".f78.n260.z2.fidonet.org\tifmail-:f77.n260.z2.fidonet.org\n"
     "# *** Nets\n"
     ".n244.z2.fidonet.org\tifmail-h:n244.z2.fidonet.org\n"
     "# *** Zones\n"
     ".z3.fidonet.org\tifmail-h:n244.z2.fidonet.org\n"
     "# *** Default\n",
     "# >>>  2:260/77\n"},
    {kCoveredAndUnrouted,
     "# *** Nodes\n"
     "f1.n240.z2.fidonet.org\tifmail-c:f1.n240.z2.fidonet.org\n"
     ".f1.n240.z2.fidonet.org\tifmail-c:f1.n240.z2.fidonet.org\n"
     "# *** Nets\n"
     ".n240.z2.fidonet.org\tifmail-c:f1.n240.z2.fidonet.org\n"
     "# *** Zones\n"
     "# *** Default\n",
     "# >>>  2:260/77\n"},
    // Routed via this node, links still map to themselves.
    {kLinksViaUs,
     "# *** Nodes\n"
     "f1.n240.z2.fidonet.org\tifmail-c:f1.n240.z2.fidonet.org\n"
     ".f1.n240.z2.fidonet.org\tifmail-c:f1.n240.z2.fidonet.org\n"
     "f2.n240.z2.fidonet.org\tifmail-n:f2.n240.z2.fidonet.org\n"
     ".f2.n240.z2.fidonet.org\tifmail-n:f2.n240.z2.fidonet.org\n"
     "f60.n240.z2.fidonet.org\tifmail-h:f60.n240.z2.fidonet.org\n"
     ".f60.n240.z2.fidonet.org\tifmail-h:f60.n240.z2.fidonet.org\n"
     "# *** Nets\n"
     "# *** Zones\n"
     "# *** Default\n",
     ""},
    // The node's own host name, and its points, never map to a link.
    {kOwnAddressCovered,
     "# *** Nodes\n"
     "f1.n240.z2.fidonet.org\tifmail-c:f1.n240.z2.fidonet.org\n"
     ".f1.n240.z2.fidonet.org\tifmail-c:f1.n240.z2.fidonet.org\n"
     "f60.n240.z2.fidonet.org\tifmail-h:f60.n240.z2.fidonet.org\n"
     ".f60.n240.z2.fidonet.org\tifmail-h:f60.n240.z2.fidonet.org\n"
     "# *** Nets\n"
     ".n240.z2.fidonet.org\tifmail-c:f1.n240.z2.fidonet.org\n"
     "# *** Zones\n"
     "# *** Default\n",
     ""},
};

TEST(IfmailTest, WritesTheWholeSection) {
  for (const DialectCase& c : kCases) test::ExpectSection(kIfmail, c);
}

TEST(IfmailTest, HostNamesLeaveOutWildcardFields) {
  test::TestRun run;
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
      std::string line(1, '.');
      bool atItsLevel = WildcardCount(c.address) == level;
      EXPECT_EQ(AppendHostName(*run, c.address, line, false), atItsLevel) << c.host;
      EXPECT_EQ(line, atItsLevel ? c.host : ".") << c.host;
      line.assign(1, '.');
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
  test::TempDir dir;
  dir.Write("weavegen.cfg", "Address 2:50/1\nRouteType ifmail\nMinimize no\n" +
                                std::string(kIfmailExample.rules) +
                                "Link 2:51/* h\n"
                                "DefaultRoute 2:51/* 2:52/7 3:*/*\n"
                                "RouteBegin \"# BEGIN\"\nRouteEnd \"# END\"\n"
                                "WriteTo mailertable.src\n");
  dir.Write("mailertable.src", "# BEGIN\n# END\n");
  ASSERT_EQ(test::RunProgramIn(dir.path(), {}).status, 0);
  // sendmail reads Unix text: a table the Win32 program wrote would be
  // carried over with its line ends converted.
  dir.Write("mailertable.src", test::HostLineEnds(dir.Read("mailertable.src")));
  // The section, markers and all: makemap passes over the comment lines.
  test::ProgramResult made = test::RunProgramIn(
      dir.path(), {"-c", "'" + makemap + "' hash mailertable < mailertable.src"}, "/bin/sh");
  EXPECT_EQ(made.status, 0);
  EXPECT_EQ(made.console, "");

  test::ProgramResult dump = test::RunProgramIn(dir.path(), {"-u", "hash", "mailertable"}, makemap);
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
