// The ifmail section, end to end: a sendmail mailer table mapping the host
// name of every routed destination to the mailer and host of its link;
// makemap reading the section as such a table, and sendmail resolving
// addresses through it.
#include <algorithm>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "output/dialects/dialect_cases.h"
#include "output/dialects/dialects.h"
#include "run/run_state.h"
#include "support/sendmail.h"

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

// A link of each flavour, one address with two records, and a relay that is
// no link: it routes zone 2, one of its nodes and a net, and stays unrouted,
// as its own zone pattern is the only cover it could be hung under.
const DialectInput kSendmailSpread = {
    "every flavour, two records of one address, a relay that is no link",
    "Link 2:50/10 c\n"
    "Link 2:50/20 h\n"
    "Link 2:50/30 d\n"
    "Link 2:50/40\n"
    "Link 2:50/40 c\n"
    "DefaultRoute 2:50/10 2:50/300 2:50/* World\n"
    "DefaultRoute 2:50/20 3:*/*\n"
    "DefaultRoute 2:50/30 2:51/*\n"
    "DefaultRoute 2:50/40 2:52/* 2:60/5\n"
    "DefaultRoute 2:60/77 2:*/* 2:60/78 2:61/*\n",
    5, 15, "2:50/1"};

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
    // Crash before Direct before Hold; Direct and Normal are "n"; of two
    // records of one address the first names the mailer.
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
     "f15.n240.z2.fidonet.org\tifmail-c:f15.n240.z2.fidonet.org\n"
     ".f15.n240.z2.fidonet.org\tifmail-c:f15.n240.z2.fidonet.org\n"
     "# *** Nets\n"
     "# *** Zones\n"
     "# *** Default\n",
     ""},
    // What hangs below a relay that is no link is not written (there is no
    // mailer for it); the relay stays in the unrouted list.
    {kPatternHosts,
     "# *** Nodes\n"
     "f7.n245.z2.fidonet.org\tifmail-h:n244.z2.fidonet.org\n"
     ".f7.n245.z2.fidonet.org\tifmail-h:n244.z2.fidonet.org\n"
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
    // Nothing below the relay 2:60/77: its zone, node and net fall to the
    // world line. The two records of 2:50/40 give the first one's letter.
    {kSendmailSpread,
     "# *** Nodes\n"
     "f10.n50.z2.fidonet.org\tifmail-c:f10.n50.z2.fidonet.org\n"
     ".f10.n50.z2.fidonet.org\tifmail-c:f10.n50.z2.fidonet.org\n"
     "f20.n50.z2.fidonet.org\tifmail-h:f20.n50.z2.fidonet.org\n"
     ".f20.n50.z2.fidonet.org\tifmail-h:f20.n50.z2.fidonet.org\n"
     "f30.n50.z2.fidonet.org\tifmail-n:f30.n50.z2.fidonet.org\n"
     ".f30.n50.z2.fidonet.org\tifmail-n:f30.n50.z2.fidonet.org\n"
     "f40.n50.z2.fidonet.org\tifmail-n:f40.n50.z2.fidonet.org\n"
     ".f40.n50.z2.fidonet.org\tifmail-n:f40.n50.z2.fidonet.org\n"
     "f300.n50.z2.fidonet.org\tifmail-c:f10.n50.z2.fidonet.org\n"
     ".f300.n50.z2.fidonet.org\tifmail-c:f10.n50.z2.fidonet.org\n"
     "f5.n60.z2.fidonet.org\tifmail-n:f40.n50.z2.fidonet.org\n"
     ".f5.n60.z2.fidonet.org\tifmail-n:f40.n50.z2.fidonet.org\n"
     "# *** Nets\n"
     ".n50.z2.fidonet.org\tifmail-c:f10.n50.z2.fidonet.org\n"
     ".n51.z2.fidonet.org\tifmail-n:f30.n50.z2.fidonet.org\n"
     ".n52.z2.fidonet.org\tifmail-n:f40.n50.z2.fidonet.org\n"
     "# *** Zones\n"
     ".z3.fidonet.org\tifmail-h:f20.n50.z2.fidonet.org\n"
     "# *** Default\n"
     ".fidonet.org\tifmail-c:f10.n50.z2.fidonet.org\n",
     "# >>>  2:60/77\n"},
};

TEST(IfmailTest, WritesTheWholeSection) {
  for (const DialectCase& c : kCases) test::ExpectSection(kIfmail, c);
}

TEST(IfmailTest, HostNamesLeaveOutWildcardFields) {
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
    LineText line;
    line = ".";
    AppendHostName(c.address, line);
    EXPECT_EQ(line.view(), c.host);
  }
}

