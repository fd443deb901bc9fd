// The CrashMail dialect: whole sections written by the real program, and
// CrashMail itself tossing netmail along the routes of such a section.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "output/dialects/dialects.h"
#include "support/test_support.h"

namespace weave {
namespace {

using test::Banner;
using test::MaskTime;
using test::RunProgramIn;
using test::TempDir;

const std::string kHeader =
    "; CrashMail routing for 2:240/100. Created by Nodeweave generator 1.28b\n"
    ";                     <time>\n"
    ";\n";

const std::string kNoUnrouted = ";\n; !!! Unrouted !!!\n; ----------------\n";

// A node with three links, and nodes, nets, a zone and the world routed
// through them.
const std::string kThreeLinks =
    "Link 2:240/1 cf\n"
    "Link 2:240/2 d\n"
    "Link 2:243/68 ha\n"
    "DefaultRoute 2:240/1 11 12 13 241/* World\n"
    "DefaultRoute 2:240/2 242/* 3:*/*\n"
    "DefaultRoute 2:243/68 243/1\n";

std::string Config(const char* minimize, const std::string& rules,
                   const std::string& dest = "dest.prefs") {
  return std::string("Address 2:240/100\nRouteType CrashMail\nMinimize ") + minimize +
         "\nRouteBegin \"; weave begin\"\nRouteEnd \"; weave end\"\nWriteTo " + dest +
         "\n" + rules;
}

std::string Done(int links, int items, const std::string& messages = "") {
  return Banner() +
         "\nScanning config file...\nAdjusting routing...\nWriting routing..." + messages +
         "\nDone! Total of " + std::to_string(links) + " links and " +
         std::to_string(items) + " items.";
}

struct SectionCase {
  const char* name;
  const char* minimize;
  std::string rules;
  std::string body;  // between the header and the unrouted block
  std::string unrouted;
  int links;
  int items;
  std::string messages = {};  // after "Writing routing..."
};

const SectionCase kSectionCases[] = {
    {"three links, not minimised", "no", kThreeLinks,
     "; *** Nodes\n"
     "ROUTE \"2:240/1.*\" \"2:240/1.0\" 2:240/100\n"
     "ROUTE \"2:240/2.*\" \"2:240/2.0\" 2:240/100\n"
     "ROUTE \"2:243/68.*\" \"2:243/68.0\" 2:240/100\n"
     "ROUTE \"2:240/11.*\" \"2:240/1.0\" 2:240/100\n"
     "ROUTE \"2:240/12.*\" \"2:240/1.0\" 2:240/100\n"
     "ROUTE \"2:240/13.*\" \"2:240/1.0\" 2:240/100\n"
     "ROUTE \"2:243/1.*\" \"2:243/68.0\" 2:240/100\n"
     "; *** Nets\n"
     "ROUTE \"2:241/*.*\" \"2:240/1.0\" 2:240/100\n"
     "ROUTE \"2:242/*.*\" \"2:240/2.0\" 2:240/100\n"
     "; *** Zones\n"
     "ROUTE \"3:*/*.*\" \"2:240/2.0\" 2:240/100\n"
     "; *** Default\n"
     "ROUTE \"*:*/*.*\" \"2:240/1.0\" 2:240/100\n",
     kNoUnrouted, 3, 11},
    // The world goes via 2:240/1, so its nodes and net 241 need no
    // statement of their own; the links keep theirs.
    {"three links, minimised", "yes", kThreeLinks,
     "; *** Nodes\n"
     "ROUTE \"2:240/1.*\" \"2:240/1.0\" 2:240/100\n"
     "ROUTE \"2:240/2.*\" \"2:240/2.0\" 2:240/100\n"
     "ROUTE \"2:243/68.*\" \"2:243/68.0\" 2:240/100\n"
     "ROUTE \"2:243/1.*\" \"2:243/68.0\" 2:240/100\n"
     "; *** Nets\n"
     "ROUTE \"2:242/*.*\" \"2:240/2.0\" 2:240/100\n"
     "; *** Zones\n"
     "ROUTE \"3:*/*.*\" \"2:240/2.0\" 2:240/100\n"
     "; *** Default\n"
     "ROUTE \"*:*/*.*\" \"2:240/1.0\" 2:240/100\n",
     kNoUnrouted, 3, 11},
    // A pattern link is routed to itself in the section of its pattern, as
    // a destination pattern: mail goes to the node it is for, and so does
    // the mail of a node inside it that is routed via it. Zone 5, which it
    // does not cover, gets no statement: CrashMail would fill the relay's
    // wildcard from the destination. Exceptions stand before the pattern
    // they cut into. A relay that nothing routes is still named as the
    // relay of what is routed via it, and is listed among the unrouted.
    {"a pattern link, exceptions and an unrouted relay", "yes",
     "Link 2:240/1\nLink 2:244/* c\nLink 2:240/2\n"
     "DefaultRoute 2:240/2 242/* 3:*/*\n"
     "DefaultRoute 2:240/1 242/9 3:50/7\n"
     "DefaultRoute 2:244/* 244/5 5:*/*\n"
     "DefaultRoute 2:240/7 2:250/1\n",
     "; *** Nodes\n"
     "ROUTE \"2:240/1.*\" \"2:240/1.0\" 2:240/100\n"
     "ROUTE \"2:240/2.*\" \"2:240/2.0\" 2:240/100\n"
     "ROUTE \"2:242/9.*\" \"2:240/1.0\" 2:240/100\n"
     "ROUTE \"3:50/7.*\" \"2:240/1.0\" 2:240/100\n"
     "ROUTE \"2:244/5.*\" \"2:244/*.0\" 2:240/100\n"
     "ROUTE \"2:250/1.*\" \"2:240/7.0\" 2:240/100\n"
     "; *** Nets\n"
     "ROUTE \"2:244/*.*\" \"2:244/*.0\" 2:240/100\n"
     "ROUTE \"2:242/*.*\" \"2:240/2.0\" 2:240/100\n"
     "; *** Zones\n"
     "ROUTE \"3:*/*.*\" \"2:240/2.0\" 2:240/100\n"
     "; *** Default\n",
     kNoUnrouted + "; >>>  2:240/7.*\n", 3, 11,
     "\n 5:All/All is routed via the pattern link 2:244/All, which names no node."
     "\n Left to a wider route."},
    // Our own address, entered as a relay and hung below the net pattern,
    // gets no statement of its own.
    {"an own address below a pattern", "no",
     "Link 2:240/1\nDefaultRoute 2:240/100\nDefaultRoute 2:240/1 240/*\n",
     "; *** Nodes\n"
     "ROUTE \"2:240/1.*\" \"2:240/1.0\" 2:240/100\n"
     "; *** Nets\n"
     "ROUTE \"2:240/*.*\" \"2:240/1.0\" 2:240/100\n"
     "; *** Zones\n"
     "; *** Default\n",
     kNoUnrouted, 1, 3},
};

TEST(CrashMailWriterTest, WholeSectionsInTheDestinationFile) {
  for (const SectionCase& c : kSectionCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.Write("weavegen.cfg", Config(c.minimize, c.rules));
    dir.Write("dest.prefs", "SYSOP \"Sysop\"\n; weave begin\nROUTE old\n; weave end\n"
                            "AREA \"BAD\" 2:240/100.0 MSG \"/bad\"\n");
    test::ProgramResult result = RunProgramIn(dir.path(), {});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.console, Done(c.links, c.items, c.messages));
    EXPECT_EQ(MaskTime(dir.Read("dest.prefs")),
              "SYSOP \"Sysop\"\n; weave begin\n" + kHeader + c.body + c.unrouted +
                  "; weave end\nAREA \"BAD\" 2:240/100.0 MSG \"/bad\"\n");
  }
}

TEST(CrashMailWriterTest, RouteTypeCrashMailIsKindTen) {
  const Dialect* dialect = MatchDialect("CRASHMAIL ; the tosser\n");
  ASSERT_NE(dialect, nullptr);
  EXPECT_EQ(dialect->kind, 10);
  EXPECT_EQ(dialect->write, &WriteCrashMail);
  EXPECT_EQ(MatchDialect("crashmai\n"), nullptr);
}

// --- CrashMail itself -------------------------------------------------------

std::string FindOnPath(const char* name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

// A CrashMail configuration of node 2:240/100 with its three links, all in
// `root`, with our section between the markers.
std::string CrashMailPrefs(const std::string& root) {
  return "SYSOP \"Test Sysop\"\n"
         "LOGFILE \"" + root + "/crashmail.log\"\n"
         "LOGLEVEL 5\n"
         "STATSFILE \"" + root + "/crashmail.stats\"\n"
         "DUPEFILE \"" + root + "/crashmail.dupes\" 200\n"
         "DUPEMODE IGNORE\n"
         "INBOUND \"" + root + "/in\"\n"
         "OUTBOUND \"" + root + "/out\"\n"
         "TEMPDIR \"" + root + "/tmp\"\n"
         "PACKETDIR \"" + root + "/pkt\"\n"
         "CREATEPKTDIR \"" + root + "/create\"\n"
         "AKA 2:240/100.0\n"
         "NODE 2:240/1.0 \"\" \"\"\n"
         "NODE 2:240/2.0 \"\" \"\"\n"
         "NODE 2:243/68.0 \"\" \"\"\n"
         "; weave begin\n"
         "; weave end\n"
         "NETMAIL \"NETMAIL\" 2:240/100.0 MSG \"" + root + "/msg/netmail\"\n"
         "AREA \"BAD\" 2:240/100.0 MSG \"" + root + "/msg/bad\"\n";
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

struct Netmail {
  const char* destination;  // as CrashMail writes it, with its point
  const char* relay;        // the node our section sends it to
  const char* outbound;     // that node's Binkley outbound file
};

// The three links, a pattern link with a node of its own and a net, a zone
// and a node of other nets routed via it, exceptions to the net, zone and
// world patterns, a relay that the world routes, and a node routed via us,
// which becomes a link.
const std::string kPeerRules = kThreeLinks +
                               "Link 2:244/* c\n"
                               "DefaultRoute 2:244/* 244/5 2:245/* 4:*/* 2:246/7\n"
                               "DefaultRoute 2:240/1 242/9 3:50/7\n"
                               "DefaultRoute 2:240/7 2:250/1\n"
                               "DefaultRoute 2:240/100 2:240/60\n";

const Netmail kNetmails[] = {
    {"2:240/11.0", "2:240/1.0", "00f00001.out"},    // a node listed under a link
    {"2:240/12.4", "2:240/1.0", "00f00001.out"},    // a point of one
    {"2:241/5.0", "2:240/1.0", "00f00001.out"},     // a net routed via a link
    {"2:242/7.0", "2:240/2.0", "00f00002.out"},     // a net of another link
    {"2:242/7.1", "2:240/2.0", "00f00002.out"},     // a point in it
    {"2:242/9.0", "2:240/1.0", "00f00001.out"},     // an exception to that net
    {"3:50/1.0", "2:240/2.0", "00f00002.out"},      // a zone routed via a link
    {"3:50/7.0", "2:240/1.0", "00f00001.out"},      // an exception to that zone
    {"1:100/5.0", "2:240/1.0", "00f00001.out"},     // the world
    {"2:240/1.0", "2:240/1.0", "00f00001.out"},     // a link
    {"2:240/2.0", "2:240/2.0", "00f00002.out"},     // a link the world skips
    {"2:243/68.0", "2:243/68.0", "00f30044.out"},   // another one
    {"2:243/68.2", "2:243/68.0", "00f30044.out"},   // a point of a link
    {"2:243/1.0", "2:243/68.0", "00f30044.out"},    // an exception to the world
    {"2:244/5.0", "2:244/5.0", "00f40005.out"},     // in a pattern link: direct
    {"2:244/5.3", "2:244/5.0", "00f40005.out"},     // a point there: its node
    {"2:244/9.0", "2:244/9.0", "00f40009.out"},     // another node in it
    // Via the pattern link but outside it: no node to go to, so the world.
    {"2:245/3.0", "2:240/1.0", "00f00001.out"},
    {"2:246/7.0", "2:240/1.0", "00f00001.out"},
    {"4:1/1.0", "2:240/1.0", "00f00001.out"},
    {"2:250/1.0", "2:240/1.0", "00f00001.out"},     // via a relay the world routes
    {"2:240/7.0", "2:240/1.0", "00f00001.out"},     // that relay
    {"2:240/60.0", "2:240/60.0", "00f0003c.out"},   // routed via us: a link
};

TEST(CrashMailPeerTest, CrashMailRoutesAsOurSectionSays) {
  std::string crashmail = FindOnPath("crashmail");
  std::string crashwrite = FindOnPath("crashwrite");
  if (crashmail.empty() || crashwrite.empty()) {
    GTEST_SKIP() << "crashmail and crashwrite are not installed (Debian package "
                    "crashmail): CrashMail cannot check the CrashMail dialect";
  }
  for (const char* minimize : {"yes", "no"}) {
    SCOPED_TRACE(std::string("Minimize ") + minimize);
    TempDir dir;
    for (const char* sub : {"in", "out", "tmp", "pkt", "create", "msg"}) {
      std::filesystem::create_directory(dir.File(sub));
    }
    dir.Write("crashmail.prefs", CrashMailPrefs(dir.path()));
    dir.Write("weavegen.cfg", Config(minimize, kPeerRules, "crashmail.prefs"));
    dir.Write("text.txt", "Routing test.\n");
    test::ProgramResult weave = RunProgramIn(dir.path(), {});
    ASSERT_EQ(weave.status, 0) << weave.console;
    const std::string prefs = dir.Read("crashmail.prefs");

    for (const Netmail& mail : kNetmails) {
      SCOPED_TRACE(mail.destination);
      test::ProgramResult written = RunProgramIn(
          dir.path(), {"DIR", dir.File("in"), "FROMNAME", "Test Sysop", "FROMADDR",
                       "2:240/100", "TONAME", "Sysop", "TOADDR", mail.destination,
                       "SUBJECT", "routing", "TEXT", dir.File("text.txt")},
          crashwrite);
      ASSERT_EQ(written.status, 0) << written.output;
      test::ProgramResult tossed = RunProgramIn(
          dir.path(), {"SETTINGS", dir.File("crashmail.prefs"), "TOSS"}, crashmail);
      ASSERT_EQ(tossed.status, 0) << tossed.output << "\n" << prefs;

      std::string log = dir.Read("crashmail.log");
      std::string routed = std::string("Routing message to ") + mail.destination +
                           " via " + mail.relay + "\n";
      EXPECT_NE(log.find(routed), std::string::npos) << log << "\n" << prefs;
      EXPECT_EQ(FilesIn(dir.File("out")), std::vector<std::string>{mail.outbound})
          << log;
      for (const std::string& name : FilesIn(dir.File("out"))) {
        std::filesystem::remove(dir.File("out/" + name));
      }
      std::filesystem::remove(dir.File("crashmail.log"));
    }
  }
}

}  // namespace
}  // namespace weave
