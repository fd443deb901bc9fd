// The routing sources run by the real program: nodelist hub routing over a
// directory of editions, route and trust files, the pass order in which
// they override each other, and their failures.
#include <gtest/gtest.h>

#include "support/nodelist_maker.h"
#include "support/test_support.h"

namespace weave {
namespace {

using test::Banner;
using test::MaskTime;
using test::RunProgramIn;
using test::TempDir;

// The output file before a run. A successful run replaces only what stands between BEGIN and END,
// so "old" goes while head, tail and both marker lines stay. A failed run must leave the whole
// text as it is, which the failure tests check by comparing with this same constant.
const std::string kDest = "head\nBEGIN\nold\nEND\ntail\n";

std::string Config(const std::string& main, const char* minimize, const std::string& rest) {
  return "Address " + main + "\nRouteType squish\nMinimize " + minimize +
         "\nRouteBegin \"BEGIN\"\nRouteEnd \"END\"\nWriteTo dest\n" + rest;
}

// The start of the generated block. The real output has the time of the run where this has <time>,
// so the file read back must go through MaskTime before it is compared.
std::string Header(const std::string& main) {
  return "; Squish routing for " + main +
         ". Created by Nodeweave generator 1.28b\n;                     <time>\n;\n";
}

const std::string kRouteHead = ";\n; *** Route\n;\n";
// This heading is written even when every node has a route; END then follows it at once. Otherwise
// a "; >>>" line with the addresses comes in between.
const std::string kUnroutedHead = ";\n; !!! Unrouted !!!\n; ----------------\n";

// The published shape: other zones before ours (over a thousand lines, so
// the spinner turns), a region right after our zone line, hubs with Pvt,
// Down and Hold nodes, a region after our net.
std::string Edition233() {
  // Zone 1 holds 1100 nodes that no test asks for. They must add no items and only make the scan
  // long.
  std::vector<std::string> lines = {"Zone,1", "Host,101"};
  for (int node = 1; node <= 1100; ++node) {
    lines.push_back(std::string(",").append(std::to_string(node)));
  }
  // Net number 450 occurs twice, in zone 2 and in zone 3. A scan for 2:450 must not take node 7 of
  // the second one, and must end the net at Region,25, so that node 9 stays out too. The ";S" line
  // in the middle of hub 100 checks that a comment does not end the hub.
  for (const char* line :
       {"Zone,2", "Region,24", ",1", "Host,450", ",1", ",2", "Hub,100", ",101", "Pvt,102",
        "Down,103", ";S", "Hub,200", "Hold,201", ",202", "Region,25", ",9", "Host,2501", ",1",
        "Zone,3", "Host,450", ",7"}) {
    lines.push_back(line);
  }
  return test::Nodelist(233, lines);
}

// Three files that all match nodelist.*, with contents that give a wrong choice away: edition 226
// would bring in hub 300 and node 301, and the difference file would bring in node 77. None of
// these numbers occurs in the expected routing.
void WriteEditions(const TempDir& dir) {
  dir.Write("nodelist.226", test::Nodelist(226, {"Zone,2", "Host,450", ",1", "Hub,300", ",301"}));
  dir.Write("nodelist.233", Edition233());
  // The difference file from 226 to 233.
  dir.Write("nodelist.d33", ";A Difference file\r\nD1\r\nA3\r\nHost,450,x\r\n,77,x\r\n");
}

// Hub 100 is a link, so its nodes 101 to 103 go through it. Hub 200 is not, so it and its nodes
// fall to the World route, like the host, which is written as node 0. The flavor comes from the
// letter on the Link line: c gives Crash and d gives Direct.
TEST(NodelistEndToEndTest, RoutesTheNetOfTheNewestEditionViaItsHubs) {
  struct Case {
    const char* minimize;
    std::string nodesSection;
  } const kCases[] = {
      {"off",
       "Route Crash             2:450/100  101 102 103\n"
       "Route Direct            2:5020/1  450/0 1 2 200 201 202\n"},
      // The world pattern routes everything but the hub's nodes the same way.
      {"on", "Route Crash             2:450/100  101 102 103\n"},
  };
  for (const Case& c : kCases) {
    TempDir dir;
    WriteEditions(dir);
    dir.Write("weavegen.cfg", Config("2:450/10", c.minimize,
                                     "Link 2:450/100 c\n"
                                     "Link 2:5020/1 d\n"
                                     "Nodeweave nodelist.* Z 2 450\n"
                                     "DefaultRoute 2:5020/1 World\n"));
    dir.Write("dest", kDest);
    test::ProgramResult result = RunProgramIn(dir.path(), {});
    EXPECT_EQ(result.status, 0) << c.minimize;
    // The 12 items are the ten nodes of net 2:450 (0, 1, 2, 100 to 103, 200 to 202), the link
    // 2:5020/1 and the World pattern. Minimize shortens only what is written, so the total is the
    // same in both cases. The "-\b" is one spinner mark, with the backspace that lets the next
    // output overwrite it.
    EXPECT_EQ(result.console,
              Banner() +
                  "\nScanning config file..."
                  "\nScanning nodelist nodelist.233 for 2:450 nodeweave...-\b"
                  "\nAdjusting routing...\nWriting routing...\nDone! Total of 2 links and 12 items.")
        << c.minimize;
    EXPECT_EQ(MaskTime(dir.Read("dest")),
              "head\nBEGIN\n" + Header("2:450/10") +
                  "; *** Direct links\n;\n"
                  "Send Crash   100\n"
                  "Send Direct  5020/1\n" +
                  kRouteHead + "; *** Nodes\n" + c.nodesSection +
                  "; *** Nets\n; *** Zones\n; *** Default\n"
                  "Route Direct            2:5020/1  World\n" +
                  kUnroutedHead + "END\ntail\n")
        << c.minimize;
  }
}

// Our address is that of hub 200, and the configuration has no Link line at all. Nodes 201 and 202
// hang below us, so the program makes them links itself, reports each one and gives it the default
// flavor, here Hold. They are the 2 links of the total. The mode letter is in lower case here,
// which must work as well.
TEST(NodelistEndToEndTest, AHubOfOursMakesItsNodesLinks) {
  TempDir dir;
  WriteEditions(dir);
  dir.Write("weavegen.cfg", Config("2:450/200", "on", "Nodeweave nodelist.233 z 2 450\n"));
  dir.Write("dest", kDest);
  test::ProgramResult result = RunProgramIn(dir.path(), {});
  const char* kViaUs =
      " is routed via us, but missing in \"Link\" definitions.\n 'DefaultFlavor' assumed.";
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.console,
            Banner() + "\nScanning config file..." +
                "\nScanning nodelist nodelist.233 for 2:450 nodeweave...-\b" +
                "\nAdjusting routing...\n 2:450/201" + kViaUs + "\n 2:450/202" + kViaUs +
                "\nWriting routing...\nDone! Total of 2 links and 10 items.");
  // The host and the other hub route nothing that is ours to write: they
  // are relays without a route, listed as unrouted.
  EXPECT_EQ(MaskTime(dir.Read("dest")),
            "head\nBEGIN\n" + Header("2:450/200") +
                "; *** Direct links\n;\n"
                "Send Hold    201 202\n" +
                kRouteHead + "; *** Nodes\n; *** Nets\n; *** Zones\n; *** Default\n" +
                kUnroutedHead + "; >>>  2:450/0 2:450/100\nEND\ntail\n");
}

// The extension of nodelist.1000 has four characters, so the name does not fit the 8.3 form. The
// OS/2 build therefore takes nodelist.233, while the other two take the higher number. Both files
// give two items, the host and one node, so only the file name on the console tells the choices
// apart.
TEST(NodelistEndToEndTest, TheOs2BuildChoosesAmongShortNamesOnly) {
  TempDir dir;
  dir.Write("nodelist.233", test::Nodelist(233, {"Zone,2", "Host,450", ",1"}));
  dir.Write("nodelist.1000", test::Nodelist(1000, {"Zone,2", "Host,450", ",2"}));
  dir.Write("weavegen.cfg", Config("2:450/10", "on", "Nodeweave nodelist.* Z 2 450\n"));
  struct {
    const char* program;
    const char* tag;
    const char* chosen;
  } const kPrograms[] = {{WEAVE32_PATH, "Win32", "nodelist.1000"},
                         {WEAVE16_PATH, "DOS", "nodelist.1000"},
                         {WEAVE2_PATH, "OS/2", "nodelist.233"}};
  for (const auto& p : kPrograms) {
    // The three programs share one directory and each run rewrites dest, so the starting text is
    // put back before each run.
    dir.Write("dest", kDest);
    test::ProgramResult result = RunProgramIn(dir.path(), {}, p.program);
    EXPECT_EQ(result.status, 0) << p.tag;
    EXPECT_EQ(result.console, Banner(p.tag) + "\nScanning config file...\nScanning nodelist " +
                                  p.chosen + " for 2:450 nodeweave...\nAdjusting routing..."
                                  "\nWriting routing...\nDone! Total of 0 links and 2 items.")
        << p.tag;
  }
}

// All five cases must give the same routes and the same total, since the spelling of the second
// line changes only how its net is looked up. In the sign case, +65987 wraps at 65536: 65987 -
// 65536 = 451.
TEST(NodelistEndToEndTest, ALaterLineFindsItsNetInTheFileReadBefore) {
  // The first line reads the file for itself and the later lines: the
  // second finds its net there, however its line is written (its net is
  // read as its own handler reads it), and a third one after it too.
  struct Case {
    const char* name;
    const char* second;
  } const kCases[] = {
      {"as the first", "Nodeweave nodelist.240 Z 2 451\n"},
      {"tabs, letter case, CRLF", "nodeweave\tnodelist.240\tz\t2\t451\r\n"},
      {"runs of blanks, more words, a comment",
       "NODEWEAVE   nodelist.240  Z  2   451  more words ; comment\n"},
      {"a sign and a number past 65535", "Nodeweave nodelist.240 Z 2 +65987\n"},
      {"by its pattern, another line between", "RouteFile empty\nNodeweave nodelist.2* Z 2 451\n"},
  };
  // Net 451 also stands under zone 3, with node 4. The second line asks for zone 2, so node 4 must
  // not turn up in the routes.
  const std::string kNodelist = test::Nodelist(
      240, {"Zone,2", "Host,450", ",1", "Hub,100", ",101", "Host,451", ",2", "Hub,200", ",201",
            "Host,452", ",3", "Zone,3", "Host,451", ",4"});
  for (const Case& c : kCases) {
    TempDir dir;
    dir.Write("nodelist.240", kNodelist);
    dir.Write("empty", "");
    // The last Nodeweave line uses mode N, which takes the zone from the configuration line and
    // not from the file: net 452 stands under zone 2 here, yet its nodes come out as 3:452/0 and
    // 3:452/3.
    dir.Write("weavegen.cfg", Config("2:450/10", "off",
                                     "Link 2:450/1 c\n"
                                     "Nodeweave nodelist.240 Z 2 450\n" +
                                         std::string(c.second) +
                                         "Nodeweave nodelist.240 N 3 452\n"
                                         "DefaultRoute 2:450/1 World\n"));
    dir.Write("dest", kDest);
    test::ProgramResult result = RunProgramIn(dir.path(), {});
    EXPECT_EQ(result.status, 0) << c.name;
    // Only the last case has a RouteFile line, and it prints one more progress line between the
    // two scans. The file is empty and adds no items, so the total stays the same there.
    const std::string routeFile =
        std::string(c.second).find("RouteFile") == 0 ? "\nScanning route file empty..." : "";
    // The 11 items are four nodes of 2:450 (0, 1, 100, 101), four of 2:451 (0, 2, 200, 201), two
    // of 3:452 (0, 3) and the World pattern. The one link, 2:450/1, is already among the nodes.
    EXPECT_EQ(result.console,
              Banner() +
                  "\nScanning config file..."
                  "\nScanning nodelist nodelist.240 for 2:450 nodeweave..." +
                  routeFile + "\nScanning nodelist nodelist.240 for 2:451 nodeweave..."
                  "\nScanning nodelist nodelist.240 for 3:452 nodeweave..."
                  "\nAdjusting routing...\nWriting routing...\nDone! Total of 1 links and 11 items.")
        << c.name;
    EXPECT_EQ(MaskTime(dir.Read("dest")),
              "head\nBEGIN\n" + Header("2:450/10") +
                  "; *** Direct links\n;\n"
                  "Send Crash   1\n" +
                  kRouteHead +
                  "; *** Nodes\n"
                  "Route Crash             2:450/1  100 101 451/0 2 200 201 3:452/0\n"
                  "Route Crash             2:450/1  3:452/3\n"
                  "; *** Nets\n; *** Zones\n; *** Default\n"
                  "Route Crash             2:450/1  World\n" +
                  kUnroutedHead + "; >>>  2:450/0\nEND\ntail\n")
        << c.name;
  }
}

// The route file sends nodes 7, 20 and 102 to 2:5020/1, and each scan takes back just the nodes
// its edition has. Edition 233 has 102 but neither 7 nor 20 in zone 2, so only 102 is reported
// there; the other two follow when edition 240 is read again. By then 102 is back already and
// gives no second notice.
TEST(NodelistEndToEndTest, SeveralLinesOnOneFileAndAnother) {
  // Four Nodeweave lines: edition 240 by its pattern, 233 by name, 240
  // again (re-read, as 233 was read in between) and once more from that
  // read. The notices of the nodes that the route file re-routed and the
  // scans route back stand among the spinner marks, which turn on from
  // line to line.
  TempDir dir;
  WriteEditions(dir);
  std::vector<std::string> lines = {"Zone,2", "Host,450"};
  for (int node = 1; node <= 30; ++node) lines.push_back(std::string(",").append(std::to_string(node)));
  // Net 2:451 with its 30 nodes is not asked for by any line. It must add nothing to the table.
  for (const char* line : {"Hub,100", ",101", ",102", "Host,451"}) lines.push_back(line);
  for (int node = 1; node <= 30; ++node) lines.push_back(std::string(",").append(std::to_string(node)));
  for (const char* line : {"Zone,3", "Host,450", ",7", "Host,2501", ",1"}) lines.push_back(line);
  dir.Write("nodelist.240", test::Nodelist(240, lines));
  // The first address is the one to route through, the others are the nodes. 3:450/7 has no route
  // before this, so it is added without a notice.
  dir.Write("routes.txt", "2:5020/1 2:450/7 2:450/20 2:450/102 3:450/7\n");
  // The pattern nodelist.2?0 matches only edition 240, as the ? stands for one character and the
  // name must end in 0. The last line is in mode N again: net 2501 stands under zone 3 in that
  // edition but is entered as zone 5.
  dir.Write("weavegen.cfg", Config("2:450/10", "off",
                                   "Link 2:450/100 c\n"
                                   "Link 2:5020/1 d\n"
                                   "Nodeweave nodelist.* Z 2 450\n"
                                   "RouteFile routes.txt\n"
                                   "Nodeweave nodelist.233 Z 2 450\n"
                                   "Nodeweave nodelist.2?0 N 2 450\n"
                                   "Nodeweave nodelist.* N 5 2501\n"
                                   "DefaultRoute 2:5020/1 World\n"));
  dir.Write("dest", kDest);
  test::ProgramResult result = RunProgramIn(dir.path(), {});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.console,
            Banner() +
                "\nScanning config file..."
                "\nScanning nodelist nodelist.240 for 2:450 nodeweave..."
                "\nScanning route file routes.txt..."
                "\nRe-routing for  2:450/7.\nRe-routing for  2:450/20."
                "\nRe-routing for  2:450/102."
                "\nScanning nodelist nodelist.233 for 2:450 nodeweave...-\b"
                "\nRe-routing for  2:450/102."
                "\nScanning nodelist nodelist.240 for 2:450 nodeweave..."
                "\nRe-routing for  2:450/7.\\\b"
                "\nRe-routing for  2:450/20.|\b/\b"
                "\nScanning nodelist nodelist.240 for 5:2501 nodeweave...-\b\\\b|\b"
                "\nAdjusting routing...\nWriting routing...\nDone! Total of 2 links and 42 items.");
  // Node 10 is missing between 9 and 11 because it is our own address. An address leaves out what
  // it shares with the one before it, so 3:450/7 after 450/30 is written as 3:7. Each continued
  // line starts over from the address it routes through, which is why 450/ is repeated.
  EXPECT_EQ(MaskTime(dir.Read("dest")),
            "head\nBEGIN\n" + Header("2:450/10") +
                "; *** Direct links\n;\n"
                "Send Crash   100\n"
                "Send Direct  5020/1\n" +
                kRouteHead +
                "; *** Nodes\n"
                "Route Crash             2:450/100  101 102 103\n"
                "Route Direct            2:5020/1  450/0 1 2 3 4 5 6 7 8 9 11 12 13\n"
                "Route Direct            2:5020/1  450/14 15 16 17 18 19 20 21 22\n"
                "Route Direct            2:5020/1  450/23 24 25 26 27 28 29 30 3:7\n"
                "Route Direct            2:5020/1  450/200 201 202 5:2501/0 1\n"
                "; *** Nets\n; *** Zones\n; *** Default\n"
                "Route Direct            2:5020/1  World\n" +
                kUnroutedHead + "END\ntail\n");
}