TEST(IfmailTest, TheSectionIsAMailerTableThatMakemapAccepts) {
  std::string makemap = test::FindSystemProgram("makemap");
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
  test::ProgramResult made = test::MakeHashMap(dir, "mailertable", "mailertable.src");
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

// sendmail, with the section as its mailer table, sends each address to the
// mailer and host our routing gives. It looks up the host itself, then each
// parent domain with a leading dot, so a point finds its node's dotted line
// and a node without a line of its own finds its net, zone or the world.
TEST(IfmailTest, SendmailResolvesAddressesThroughTheSection) {
  const std::string missing = test::MissingSendmailTools();
  if (!missing.empty()) GTEST_SKIP() << missing;
  test::TempDir dir;
  dir.Write("weavegen.cfg", "Address 2:50/1\nRouteType ifmail\nMinimize no\n"
                            "RouteBegin \"# BEGIN\"\nRouteEnd \"# END\"\n"
                            "WriteTo mailertable.src\n" +
                                std::string(kSendmailSpread.rules));
  dir.Write("mailertable.src", "# BEGIN\n# END\n");
  ASSERT_EQ(test::RunProgramIn(dir.path(), {}).status, 0);
  dir.Write("mailertable.src", test::HostLineEnds(dir.Read("mailertable.src")));
  test::ProgramResult made = test::MakeHashMap(dir, "mailertable", "mailertable.src");
  ASSERT_EQ(made.status, 0) << made.console;

  // A sendmail of the test's own: the map, and four ifmail mailers that
  // address test mode never runs. No name lookups, and a domain of its own.
  dir.Write("test.mc", "include(`" + test::SendmailCfDirectory() +
                           "m4/cf.m4')dnl\n"
                           "OSTYPE(`linux')dnl\n"
                           "define(`confDOMAIN_NAME', `weave-test.invalid')dnl\n"
                           "define(`confDONT_BLAME_SENDMAIL', `MapInUnsafeDirPath')dnl\n"
                           "FEATURE(`nocanonify')dnl\n"
                           "FEATURE(`mailertable', `hash " +
                           dir.File("mailertable") +
                           "')dnl\n"
                           "MAILER_DEFINITIONS\n"
                           "Mifmail,\tP=/bin/false, F=mDFMu, A=ifmail $h $u\n"
                           "Mifmail-c,\tP=/bin/false, F=mDFMu, A=ifmail $h $u\n"
                           "Mifmail-h,\tP=/bin/false, F=mDFMu, A=ifmail $h $u\n"
                           "Mifmail-n,\tP=/bin/false, F=mDFMu, A=ifmail $h $u\n");
  test::ProgramResult built = test::BuildSendmailCf(dir, "test.mc", "test.cf");
  ASSERT_EQ(built.status, 0) << built.console;
  ASSERT_EQ(built.console, "");

  const std::string f10 = "f10.n50.z2.fidonet.org", f20 = "f20.n50.z2.fidonet.org",
                    f30 = "f30.n50.z2.fidonet.org", f40 = "f40.n50.z2.fidonet.org";
  struct {
    const char* host;
    const char* mailer;
    const std::string& relay;
  } const kCases[] = {
      {"f10.n50.z2", "ifmail-c", f10},      // a link
      {"p1.f10.n50.z2", "ifmail-c", f10},   // its point
      {"f20.n50.z2", "ifmail-h", f20},      // Hold
      {"f30.n50.z2", "ifmail-n", f30},      // Direct
      {"f40.n50.z2", "ifmail-n", f40},      // Normal, then Crash: the first
      {"p2.f40.n50.z2", "ifmail-n", f40},   //
      {"f300.n50.z2", "ifmail-c", f10},     // a node via a link
      {"p3.f300.n50.z2", "ifmail-c", f10},  //
      {"f5.n60.z2", "ifmail-n", f40},       //
      {"f7.n50.z2", "ifmail-c", f10},       // inside a net pattern
      {"f7.n51.z2", "ifmail-n", f30},       //
      {"p1.f7.n52.z2", "ifmail-n", f40},    //
      {"f7.n3.z3", "ifmail-h", f20},        // inside a zone pattern
      {"f1.n1.z4", "ifmail-c", f10},        // another zone: the world
      {"f77.n60.z2", "ifmail-c", f10},      // the relay that is no link,
      {"f78.n60.z2", "ifmail-c", f10},      // what it routes,
      {"f1.n61.z2", "ifmail-c", f10},       //
      {"f9.n99.z2", "ifmail-c", f10},       // and its zone
  };
  std::string commands;
  std::vector<std::string> expected;
  for (const auto& c : kCases) {
    const std::string address = std::string("user@") + c.host + ".fidonet.org";
    commands += "/parse " + address + "\n";
    expected.push_back(std::string("mailer ") + c.mailer + ", host " + c.relay + ", user " +
                       address);
  }
  test::ProgramResult answered = test::SendmailAddressTest(dir, "test.cf", commands);
  EXPECT_EQ(answered.status, 0) << answered.console;
  EXPECT_EQ(test::MailerLines(answered.output), expected) << answered.output;
}

}  // namespace
}  // namespace weave
