// The SBBSecho section, end to end: under each heading the links that a
// wider section covers, alone; under Nodes the points of our own addresses
// that one covers; then a [node:] section with a Route for each routed
// item, named as Synchronet names them (2:240/11, 2:241/ALL, 3:ALL, ALL).
// Nothing goes via a pattern link, a relay that is no link or one of our
// own addresses, and nothing is written for our own addresses.
#include <string>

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

const test::DialectSyntax kSbbsecho = {"sbbsecho", "SBBSecho", ';'};

const DialectInput kOwnAddresses = {
    "our own address as a link, a node routed via us, our points under a net",
    "Link 2:240/100 c\n"
    "Link 2:240/1 d\n"
    "DefaultRoute 2:240/100 2:240/60\n"
    "DefaultRoute 2:240/1 2:240/*\n",
    3, 4, "2:240/100",
    "\n 2:240/60 is routed via us, but missing in \"Link\" definitions."
    "\n 'DefaultFlavor' assumed."};

const DialectInput kPatternLinks = {
    "a node, a node inside and a zone via a net link, the world via a node link",
    "Link 2:240/1 c\n"
    "Link 2:244/* d\n"
    "DefaultRoute 2:244/* 2:245/3 3:*/* 2:244/7\n"
    "DefaultRoute 2:240/1 World\n",
    2, 6};

const DialectInput kRecordsAndShapes = {
    "two records of a link, an untidy link, a zone link, relays the world routes",
    "Link 2:240/1 c\n"
    "Link 2:240/2 d\n"
    "Link 2:240/1 hf\n"
    "Link 2:*/5 h\n"
    "Link 3:*/* d\n"
    "DefaultRoute 2:240/1 World 2:240/7\n"
    "DefaultRoute 2:240/9 2:250/1\n",
    5, 8};

const DialectInput kRelayNoLink = {
    "a node via a relay that no rule routes",
    "Link 2:240/1 c\n"
    "DefaultRoute 2:240/1 2:241/*\n"
    "DefaultRoute 2:240/7 2:250/1\n",
    1, 4};