// In each case the run must end with status 1, print nothing about adjusting or writing, and leave
// dest untouched.
TEST(NodelistEndToEndTest, FailuresStopTheRunAfterPass3) {
  struct Case {
    const char* name;
    std::string lines;  // from configuration line 7 on
    std::string messages;
  } const kCases[] = {
      {"a missing file", "Nodeweave nodelist.999 Z 2 450\n",
       "\nweavegen.cfg 7: Cannot open file."},
      {"a pattern that matches nothing", "Nodeweave nodelist.[x]* Z 2 450\n",
       "\nweavegen.cfg 7: Cannot open file."},
      {"a bad mode letter", "Nodeweave nodelist.* X 2 450\n",
       "\nweavegen.cfg 7: Bad \"NodeWeave\" definition."},
      {"no net", "Nodeweave nodelist.* Z 2\n", "\nweavegen.cfg 7: Bad \"NodeWeave\" definition."},
      {"a mode letter last on its line", "Nodeweave nodelist.233 Z\n",
       "\nweavegen.cfg 7: Bad \"NodeWeave\" definition."},
      {"a missing route file", "RouteFile routes.txt ; ours\n",
       "\nweavegen.cfg 7: Cannot open file."},
      // The rest of the pass is still handled: every error is reported and
      // a good scan between them is done.
      {"several errors in one pass",
       "Nodeweave nodelist.* Z 2\n; comment\nNodeweave nodelist.233 Z 2 450\n"
       "RouteFile missing\nTrustFile missing\n",
       "\nweavegen.cfg 7: Bad \"NodeWeave\" definition."
       "\nScanning nodelist nodelist.233 for 2:450 nodeweave...-\b"
       "\nweavegen.cfg 10: Cannot open file."},
      {"a missing trust file fails after pass 4", "TrustFile trust.txt\nNodeweave nodelist.226 Z 2 450\n",
       "\nScanning nodelist nodelist.226 for 2:450 nodeweave...\nweavegen.cfg 7: Cannot open file."},
      {"a directory named as a route file", "RouteFile .\n", "\nweavegen.cfg 7: Cannot open file."},
  };
  for (const Case& c : kCases) {
    TempDir dir;
    WriteEditions(dir);
    dir.Write("weavegen.cfg", Config("2:450/10", "on", c.lines + "DefaultRoute 2:450/1 World\n"));
    dir.Write("dest", kDest);
    test::ProgramResult result = RunProgramIn(dir.path(), {});
    EXPECT_EQ(result.status, 1) << c.name;
    EXPECT_EQ(result.console, Banner() + "\nScanning config file..." + c.messages) << c.name;
    EXPECT_EQ(dir.Read("dest"), kDest) << c.name;
  }
}

