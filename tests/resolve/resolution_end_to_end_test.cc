// Resolution and minimisation seen in the written routing section.
#include <gtest/gtest.h>

#include "support/test_support.h"

namespace weave {
namespace {

using test::Banner;
using test::MaskTime;
using test::RunProgramIn;
using test::TempDir;

// A successful run replaces what stands between the two marker lines, here "old", and keeps the
// markers and the text around them. A run that fails must leave exactly this text.
const std::string kDest = "head\nBEGIN\nold\nEND\ntail\n";

// Written even when nothing is unrouted; addresses, if there are some, follow it on a line of
// their own.
const std::string kUnroutedHead = ";\n; !!! Unrouted !!!\n; ----------------\n";

// The Squish writer's worked example, from Link and DefaultRoute lines.
const std::string kWorkedExample =
    "Address 2:240/100\n"
    "RouteType squish\n"
    "%MINIMIZE%"
    "RouteBegin \"BEGIN\"\n"
    "RouteEnd \"END\"\n"
    "WriteTo dest\n"
    "Link 2:240/1 cf\n"
    "Link 2:240/2 d\n"
    "Link 2:243/68 ha\n"
    "DefaultRoute 2:240/1 11 12 13 241/* World\n"
    "DefaultRoute 2:240/2 242/* 3:*/*\n"
    "DefaultRoute 2:243/68 2:243/1\n";

// Shared by all cases, as minimisation changes the route lines but not the links. Addresses are
// shortened against the own address 2:240/100: 2:240/1 becomes 1 and 2:243/68 becomes 243/68.
const std::string kWorkedHead =
    "; Squish routing for 2:240/100. Created by Nodeweave generator 1.28b\n"
    ";                     <time>\n"
    ";\n"
    "; *** Direct links\n"
    ";\n"
    "Send Crash   1\n"
    "Send Direct  2\n"
    "Send Hold   NoArc  243/68\n"
    ";\n"
    "; *** Route\n"
    ";\n";

// The world goes via 2:240/1, so nodes 11, 12 and 13 and net 241 need no lines of their own when
// Minimize is on. 2:243/1, net 242 and zone 3 go via other links and stay. Leaving the keyword out
// gives a message and the same routes as "Minimize yes".
TEST(ResolutionEndToEndTest, TheSquishWorkedExample) {
  struct Case {
    const char* minimizeLine;
    // Printed while the config is scanned, so it is expected between the scanning and the
    // adjusting lines.
    const char* pass1Message;
    std::string routes;  // from "; *** Nodes" to the unrouted block
  } const kCases[] = {
      {"Minimize off\n", "",
       "; *** Nodes\n"
       "Route Crash  file       2:240/1  11 12 13\n"
       "Route Hold        NoArc 2:243/68  1\n"
       "; *** Nets\n"
       "Route Crash  file       2:240/1  241/All\n"
       "Route Direct            2:240/2  242/All\n"
       "; *** Zones\n"
       "Route Direct            2:240/2  3:All/All\n"
       "; *** Default\n"
       "Route Crash  file       2:240/1  World\n"},
      // The world pattern routes the three nodes and net 241 the same way.
      {"Minimize yes\n", "",
       "; *** Nodes\n"
       "Route Hold        NoArc 2:243/68  1\n"
       "; *** Nets\n"
       "Route Direct            2:240/2  242/All\n"
       "; *** Zones\n"
       "Route Direct            2:240/2  3:All/All\n"
       "; *** Default\n"
       "Route Crash  file       2:240/1  World\n"},
      {"", "\nMissing \"Minimize\" keyword. YES Accepted.",
       "; *** Nodes\n"
       "Route Hold        NoArc 2:243/68  1\n"
       "; *** Nets\n"
       "Route Direct            2:240/2  242/All\n"
       "; *** Zones\n"
       "Route Direct            2:240/2  3:All/All\n"
       "; *** Default\n"
       "Route Crash  file       2:240/1  World\n"},
  };
  for (const Case& c : kCases) {
    TempDir dir;
    std::string config = kWorkedExample;
    // The placeholder is 10 characters long and has no line end of its own, so an empty
    // minimizeLine removes the line altogether and leaves no blank one.
    config.replace(config.find("%MINIMIZE%"), 10, c.minimizeLine);
    dir.Write("weavegen.cfg", config);
    dir.Write("dest", kDest);
    test::ProgramResult result = RunProgramIn(dir.path(), {});
    EXPECT_EQ(result.status, 0) << c.minimizeLine;
    // The 11 items are the 3 links, 5 addresses via 2:240/1, 2 via 2:240/2 and 1 via 2:243/68. The
    // total is the same in every case because covered items are marked and stay in the table.
    EXPECT_EQ(result.console, Banner() + "\nScanning config file..." + c.pass1Message +
                                  "\nAdjusting routing...\nWriting routing..."
                                  "\nDone! Total of 3 links and 11 items.")
        << c.minimizeLine;
    // The header holds the time of the run, so it is masked before the whole file is compared.
    EXPECT_EQ(MaskTime(dir.Read("dest")),
              "head\nBEGIN\n" + kWorkedHead + c.routes + kUnroutedHead + "END\ntail\n")
        << c.minimizeLine;
  }
}

TEST(ResolutionEndToEndTest, CoversRelaysLoopsAndLinksRoutedViaUs) {
  TempDir dir;
  dir.Write("weavegen.cfg",
            "Address 2:100/1\nRouteType squish\nMinimize off\n"
            "RouteBegin \"BEGIN\"\nRouteEnd \"END\"\nWriteTo dest\n"
            "Link 2:100/2 c\n"
            "Link 2:100/3\n"
            // The relay 2:100/50 goes under 2:100/*, so via 2:100/2.
            "DefaultRoute 2:100/2 2:100/*\n"
            "DefaultRoute 2:100/50 2:100/51\n"
            // A loop, broken at its older item; neither is written.
            "DefaultRoute 2:100/70 2:100/71\n"
            "DefaultRoute 2:100/71 2:100/70\n"
            // Routed via us: a new link with the default flavour, which
            // routes what is routed via it.
            "DefaultRoute 2:100/1 2:100/60\n"
            "DefaultRoute 2:100/60 2:101/*\n"
            // A chain stops at a link: 2:100/80 stays with 2:100/3.
            "DefaultRoute 2:100/2 2:100/3\n"
            "DefaultRoute 2:100/3 2:100/80\n"
            // No routed pattern covers 2:200/5; 2:300/9's only cover is
            // routed via itself.
            "DefaultRoute 2:200/5 2:200/6\n"
            "DefaultRoute 2:300/9 2:300/*\n");
  dir.Write("dest", kDest);
  test::ProgramResult result = RunProgramIn(dir.path(), {});
  EXPECT_EQ(result.status, 0);
  // The third link is 2:100/60, which resolution added to the two in the config. The items include
  // the relays and the own address 2:100/1, which rules brought into the table without a Link
  // line. The missing link is reported before the loop.
  EXPECT_EQ(result.console,
            Banner() +
                "\nScanning config file...\nAdjusting routing..."
                "\n 2:100/60 is routed via us, but missing in \"Link\" definitions."
                "\n 'DefaultFlavor' assumed."
                "\nRouteLoop detected for  2:100/70. Try to route by default"
                "\nWriting routing...\nDone! Total of 3 links and 15 items.");
  EXPECT_EQ(MaskTime(dir.Read("dest")),
            "head\nBEGIN\n"
            "; Squish routing for 2:100/1. Created by Nodeweave generator 1.28b\n"
            ";                     <time>\n"
            ";\n"
            "; *** Direct links\n"
            ";\n"
            "Send Crash   2\n"
            "Send Hold    60\n"
            "Send Normal  3\n"
            ";\n"
            "; *** Route\n"
            ";\n"
            "; *** Nodes\n"
            "Route Crash             2:100/2  50 51\n"
            "Route Normal            2:100/3  80\n"
            "; *** Nets\n"
            "Route Crash             2:100/2  100/All\n"
            "Route Hold              2:100/60  101/All\n"
            "; *** Zones\n"
            "; *** Default\n" +
                kUnroutedHead + "; >>>  2:200/5 2:300/9\nEND\ntail\n");
}

// Following 2:100/80 leads to 90, 81, 82 and then 81 again, so the walk never returns to where it
// began. A check that waits only for the starting item would run forever; the test must finish,
// not just give the right text.
TEST(ResolutionEndToEndTest, AChainIntoALoopBehindItEnds) {
  TempDir dir;
  dir.Write("weavegen.cfg",
            "Address 2:100/1\nRouteType squish\nMinimize on\n"
            "RouteBegin \"BEGIN\"\nRouteEnd \"END\"\nWriteTo dest\n"
            "Link 2:100/2\n"
            "DefaultRoute 2:100/2 2:100/5\n"
            "DefaultRoute 2:100/90 2:100/80\n"
            "DefaultRoute 2:100/81 2:100/82\n"
            "DefaultRoute 2:100/82 2:100/81\n"
            "DefaultRoute 2:100/81 2:100/90\n");
  dir.Write("dest", kDest);
  test::ProgramResult result = RunProgramIn(dir.path(), {});
  EXPECT_EQ(result.status, 0);
  // Two cuts are needed. The first frees 2:100/90, which leads into the loop without being part of
  // it; the second breaks the loop of 81 and 82 at 81. The 6 items are 2, 5, 90, 80, 81 and 82.
  EXPECT_EQ(result.console,
            Banner() +
                "\nScanning config file...\nAdjusting routing..."
                "\nRouteLoop detected for  2:100/90. Try to route by default"
                "\nRouteLoop detected for  2:100/81. Try to route by default"
                "\nWriting routing...\nDone! Total of 1 links and 6 items.");
  // Only 2:100/5 reaches a link. The four items around the loop appear neither as routes nor in
  // the unrouted block.
  EXPECT_EQ(MaskTime(dir.Read("dest")),
            "head\nBEGIN\n"
            "; Squish routing for 2:100/1. Created by Nodeweave generator 1.28b\n"
            ";                     <time>\n"
            ";\n; *** Direct links\n;\n"
            "Send Normal  2\n"
            ";\n; *** Route\n;\n"
            "; *** Nodes\n"
            "Route Normal            2:100/2  5\n"
            "; *** Nets\n; *** Zones\n; *** Default\n" +
                kUnroutedHead + "END\ntail\n");
}

TEST(ResolutionEndToEndTest, AFullLinkTableStopsTheRunUnwritten) {
  TempDir dir;
  std::string config =
      "Address 2:100/1\nRouteType squish\nMinimize on\n"
      "RouteBegin \"BEGIN\"\nRouteEnd \"END\"\nWriteTo dest\n";
  // These 1000 links are all accepted during the scan, which ends without a message, and leave no
  // free record.
  for (int node = 1; node <= 1000; ++node) config += "Link 3:1/" + std::to_string(node) + "\n";
  // Routing 2:100/60 via the own address calls for one link more, so the table overflows during
  // resolution and not while the config is read.
  config += "DefaultRoute 2:100/1 2:100/60 2:100/61\n";
  dir.Write("weavegen.cfg", config);
  dir.Write("dest", kDest);
  test::ProgramResult result = RunProgramIn(dir.path(), {});
  EXPECT_EQ(result.status, 1);
  // Resolution stops at the first address that finds no room: the message comes once although
  // 2:100/61 would need a link too, and the writing step is never announced.
  EXPECT_EQ(result.console,
            Banner() + "\nScanning config file...\nAdjusting routing...\nToo many links.");
  // The old section must survive a failed run, down to the line "old".
  EXPECT_EQ(dir.Read("dest"), kDest);
}

}  // namespace
}  // namespace weave