const DialectCase kCases[] = {
    {test::kWorkedExample,
     "; *** Nodes\n"
     "[node:2:240/1]\n"
     "[node:2:240/2]\n"
     "[node:2:243/68]\n"
     "[node:2:240/100.ALL]\n"
     "[node:2:240/11]\n"
     "Route = 2:240/1\n"
     "[node:2:240/12]\n"
     "Route = 2:240/1\n"
     "[node:2:240/13]\n"
     "Route = 2:240/1\n"
     "[node:2:243/1]\n"
     "Route = 2:243/68\n"
     "; *** Nets\n"
     "[node:2:241/ALL]\n"
     "Route = 2:240/1\n"
     "[node:2:242/ALL]\n"
     "Route = 2:240/2\n"
     "; *** Zones\n"
     "[node:3:ALL]\n"
     "Route = 2:240/2\n"
     "; *** Default\n"
     "[node:ALL]\n"
     "Route = 2:240/1\n",
     ""},
    // Nothing wider is routed: every link's mail goes to it anyway.
    {test::kIdleLinks,
     "; *** Nodes\n"
     "; *** Nets\n"
     "; *** Zones\n"
     "; *** Default\n",
     ""},
    // A net link names no node to send a net of another to.
    {test::kPatternLink,
     "; *** Nodes\n"
     "; *** Nets\n"
     "; *** Zones\n"
     "; *** Default\n",
     "", "\n 2:245/All is routed via the pattern link 2:244/All, which names no node."
     "\n Left to a wider route."},
    {test::kNormalLink,
     "; *** Nodes\n"
     "; *** Nets\n"
     "[node:2:246/ALL]\n"
     "Route = 2:240/6\n"
     "; *** Zones\n"
     "; *** Default\n",
     ""},
    {test::kTwoFlavours,
     "; *** Nodes\n"
     "[node:2:240/30]\n"
     "Route = 2:240/3\n"
     "; *** Nets\n"
     "; *** Zones\n"
     "; *** Default\n",
     ""},
    // One section per node: nothing wraps.
    {test::kLongLine,
     "; *** Nodes\n"
     "[node:2:240/101]\nRoute = 2:240/1\n[node:2:240/102]\nRoute = 2:240/1\n"
     "[node:2:240/103]\nRoute = 2:240/1\n[node:2:240/104]\nRoute = 2:240/1\n"
     "[node:2:240/105]\nRoute = 2:240/1\n[node:2:240/106]\nRoute = 2:240/1\n"
     "[node:2:240/107]\nRoute = 2:240/1\n[node:2:240/108]\nRoute = 2:240/1\n"
     "[node:2:240/109]\nRoute = 2:240/1\n[node:2:240/110]\nRoute = 2:240/1\n"
     "[node:2:240/111]\nRoute = 2:240/1\n[node:2:240/112]\nRoute = 2:240/1\n"
     "[node:2:240/113]\nRoute = 2:240/1\n[node:2:240/114]\nRoute = 2:240/1\n"
     "[node:2:240/115]\nRoute = 2:240/1\n"
     "; *** Nets\n"
     "; *** Zones\n"
     "; *** Default\n",
     ""},
    {test::kUnrouted,
     "; *** Nodes\n"
     "[node:2:240/7]\n"
     "Route = 2:240/1\n"
     "; *** Nets\n"
     "; *** Zones\n"
     "; *** Default\n",
     "; >>>  2:250/1 2:250/2 2:250/3 2:250/4 2:250/5 2:250/6 2:250/7 2:250/8\n"
     "; >>>  2:250/9\n"},
    {test::kNoLinks,
     "; *** Nodes\n"
     "; *** Nets\n"
     "; *** Zones\n"
     "; *** Default\n",
     ""},
    // No section for our own address, which would stop SBBSecho; one for
    // our points, which the net would take; the node routed via us is a
    // link like the other.
    {kOwnAddresses,
     "; *** Nodes\n"
     "[node:2:240/1]\n"
     "[node:2:240/60]\n"
     "[node:2:240/100.ALL]\n"
     "; *** Nets\n"
     "[node:2:240/ALL]\n"
     "Route = 2:240/1\n"
     "; *** Zones\n"
     "; *** Default\n",
     ""},
    // What goes via the net link is left to the world, but for the nodes
    // it covers, whose mail its section alone sends to them.
    {kPatternLinks,
     "; *** Nodes\n"
     "[node:2:240/1]\n"
     "[node:2:240/100.ALL]\n"
     "; *** Nets\n"
     "[node:2:244/ALL]\n"
     "; *** Zones\n"
     "; *** Default\n"
     "[node:ALL]\n"
     "Route = 2:240/1\n",
     "", "\n 2:245/3 is routed via the pattern link 2:244/All, which names no node."
     "\n Left to a wider route."
     "\n 3:All/All is routed via the pattern link 2:244/All, which names no node."
     "\n Left to a wider route."},
    // A link address once, whatever its records; the untidy link 2:*/5 has
    // no name in Synchronet's form, and its item, tidied to the zone, is
    // routed by the world. The relays that the world routes carry nothing
    // of their own.
    {kRecordsAndShapes,
     "; *** Nodes\n"
     "[node:2:240/1]\n"
     "[node:2:240/2]\n"
     "[node:2:240/100.ALL]\n"
     "[node:2:240/7]\n"
     "Route = 2:240/1\n"
     "[node:2:240/9]\n"
     "Route = 2:240/1\n"
     "[node:2:250/1]\n"
     "Route = 2:240/1\n"
     "; *** Nets\n"
     "; *** Zones\n"
     "[node:3:ALL]\n"
     "[node:2:ALL]\n"
     "Route = 2:240/1\n"
     "; *** Default\n"
     "[node:ALL]\n"
     "Route = 2:240/1\n",
     ""},
    // A Route can name only a link: 2:250/1 is left to the default route.
    {kRelayNoLink,
     "; *** Nodes\n"
     "; *** Nets\n"
     "[node:2:241/ALL]\n"
     "Route = 2:240/1\n"
     "; *** Zones\n"
     "; *** Default\n",
     "; >>>  2:240/7\n"},
};

TEST(SbbsechoTest, WritesTheWholeSection) {
  for (const DialectCase& c : kCases) test::ExpectSection(kSbbsecho, c);
}

