// The hpt section, end to end: per section and link a route statement that
// names the link, then the link itself and its destinations as full globs;
// the same again as routeFile for a link that takes files, whose netmail
// statements are then routeMail; each glob once per keyword; nothing for
// pattern links or our own address. Where hpt itself is installed, tparser
// accepts such sections without a warning, and hpt packs netmail and file
// attaches along them where the routing says.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "output/dialects/dialect_cases.h"
#include "output/dialects/dialects.h"
#include "support/husky.h"
#include "support/test_support.h"

namespace weave {
namespace {

using test::DialectCase;
using test::DialectInput;
using test::RunProgramIn;
using test::TempDir;

const test::DialectSyntax kHpt = {"hpt", "hpt", '#'};

const DialectInput kOwnAddressLink = {
    "our own address as a link, and a node routed via us",
    "Link 2:240/100 c\n"
    "DefaultRoute 2:240/100 2:240/60\n",
    2, 2, "2:240/100",
    "\n 2:240/60 is routed via us, but missing in \"Link\" definitions."
    "\n 'DefaultFlavor' assumed."};

const DialectInput kRoutedViaPatternLink = {
    "a node and a zone via a net link, the world via a node link",
    "Link 2:240/1 c\n"
    "Link 2:244/* d\n"
    "DefaultRoute 2:244/* 2:245/3 3:*/*\n"
    "DefaultRoute 2:240/1 World\n",
    2, 5};

const DialectInput kTwoRecords = {
    "two addresses with two and three records, files in a later one",
    "Link 2:240/1 c\n"
    "Link 2:240/2 d\n"
    "Link 2:240/1 hf\n"
    "Link 2:240/2 cf\n"
    "Link 2:240/2 h\n"
    "DefaultRoute 2:240/1 11 241/*\n"
    "DefaultRoute 2:240/2 22 World\n",
    5, 6};

const DialectCase kCases[] = {
    {test::kWorkedExample,
     "# *** Nodes\n"
     "routeMail crash 2:240/1 2:240/1.* 2:240/11.* 2:240/12.* 2:240/13.*\n"
     "routeFile crash 2:240/1 2:240/1.* 2:240/11.* 2:240/12.* 2:240/13.*\n"
     "route direct 2:240/2 2:240/2.*\n"
     "route hold 2:243/68 2:243/68.* 2:243/1.*\n"
     "# *** Nets\n"
     "routeMail crash 2:240/1 2:241/*.*\n"
     "routeFile crash 2:240/1 2:241/*.*\n"
     "route direct 2:240/2 2:242/*.*\n"
     "# *** Zones\n"
     "route direct 2:240/2 3:*/*.*\n"
     "# *** Default\n"
     "routeMail crash 2:240/1 *:*/*.*\n"
     "routeFile crash 2:240/1 *:*/*.*\n",
     ""},
    // hpt has no pattern links: the net link gets no statement.
    {test::kIdleLinks,
     "# *** Nodes\n"
     "route hold 2:240/5 2:240/5.*\n"
     "# *** Nets\n"
     "# *** Zones\n"
     "# *** Default\n",
     ""},
    {test::kPatternLink,
     "# *** Nodes\n"
     "# *** Nets\n"
     "# *** Zones\n"
     "# *** Default\n",
     "",
     "\n 2:245/All is routed via the pattern link 2:244/All, which names no node."
     "\n Left to a wider route."},
    {test::kNormalLink,
     "# *** Nodes\n"
     "route normal 2:240/6 2:240/6.*\n"
     "# *** Nets\n"
     "route normal 2:240/6 2:246/*.*\n"
     "# *** Zones\n"
     "# *** Default\n",
     ""},
    {test::kTwoFlavours,
     "# *** Nodes\n"
     "route crash 2:240/3 2:240/3.* 2:240/30.*\n"
     "# *** Nets\n"
     "# *** Zones\n"
     "# *** Default\n",
     ""},
    // Each line that reaches 64 keeps its entry, and the next one is again a
    // whole statement; the link's own entry is not repeated.
    {test::kLongLine,
     "# *** Nodes\n"
     "routeMail direct 2:240/1 2:240/1.* 2:240/101.* 2:240/102.* 2:240/103.*\n"
     "routeMail direct 2:240/1 2:240/104.* 2:240/105.* 2:240/106.* 2:240/107.*\n"
     "routeMail direct 2:240/1 2:240/108.* 2:240/109.* 2:240/110.* 2:240/111.*\n"
     "routeMail direct 2:240/1 2:240/112.* 2:240/113.* 2:240/114.* 2:240/115.*\n"
     "routeFile direct 2:240/1 2:240/1.* 2:240/101.* 2:240/102.* 2:240/103.*\n"
     "routeFile direct 2:240/1 2:240/104.* 2:240/105.* 2:240/106.* 2:240/107.*\n"
     "routeFile direct 2:240/1 2:240/108.* 2:240/109.* 2:240/110.* 2:240/111.*\n"
     "routeFile direct 2:240/1 2:240/112.* 2:240/113.* 2:240/114.* 2:240/115.*\n"
     "# *** Nets\n"
     "# *** Zones\n"
     "# *** Default\n",
     ""},
    {test::kUnrouted,
     "# *** Nodes\n"
     "route crash 2:240/1 2:240/1.* 2:240/7.*\n"
     "# *** Nets\n"
     "# *** Zones\n"
     "# *** Default\n",
     "# >>>  2:250/1.* 2:250/2.* 2:250/3.* 2:250/4.* 2:250/5.* 2:250/6.*\n"
     "# >>>  2:250/7.* 2:250/8.* 2:250/9.*\n"},
    {test::kNoLinks,
     "# *** Nodes\n"
     "# *** Nets\n"
     "# *** Zones\n"
     "# *** Default\n",
     ""},
    // Mail for us and our points stays here; the node routed via us is a
    // link like the others.
    {kOwnAddressLink,
     "# *** Nodes\n"
     "route hold 2:240/60 2:240/60.*\n"
     "# *** Nets\n"
     "# *** Zones\n"
     "# *** Default\n",
     ""},
    // Netmail takes the flavour of an address's first record, files that of
    // its first record with files; each glob once per keyword.
    {kTwoRecords,
     "# *** Nodes\n"
     "routeMail crash 2:240/1 2:240/1.* 2:240/11.*\n"
     "routeMail direct 2:240/2 2:240/2.* 2:240/22.*\n"
     "routeFile hold 2:240/1 2:240/1.* 2:240/11.*\n"
     "routeFile crash 2:240/2 2:240/2.* 2:240/22.*\n"
     "# *** Nets\n"
     "routeMail crash 2:240/1 2:241/*.*\n"
     "routeFile hold 2:240/1 2:241/*.*\n"
     "# *** Zones\n"
     "# *** Default\n"
     "routeMail direct 2:240/2 *:*/*.*\n"
     "routeFile crash 2:240/2 *:*/*.*\n",
     ""},
    // What goes via the net link is left to the world's statement.
    {kRoutedViaPatternLink,
     "# *** Nodes\n"
     "route crash 2:240/1 2:240/1.*\n"
     "# *** Nets\n"
     "# *** Zones\n"
     "# *** Default\n"
     "route crash 2:240/1 *:*/*.*\n",
     "",
     "\n 2:245/3 is routed via the pattern link 2:244/All, which names no node."
     "\n Left to a wider route."
     "\n 3:All/All is routed via the pattern link 2:244/All, which names no node."
     "\n Left to a wider route."},
};

TEST(HptTest, WritesTheWholeSection) {
  for (const DialectCase& c : kCases) test::ExpectSection(kHpt, c);
}

TEST(HptTest, RouteTypeHptIsKindEleven) {
  const Dialect* dialect = MatchDialect("HPT ; the Husky tosser\n");
  ASSERT_NE(dialect, nullptr);
  EXPECT_EQ(dialect->kind, 11);
  EXPECT_EQ(dialect->write, &WriteHpt);
  EXPECT_EQ(MatchDialect("hp\n"), nullptr);
}

// Node 2:9990/10: a crash link, a hold link that takes files and a normal
// link; nodes and a net via the hold link, the neighbour net and the rest
// of the zone via the normal link, the world via the crash link.
const char kNodeRules[] =
    "Link 2:9990/1 c\n"
    "Link 2:9990/2 hf\n"
    "Link 2:9991/1\n"
    "DefaultRoute 2:9990/2 2:9990/20 2:9990/21 9993/*\n"
    "DefaultRoute 2:9991/1 9991/* 2:*/*\n"
    "DefaultRoute 2:9990/1 World\n";

std::string NodeConfig(const char* minimize, const std::string& rules,
                       const std::string& dest, const std::string& address = "2:9990/10") {
  return "Address " + address + "\nRouteType hpt\nMinimize " + minimize +
         "\nRouteBegin \"# weave begin\"\nRouteEnd \"# weave end\"\nWriteTo " + dest +
         "\n" + rules;
}

const char kNodeHeader[] =
    "# hpt routing for 2:9990/10. Created by Nodeweave generator 1.28b\n"
    "#                     <time>\n"
    "#\n";

TEST(HptTest, TheNodeWithAndWithoutMinimising) {
  struct {
    const char* minimize;
    const char* body;
  } const kCases[] = {
      // The neighbour net goes the way of the zone, so it needs no
      // statement of its own.
      {"yes",
       "# *** Nodes\n"
       "route crash 2:9990/1 2:9990/1.*\n"
       "routeMail hold 2:9990/2 2:9990/2.* 2:9990/20.* 2:9990/21.*\n"
       "routeFile hold 2:9990/2 2:9990/2.* 2:9990/20.* 2:9990/21.*\n"
       "route normal 2:9991/1 2:9991/1.*\n"
       "# *** Nets\n"
       "routeMail hold 2:9990/2 2:9993/*.*\n"
       "routeFile hold 2:9990/2 2:9993/*.*\n"
       "# *** Zones\n"
       "route normal 2:9991/1 2:*/*.*\n"
       "# *** Default\n"
       "route crash 2:9990/1 *:*/*.*\n"},
      {"no",
       "# *** Nodes\n"
       "route crash 2:9990/1 2:9990/1.*\n"
       "routeMail hold 2:9990/2 2:9990/2.* 2:9990/20.* 2:9990/21.*\n"
       "routeFile hold 2:9990/2 2:9990/2.* 2:9990/20.* 2:9990/21.*\n"
       "route normal 2:9991/1 2:9991/1.*\n"
       "# *** Nets\n"
       "routeMail hold 2:9990/2 2:9993/*.*\n"
       "routeFile hold 2:9990/2 2:9993/*.*\n"
       "route normal 2:9991/1 2:9991/*.*\n"
       "# *** Zones\n"
       "route normal 2:9991/1 2:*/*.*\n"
       "# *** Default\n"
       "route crash 2:9990/1 *:*/*.*\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string("Minimize ") + c.minimize);
    TempDir dir;
    dir.Write("weavegen.cfg", NodeConfig(c.minimize, kNodeRules, "routing"));
    dir.Write("routing", "# hpt routing, included at the end of the config\n"
                         "# weave begin\nroute crash 2:9990/1 *:*/*.*\n# weave end\n"
                         "# after the section\n");
    test::ProgramResult result = RunProgramIn(dir.path(), {});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.console, test::Banner() +
                                  "\nScanning config file...\nAdjusting routing..."
                                  "\nWriting routing...\nDone! Total of 3 links and 9 items.");
    EXPECT_EQ(test::MaskTime(dir.Read("routing")),
              std::string("# hpt routing, included at the end of the config\n"
                          "# weave begin\n") +
                  kNodeHeader + c.body +
                  "#\n# !!! Unrouted !!!\n# ----------------\n"
                  "# weave end\n# after the section\n");
  }
}

// --- hpt itself -------------------------------------------------------------

// The node's rules, with an exception to the world, a node routed via us
// (which becomes a hold link) and a net link, which hpt cannot have.
const std::string kPeerRules = std::string(kNodeRules) +
                               "Link 2:9992/* c\n"
                               "DefaultRoute 2:9990/1 2:9993/7\n"
                               "DefaultRoute 2:9990/10 2:9990/60\n";

// A node of the Husky tools in `dir` at `address`, whose routing file holds
// the section weave32 writes for `rules`, with a link block for every link
// the section names.
test::HuskyNode SectionNode(const TempDir& dir, const std::string& address,
                            const std::string& rules, const char* minimize) {
  dir.Write("weavegen.cfg", NodeConfig(minimize, rules, "routing", address));
  dir.Write("routing", "# weave begin\n# weave end\n");
  const test::ProgramResult weave = RunProgramIn(dir.path(), {});
  EXPECT_EQ(weave.status, 0) << weave.console;
  // hpt reads Unix text, whichever program wrote the section.
  const std::string routing = test::HostLineEnds(dir.Read("routing"));
  dir.Write("routing", routing);
  return test::WriteHuskyNode(dir.path(), {address}, test::SectionVias(routing));
}

// tparser accepts the node's configuration and doubts no line of it.
void ExpectTparserAccepts(const test::Husky& husky, const test::HuskyNode& node) {
  const test::TparserResult parsed = test::RunTparser(husky, node);
  EXPECT_EQ(parsed.run.status, 0) << parsed.run.output << parsed.run.console;
  EXPECT_EQ(parsed.doubts, "") << test::ReadFile(node.root + "/routing");
}

TEST(HptPeerTest, TparserDoubtsNoLineOfAnySection) {
  const test::Husky husky = test::FindHusky();
  if (!husky.missing.empty()) GTEST_SKIP() << husky.missing;
  for (const DialectCase& c : kCases) {
    SCOPED_TRACE(c.input.name);
    TempDir dir;
    ExpectTparserAccepts(husky, SectionNode(dir, c.input.address, c.input.rules, "no"));
  }
  for (const std::string& rules : {std::string(kNodeRules), kPeerRules}) {
    for (const char* minimize : {"yes", "no"}) {
      SCOPED_TRACE(rules + "Minimize " + minimize);
      TempDir dir;
      ExpectTparserAccepts(husky, SectionNode(dir, "2:9990/10", rules, minimize));
    }
  }
}

// A netmail, or a file attach, and where hpt must pack it: the link and the
// flavour of the resolved tree, or nowhere (an empty via).
struct Delivery {
  const char* destination;
  const char* via;
  const char* flavour;
  bool attach = false;
};

void ExpectDelivered(const test::Husky& husky, const test::HuskyNode& node,
                     const Delivery& mail) {
  SCOPED_TRACE(std::string(mail.attach ? "file attach for " : "netmail for ") +
               mail.destination);
  const std::vector<std::string> expected =
      *mail.via == '\0' ? std::vector<std::string>{}
                        : test::OutboundFiles(node, mail.via, mail.flavour, mail.attach);
  EXPECT_EQ(test::Deliver(husky, node, mail.destination, mail.attach), expected)
      << test::ReadFile(node.root + "/routing");
}

const Delivery kPeerMail[] = {
    {"2:9990/20", "2:9990/2", "hold"},    // a node listed under the hold link
    {"2:9990/21.3", "2:9990/2", "hold"},  // a point of one
    {"2:9993/5", "2:9990/2", "hold"},     // a net via the hold link
    {"2:9993/7", "2:9990/1", "crash"},    // an exception to that net
    {"2:9991/5", "2:9991/1", "normal"},   // the neighbour net
    {"2:9995/1", "2:9991/1", "normal"},   // the rest of the zone
    {"2:9990/30", "2:9991/1", "normal"},  // our own net, not listed
    {"1:100/5", "2:9990/1", "crash"},     // the world
    {"2:9992/4", "2:9991/1", "normal"},   // in the net link: left to the zone
    {"2:9990/1", "2:9990/1", "crash"},    // a link
    {"2:9990/2.1", "2:9990/2", "hold"},   // a point of a link
    {"2:9991/1", "2:9991/1", "normal"},   // another one
    {"2:9990/60", "2:9990/60", "hold"},   // routed via us: a link of its own
    // Files go by routeFile only, which only the hold link has.
    {"2:9990/20", "2:9990/2", "hold", true},
    {"2:9993/5", "2:9990/2", "hold", true},
    {"2:9991/5", "", "", true},
    {"1:100/5", "", "", true},
};

TEST(HptPeerTest, HptRoutesNetmailAsOurSectionSays) {
  const test::Husky husky = test::FindHusky();
  if (!husky.missing.empty()) GTEST_SKIP() << husky.missing;
  for (const char* minimize : {"yes", "no"}) {
    SCOPED_TRACE(std::string("Minimize ") + minimize);
    TempDir dir;
    const test::HuskyNode node = SectionNode(dir, "2:9990/10", kPeerRules, minimize);
    ExpectTparserAccepts(husky, node);
    for (const Delivery& mail : kPeerMail) ExpectDelivered(husky, node, mail);
  }
}

// The worked example, a section whose lines wrap, and two records of one
// address, whose netmail and files go with different flavours.
TEST(HptPeerTest, HptRoutesTheWorkedExampleAWrappedSectionAndTwoRecords) {
  const test::Husky husky = test::FindHusky();
  if (!husky.missing.empty()) GTEST_SKIP() << husky.missing;
  struct {
    const DialectInput& input;
    std::vector<Delivery> mail;
  } const kCases[] = {
      {test::kWorkedExample,
       {{"2:240/1", "2:240/1", "crash"},
        {"2:240/12", "2:240/1", "crash"},
        {"2:240/13.5", "2:240/1", "crash"},
        {"2:241/7", "2:240/1", "crash"},
        {"2:240/2.1", "2:240/2", "direct"},
        {"2:242/3", "2:240/2", "direct"},
        {"3:50/5", "2:240/2", "direct"},
        {"2:243/68", "2:243/68", "hold"},
        {"2:243/1", "2:243/68", "hold"},
        {"2:243/2", "2:240/1", "crash"},
        {"1:1/1", "2:240/1", "crash"},
        {"2:240/11", "2:240/1", "crash", true},
        {"2:241/7", "2:240/1", "crash", true},
        // The world's files: only the link with files has routeFile lines.
        {"2:242/3", "2:240/1", "crash", true},
        {"2:243/1", "2:240/1", "crash", true}}},
      {test::kLongLine,
       {{"2:240/101", "2:240/1", "direct"},
        {"2:240/107.2", "2:240/1", "direct"},
        {"2:240/115", "2:240/1", "direct"},
        {"2:240/116", "", ""},
        {"2:240/104", "2:240/1", "direct", true},
        {"2:240/112", "2:240/1", "direct", true}}},
      {kTwoRecords,
       {{"2:240/11", "2:240/1", "crash"},
        {"2:241/3", "2:240/1", "crash"},
        {"2:240/22", "2:240/2", "direct"},
        {"1:1/1", "2:240/2", "direct"},
        {"2:240/11", "2:240/1", "hold", true},
        {"2:241/3", "2:240/1", "hold", true},
        {"2:240/22", "2:240/2", "crash", true},
        {"1:1/1", "2:240/2", "crash", true}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.input.name);
    TempDir dir;
    const test::HuskyNode node = SectionNode(dir, c.input.address, c.input.rules, "no");
    ExpectTparserAccepts(husky, node);
    for (const Delivery& mail : c.mail) ExpectDelivered(husky, node, mail);
  }
}

}  // namespace
}  // namespace weave