// Each node of net 2:451 shows which pass had the last word. Node 1 keeps 2:450/1 from the route
// file, node 2 gets 2:450/2 from the trust file, and node 3 gets 2:450/3 from its DefaultRoute,
// which is applied last though it stands first in the configuration. Node 5 is named in none of
// them and follows its host, node 0, to 2:450/4.
TEST(SourcesEndToEndTest, LaterPassesOverrideEarlierOnes) {
  TempDir dir;
  // Net 2:451 from its segment: host, four nodes.
  dir.Write("net451", test::Nodelist(1, {"Host,451", ",1", ",2", ",3", ",5"}));
  // Pass 3 in file order: the nodelist first, then the route file.
  dir.Write("routes.txt", "; pass 3\r\n2:450/1 2:451/1 2:451/2 2:451/3\r\n");
  // A trust file line begins with the node and names the systems after it, the reverse of a route
  // file line. 2:450/9 is not a link, so the route goes to 2:450/2, and 2:450/9 does not count as
  // an item.
  dir.Write("trust.txt", "2:451/2 2:450/9 2:450/2\n");
  dir.Write("weavegen.cfg", Config("2:450/10", "off",
                                   "DefaultRoute 2:450/3 2:451/3\n"
                                   "DefaultRoute 2:450/4 451/0\n"
                                   "TrustFile trust.txt\n"
                                   "RouteFile routes.txt\n"
                                   "Link 2:450/1\nLink 2:450/2\nLink 2:450/3\nLink 2:450/4\n"
                                   "Nodeweave net451 N 2 451\n"
                                   "RouteFile routes.txt\n"));
  dir.Write("dest", kDest);
  test::ProgramResult result = RunProgramIn(dir.path(), {});
  EXPECT_EQ(result.status, 0);
  // The first RouteFile line comes before the scan in the same pass; the
  // second one, after it, re-routes the scanned nodes.
  EXPECT_EQ(result.console,
            Banner() +
                "\nScanning config file..."
                "\nScanning route file routes.txt..."
                "\nScanning nodelist net451 for 2:451 nodeweave..."
                "\nRe-routing for  2:451/1.\nRe-routing for  2:451/2.\nRe-routing for  2:451/3."
                "\nScanning route file routes.txt..."
                "\nRe-routing for  2:451/1.\nRe-routing for  2:451/2.\nRe-routing for  2:451/3."
                "\nScanning route file trust.txt...\nRe-routing for  2:451/2."
                "\nRe-routing for  2:451/3."
                "\nAdjusting routing...\nWriting routing...\nDone! Total of 4 links and 9 items.");
  EXPECT_EQ(MaskTime(dir.Read("dest")),
            "head\nBEGIN\n" + Header("2:450/10") +
                "; *** Direct links\n;\n"
                "Send Normal  1 2 3 4\n" +
                kRouteHead +
                "; *** Nodes\n"
                "Route Normal            2:450/1  451/1\n"
                "Route Normal            2:450/2  451/2\n"
                "Route Normal            2:450/3  451/3\n"
                "Route Normal            2:450/4  451/0 5\n"
                "; *** Nets\n; *** Zones\n; *** Default\n" +
                kUnroutedHead + "END\ntail\n");
}

