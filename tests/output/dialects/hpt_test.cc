// The hpt section, end to end: per section and link a route statement that
// names the link, then the link itself and its destinations as full globs;
// the same again as routeFile for a link that takes files, whose netmail
// statements are then routeMail; each glob once per keyword; nothing for
// pattern links or our own address. Where hpt itself is installed, it
// routes netmail along such a section.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "output/dialects/dialect_cases.h"
#include "output/dialects/dialects.h"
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
    "two records of one address, each with files in the second one",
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
     ""},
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
     ""},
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
                       const std::string& dest) {
  return std::string("Address 2:9990/10\nRouteType hpt\nMinimize ") + minimize +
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

// A fidoconfig of node 2:9990/10, everything in `root`, with a link block
// for every link our section names and the section file included last.
std::string Fidoconfig(const std::string& root) {
  std::string config =
      "Address 2:9990/10\n"
      "Sysop Test Sysop\n"
      "Inbound " + root + "/in\n"
      "ProtInbound " + root + "/in\n"
      "LocalInbound " + root + "/localin\n"
      "TempInbound " + root + "/tmpin\n"
      "Outbound " + root + "/out\n"
      "TempOutbound " + root + "/tmpout\n"
      "LogFileDir " + root + "/log\n"
      "DupeHistoryDir " + root + "/dupes\n"
      "MsgBaseDir " + root + "/msgb\n"
      "NetmailArea NetmailArea " + root + "/msgb/netmail -b Msg\n"
      "BadArea BadArea " + root + "/msgb/bad -b Msg\n"
      "DupeArea DupeArea " + root + "/msgb/dupe -b Msg\n";
  for (const char* aka : {"2:9990/1", "2:9990/2", "2:9991/1", "2:9990/60"}) {
    config += std::string("\nLink ") + aka + "\nAka " + aka + "\nOurAka 2:9990/10\n";
  }
  return config + "\ninclude " + root + "/routing\n";
}

std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file()) {
      names.push_back(std::filesystem::relative(entry.path(), dir).string());
    }
  }
  return names;
}

void RemoveFilesIn(const std::string& dir) {
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::filesystem::remove_all(entry.path());
  }
}

struct Netmail {
  const char* destination;
  const char* outbound;  // the netmail packet of the link it must go to
};

// 9990 is 0x2706, 9991 0x2707; the extension is the flavour: c crash,
// h hold, o normal.
const Netmail kNetmails[] = {
    {"2:9990/20", "27060002.hut"},    // a node listed under the hold link
    {"2:9990/21.3", "27060002.hut"},  // a point of one
    {"2:9993/5", "27060002.hut"},     // a net via the hold link
    {"2:9993/7", "27060001.cut"},     // an exception to that net
    {"2:9991/5", "27070001.out"},     // the neighbour net
    {"2:9995/1", "27070001.out"},     // the rest of the zone
    {"2:9990/30", "27070001.out"},    // our own net, not listed
    {"1:100/5", "27060001.cut"},      // the world
    {"2:9992/4", "27070001.out"},     // in the net link: left to the zone
    {"2:9990/1", "27060001.cut"},     // a link
    {"2:9990/2.1", "27060002.hut"},   // a point of a link
    {"2:9991/1", "27070001.out"},     // another one
    {"2:9990/60", "2706003c.hut"},    // routed via us: a link of its own
};

TEST(HptPeerTest, HptRoutesNetmailAsOurSectionSays) {
  const std::string hpt = test::FindOnPath("hpt");
  const std::string tparser = test::FindOnPath("tparser");
  if (hpt.empty() || tparser.empty()) {
    GTEST_SKIP() << "hpt and tparser (the Husky tosser and its configuration "
                    "checker) are not installed: hpt cannot check the hpt dialect";
  }
  for (const char* minimize : {"yes", "no"}) {
    SCOPED_TRACE(std::string("Minimize ") + minimize);
    TempDir dir;
    for (const char* sub : {"in", "localin", "tmpin", "out", "tmpout", "log", "dupes",
                            "msgb", "msgb/netmail", "msgb/bad", "msgb/dupe"}) {
      std::filesystem::create_directory(dir.File(sub));
    }
    const std::string config = dir.File("config");
    dir.Write("config", Fidoconfig(dir.path()));
    dir.Write("routing", "# weave begin\n# weave end\n");
    dir.Write("weavegen.cfg", NodeConfig(minimize, kPeerRules, "routing"));
    dir.Write("text.txt", "Routing test.\n");
    test::ProgramResult weave = RunProgramIn(dir.path(), {});
    ASSERT_EQ(weave.status, 0) << weave.console;
    // hpt reads Unix text, whichever program wrote the section.
    const std::string routing = test::HostLineEnds(dir.Read("routing"));
    dir.Write("routing", routing);
    setenv("FIDOCONFIG", config.c_str(), 1);

    test::ProgramResult parsed = RunProgramIn(dir.path(), {config}, tparser);
    ASSERT_EQ(parsed.status, 0) << parsed.output << parsed.console << "\n" << routing;

    for (const Netmail& mail : kNetmails) {
      SCOPED_TRACE(mail.destination);
      test::ProgramResult posted = RunProgramIn(
          dir.path(),
          {"-c", config, "post", "-nf", "Test Sysop", "-af", "2:9990/10", "-nt", "Sysop",
           "-at", mail.destination, "-s", "routing", dir.File("text.txt")},
          hpt);
      ASSERT_EQ(posted.status, 0) << posted.output << posted.console;
      test::ProgramResult packed = RunProgramIn(dir.path(), {"-c", config, "pack"}, hpt);
      ASSERT_EQ(packed.status, 0) << packed.output << packed.console << "\n" << routing;
      EXPECT_EQ(FilesIn(dir.File("out")), std::vector<std::string>{mail.outbound})
          << packed.output << packed.console << "\n" << routing;
      RemoveFilesIn(dir.File("out"));
      RemoveFilesIn(dir.File("msgb/netmail"));
    }
  }
}

}  // namespace
}  // namespace weave
