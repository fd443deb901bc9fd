// The Squish section, end to end: the Send block by flavour and NoArc, then
// one Route line per link and section.
#include <gtest/gtest.h>

#include "output/dialects/dialect_cases.h"

namespace weave {
namespace {

using test::DialectCase;

const test::DialectSyntax kSquish = {"squish", "Squish", ';'};

const char kOpening[] = "; *** Direct links\n;\n";
const char kRoute[] = ";\n; *** Route\n;\n";

// A link with nothing routed through it is sent to but has no Route line;
// Crash with Normal is listed under both and routes as Crash. A net link
// appears in the send block of the Nets section only, and has no Route
// line for what is routed via it. A long Route line
// wraps at 64 and the continuation repeats the whole prefix, abbreviated
// against the link again, here in another net.
const test::DialectInput kSendAndWrap = {
    "idle, Crash-and-Normal and net links, a wrap into another net",
    "Link 2:240/5 cn\n"
    "Link 2:244/* d\n"
    "Link 2:240/1 c\n"
    "DefaultRoute 2:244/* 2:245/* 3:*/*\n"
    "DefaultRoute 2:240/1 2:250/101 102 103 104 105 106 107 108 109 110 "
    "111 112 113 114 115\n",
    3, 20};

// A zone link is a link to every node of its zone: what is routed via it
// and inside the zone gets Send lines of its flavour in the sections of its
// own wildcard count, so that the net line of another link does not take
// 2:244/5 before the zone's Send line does. Zone 3 has no node to go to.
const test::DialectInput kViaZoneLink = {
    "nodes, a net and another zone via a zone link, nets of that zone via a node link",
    "Link 2:*/* c\n"
    "Link 2:240/1 h\n"
    "DefaultRoute 2:*/* 2:244/5 2:245/* 3:*/* 2:246/7\n"
    "DefaultRoute 2:240/1 2:244/* 2:246/*\n",
    2, 8};

// A NoArc link of each flavour goes to the NoArc send lines; NoArc alone is
// a Normal link.
const test::DialectInput kNoArcLinks = {
    "NoArc links of every flavour",
    "Link 2:240/1 ca\n"
    "Link 2:240/2 da\n"
    "Link 2:240/3 ha\n"
    "Link 2:240/4 n\n"
    "Link 2:240/5 a\n",
    5, 5};

// Squish hands the normal-flavoured mail of a link on to the next Route
// line that covers its address: uncompressed mail (NoArc) to any such line,
// a bundle to one with the File word.
std::string HandedOn(const char* address) {
  return std::string("\n ") + address +
         " is a Normal link, but Squish hands its mail on to a later Route line.\n Give the "
         "link a flavour.";
}

// Only the NoArc Normal link is named: the other Normal link's bundle stays,
// as the line of zone 2 takes no files; the flavoured NoArc links and the
// Normal link of another zone are not named.
const test::DialectInput kNormalNoArc = {
    "Normal links behind a Route line without files",
    "Link 2:240/1 c\n"
    "Link 2:240/5\n"
    "Link 2:240/6 a\n"
    "Link 2:240/7 da\n"
    "Link 2:240/8 ha\n"
    "Link 2:240/9 ca\n"
    "Link 3:1/1 a\n"
    "DefaultRoute 2:240/1 2:*/*\n"
    "DefaultRoute 2:240/6 60\n",
    7, 9};

// Behind the net line with files both Normal links of net 240 are named;
// behind the world line without files the NoArc links, the net link too,
// but not 2:241/5.
const test::DialectInput kNormalFiles = {
    "Normal links behind Route lines with and without files",
    "Link 2:240/1 cf\n"
    "Link 2:240/2 d\n"
    "Link 2:240/5\n"
    "Link 2:240/6 a\n"
    "Link 2:241/5\n"
    "Link 2:241/6 a\n"
    "Link 2:242/* a\n"
    "Link 2:240/7 h\n"
    "DefaultRoute 2:240/1 2:240/*\n"
    "DefaultRoute 2:240/2 World\n",
    8, 10};

const DialectCase kCases[] = {
    {test::kWorkedExample,
     std::string(kOpening) +
         "Send Crash   1\n"
         "Send Direct  2\n"
         "Send Hold   NoArc  243/68\n" +
         kRoute +
         "; *** Nodes\n"
         "Route Crash  file       2:240/1  11 12 13\n"
         "Route Hold        NoArc 2:243/68  1\n"
         "; *** Nets\n"
         "Route Crash  file       2:240/1  241/All\n"
         "Route Direct            2:240/2  242/All\n"
         "; *** Zones\n"
         "Route Direct            2:240/2  3:All/All\n"
         "; *** Default\n"
         "Route Crash  file       2:240/1  World\n",
     ""},
    {test::kIdleLinks,
     std::string(kOpening) + "Send Hold    5\n" + kRoute +
         "; *** Nodes\n"
         "; *** Nets\n"
         "Send Crash   244/All\n"
         "; *** Zones\n"
         "; *** Default\n",
     ""},
    // Squish would fill the wildcard of a Route line's target with our own
    // node number: the net link has its Send line only, and what goes via
    // it is left to wider lines.
    {test::kPatternLink,
     std::string(kOpening) + kRoute +
         "; *** Nodes\n"
         "; *** Nets\n"
         "Send Crash   244/All\n"
         "; *** Zones\n"
         "; *** Default\n",
     "",
     "\n 2:245/All is routed via the pattern link 2:244/All, which names no node."
     "\n Left to a wider route."},
    {test::kNormalLink,
     std::string(kOpening) + "Send Normal  6\n" + kRoute +
         "; *** Nodes\n"
         "; *** Nets\n"
         "Route Normal            2:240/6  246/All\n"
         "; *** Zones\n"
         "; *** Default\n",
     ""},
    // Listed under both flavours; the Route line takes Crash.
    {test::kTwoFlavours,
     std::string(kOpening) +
         "Send Crash  NoArc  3\n"
         "Send Direct NoArc  3\n" +
         kRoute +
         "; *** Nodes\n"
         "Route Crash       NoArc 2:240/3  30\n"
         "; *** Nets\n"
         "; *** Zones\n"
         "; *** Default\n",
     ""},
    {kViaZoneLink,
     std::string(kOpening) + "Send Hold    1\n" + kRoute +
         "; *** Nodes\n"
         "Send Crash   244/5 246/7\n"
         "; *** Nets\n"
         "Send Crash   245/All\n"
         "Route Hold              2:240/1  244/All 246/All\n"
         "; *** Zones\n"
         "Send Crash   All/All\n"
         "; *** Default\n",
     "",
     "\n 3:All/All is routed via the pattern link 2:All/All, which names no node."
     "\n Left to a wider route."},
    {test::kLongLine,
     std::string(kOpening) + "Send Direct  1\n" + kRoute +
         "; *** Nodes\n"
         "Route Direct file       2:240/1  101 102 103 104 105 106 107 108\n"
         "Route Direct file       2:240/1  109 110 111 112 113 114 115\n"
         "; *** Nets\n"
         "; *** Zones\n"
         "; *** Default\n",
     ""},
    {test::kUnrouted,
     std::string(kOpening) + "Send Crash   1\n" + kRoute +
         "; *** Nodes\n"
         "Route Crash             2:240/1  7\n"
         "; *** Nets\n"
         "; *** Zones\n"
         "; *** Default\n",
     "; >>>  2:250/1 2:250/2 2:250/3 2:250/4 2:250/5 2:250/6 2:250/7 2:250/8\n"
     "; >>>  2:250/9\n"},
    {test::kNoLinks,
     std::string(kOpening) + kRoute +
         "; *** Nodes\n"
         "; *** Nets\n"
         "; *** Zones\n"
         "; *** Default\n",
     ""},
    {kSendAndWrap,
     std::string(kOpening) +
         "Send Crash   5 1\n"
         "Send Normal  5\n" +
         kRoute +
         "; *** Nodes\n"
         "Route Crash             2:240/1  250/101 102 103 104 105 106 107\n"
         "Route Crash             2:240/1  250/108 109 110 111 112 113 114\n"
         "Route Crash             2:240/1  250/115\n"
         "; *** Nets\n"
         "Send Direct  244/All\n"
         "; *** Zones\n"
         "; *** Default\n",
     "",
     "\n 2:245/All is routed via the pattern link 2:244/All, which names no node."
     "\n Left to a wider route."
     "\n 3:All/All is routed via the pattern link 2:244/All, which names no node."
     "\n Left to a wider route."},
    {kNoArcLinks,
     std::string(kOpening) +
         "Send Normal  4\n"
         "Send Crash  NoArc  1\n"
         "Send Direct NoArc  2\n"
         "Send Hold   NoArc  3\n"
         "Send Normal NoArc  5\n" +
         kRoute +
         "; *** Nodes\n; *** Nets\n; *** Zones\n; *** Default\n",
     ""},
    {kNormalNoArc,
     std::string(kOpening) +
         "Send Crash   1\n"
         "Send Normal  5\n"
         "Send Crash  NoArc  9\n"
         "Send Direct NoArc  7\n"
         "Send Hold   NoArc  8\n"
         "Send Normal NoArc  6 3:1/1\n" +
         kRoute +
         "; *** Nodes\n"
         "Route Normal      NoArc 2:240/6  60\n"
         "; *** Nets\n"
         "; *** Zones\n"
         "Route Crash             2:240/1  All/All\n"
         "; *** Default\n",
     "", HandedOn("2:240/6")},
    {kNormalFiles,
     std::string(kOpening) +
         "Send Crash   1\n"
         "Send Direct  2\n"
         "Send Hold    7\n"
         "Send Normal  5 241/5\n"
         "Send Normal NoArc  6 241/6\n" +
         kRoute +
         "; *** Nodes\n"
         "; *** Nets\n"
         "Send Normal NoArc  242/All\n"
         "Route Crash  file       2:240/1  240/All\n"
         "; *** Zones\n"
         "; *** Default\n"
         "Route Direct            2:240/2  World\n",
     "", HandedOn("2:240/5") + HandedOn("2:240/6") + HandedOn("2:241/6") + HandedOn("2:242/All")},
};

TEST(SquishTest, WritesTheWholeSection) {
  for (const DialectCase& c : kCases) test::ExpectSection(kSquish, c);
}

// Other mail processors keep normal mail where it was routed: no dialect
// but Squish names a Normal link.
TEST(SquishTest, OnlySquishNamesNormalLinks) {
  for (const char* routeType : {"itrack", "tmail", "tmailn", "bpack", "imbink", "xmail",
                                "ifmail", "bip", "unimail", "crashmail", "hpt"}) {
    SCOPED_TRACE(routeType);
    test::TempDir dir;
    dir.Write("weavegen.cfg", std::string("Address 2:240/100\nRouteType ") + routeType +
                                  "\nMinimize no\nRouteBegin \"; begin weave\"\n"
                                  "RouteEnd \"; end weave\"\nWriteTo dest\n" +
                                  kNormalFiles.rules);
    dir.Write("dest", "; begin weave\n; end weave\n");
    test::ProgramResult result = test::RunProgramIn(dir.path(), {});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.console, test::Banner() +
                                  "\nScanning config file...\nAdjusting routing..."
                                  "\nWriting routing...\nDone! Total of 8 links and 10 items.");
  }
}

}  // namespace
}  // namespace weave