// The table holds 5000 items. Each source offers more than the 4998 that still fit, so several
// entries fail, yet the line that caused it must be reported only once. That line is number 9,
// after six fixed lines and two links.
TEST(SourcesEndToEndTest, AFullRouteTableFailsTheKeywordLineOnce) {
  // Two links hold two items; 4998 more fit.
  const std::string kLinks = "Link 2:450/1\nLink 2:450/2\n";
  std::string routes, trust, nodes = "Host,451\r\n";
  for (int net = 1; net <= 5000; ++net) {
    routes += "2:450/1 3:" + std::to_string(net) + "/1\n";
    trust += "3:" + std::to_string(net) + "/1 2:450/1\n";
    nodes.append(",").append(std::to_string(net)).append("\r\n");
  }
  std::string spinner;
  // The nodelist has 5001 lines, one host and 5000 nodes, and the spinner turns once per 21 lines:
  // 5001 / 21 = 238 turns. That the full number is expected shows that the scan goes on to the end
  // after the table is full.
  for (int turn = 0; turn < 5001 / 21; ++turn) spinner += std::string(1, "-\\|/"[turn % 4]) + "\b";
  struct Case {
    const char* name;
    std::string lines;  // from configuration line 7 on
    std::string messages;
  } const kCases[] = {
      // The rest of the file is still read, and the message stands after
      // what its lines printed.
      {"a route file", kLinks + "RouteFile routes.txt\n",
       "\nScanning route file routes.txt...\nRe-routing for  3:1/1."
       "\nweavegen.cfg 9: Too many route items."},
      {"a trust file", kLinks + "TrustFile trust.txt\n",
       "\nScanning route file trust.txt...\nRe-routing for  3:1/1."
       "\nweavegen.cfg 9: Too many route items."},
      {"a nodelist", kLinks + "Nodeweave nodes.lst N 3 451\n",
       "\nScanning nodelist nodes.lst for 3:451 nodeweave..." + spinner +
           "\nweavegen.cfg 9: Too many route items."},
      {"a default route that tries twice",
       kLinks + "DefaultRoute 2:450/2 4:1/1 4:1/2 4:1/3\nRouteFile fill.txt\n",
       "\nScanning route file fill.txt...\nRe-routing for  4:1/1."
       "\nweavegen.cfg 9: Too many route items."},
  };
  for (const Case& c : kCases) {
    TempDir dir;
    // The last line re-routes an item that exists: it still takes effect.
    dir.Write("routes.txt", routes + "2:450/2 3:1/1\n");
    dir.Write("trust.txt", trust + "3:1/1 2:450/2\n");
    dir.Write("nodes.lst", nodes);
    // Fills the table exactly: the part of routes before net 4998 gives 4997 items, and 4:1/1 is
    // the 4998th. With the two links that makes 5000.
    dir.Write("fill.txt", routes.substr(0, routes.find("2:450/1 3:4998/1\n")) + "2:450/1 4:1/1\n");
    dir.Write("weavegen.cfg", Config("2:450/10", "on", c.lines));
    dir.Write("dest", kDest);
    test::ProgramResult result = RunProgramIn(dir.path(), {});
    EXPECT_EQ(result.status, 1) << c.name;
    EXPECT_EQ(result.console, Banner() + "\nScanning config file..." + c.messages) << c.name;
    EXPECT_EQ(dir.Read("dest"), kDest) << c.name;
  }
}

}  // namespace
}  // namespace weave
