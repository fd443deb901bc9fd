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
// appears in the send block of the Nets section only. A long Route line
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
    {test::kPatternLink,
     std::string(kOpening) + kRoute +
         "; *** Nodes\n"
         "; *** Nets\n"
         "Send Crash   244/All\n"
         "Route Crash             2:244/All  245/All\n"
         "; *** Zones\n"
         "; *** Default\n",
     ""},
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
         "Route Direct            2:244/All  245/All\n"
         "; *** Zones\n"
         "Route Direct            2:244/All  3:All/All\n"
         "; *** Default\n",
     ""},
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
};

TEST(SquishTest, WritesTheWholeSection) {
  for (const DialectCase& c : kCases) test::ExpectSection(kSquish, c);
}

}  // namespace
}  // namespace weave