TEST(SbbsechoTest, RouteTypeSbbsechoIsKindTwelve) {
  const Dialect* dialect = MatchDialect("SBBSecho ; Synchronet\n");
  ASSERT_NE(dialect, nullptr);
  EXPECT_EQ(dialect->kind, 12);
  EXPECT_EQ(dialect->write, &WriteSbbsecho);
  EXPECT_STREQ(dialect->name, "SBBSecho");
  EXPECT_EQ(MatchDialect("sbbsech\n"), nullptr);
}

// Node 2:9990/10 and its second address 21:1/110: a crash uplink for the
// world, a direct hub for nodes and a net of our own, the othernet via its
// hub, which a zone link of its own covers.
const char kNodeRules[] =
    "Link 2:9990/0 cf\n"
    "Link 2:9990/20 d\n"
    "Link 21:1/100 d\n"
    "Link 21:*/* h\n"
    "DefaultRoute 2:9990/20 2:9990/21 2:9990/22 2:9994/* 2:9994/5\n"
    "DefaultRoute 21:1/100 21:1/*\n"
    "DefaultRoute 2:9990/0 World 2:9990/*\n";

TEST(SbbsechoTest, TheNodeWithAndWithoutMinimising) {
  struct {
    const char* minimize;
    const char* body;
  } const kCases[] = {
      // Our net and 2:9994/5 go the way of the world or their net.
      {"yes",
       "; *** Nodes\n"
       "[node:2:9990/0]\n"
       "[node:2:9990/20]\n"
       "[node:21:1/100]\n"
       "[node:2:9990/10.ALL]\n"
       "[node:21:1/110.ALL]\n"
       "[node:2:9990/21]\n"
       "Route = 2:9990/20\n"
       "[node:2:9990/22]\n"
       "Route = 2:9990/20\n"
       "; *** Nets\n"
       "[node:2:9994/ALL]\n"
       "Route = 2:9990/20\n"
       "[node:21:1/ALL]\n"
       "Route = 21:1/100\n"
       "; *** Zones\n"
       "[node:21:ALL]\n"
       "; *** Default\n"
       "[node:ALL]\n"
       "Route = 2:9990/0\n"},
      {"no",
       "; *** Nodes\n"
       "[node:2:9990/0]\n"
       "[node:2:9990/20]\n"
       "[node:21:1/100]\n"
       "[node:2:9990/10.ALL]\n"
       "[node:21:1/110.ALL]\n"
       "[node:2:9990/21]\n"
       "Route = 2:9990/20\n"
       "[node:2:9990/22]\n"
       "Route = 2:9990/20\n"
       "[node:2:9994/5]\n"
       "Route = 2:9990/20\n"
       "; *** Nets\n"
       "[node:2:9994/ALL]\n"
       "Route = 2:9990/20\n"
       "[node:21:1/ALL]\n"
       "Route = 21:1/100\n"
       "[node:2:9990/ALL]\n"
       "Route = 2:9990/0\n"
       "; *** Zones\n"
       "[node:21:ALL]\n"
       "; *** Default\n"
       "[node:ALL]\n"
       "Route = 2:9990/0\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string("Minimize ") + c.minimize);
    TempDir dir;
    dir.Write("weavegen.cfg", std::string("Address 2:9990/10\nAddress 21:1/110\n"
                                          "RouteType sbbsecho\nMinimize ") +
                                  c.minimize +
                                  "\nRouteBegin \"; weave begin\"\nRouteEnd \"; weave end\"\n"
                                  "WriteTo weave.ini\n" + kNodeRules);
    dir.Write("weave.ini", "; Netmail routing, included at the end of sbbsecho.ini\n"
                           "; weave begin\n[node:ALL]\nRoute = 2:9990/0\n; weave end\n"
                           "; after the section\n");
    test::ProgramResult result = RunProgramIn(dir.path(), {});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.console, test::Banner() +
                                  "\nScanning config file...\nAdjusting routing..."
                                  "\nWriting routing...\nDone! Total of 4 links and 11 items.");
    EXPECT_EQ(test::MaskTime(dir.Read("weave.ini")),
              std::string("; Netmail routing, included at the end of sbbsecho.ini\n"
                          "; weave begin\n"
                          "; SBBSecho routing for 2:9990/10. Created by Nodeweave generator "
                          "1.28b\n"
                          ";                     <time>\n"
                          ";\n") +
                  c.body +
                  ";\n; !!! Unrouted !!!\n; ----------------\n"
                  "; weave end\n; after the section\n");
  }
}

}  // namespace
}  // namespace weave
