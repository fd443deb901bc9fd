// The BPack section, end to end: the links declared by flavour and NoArc,
// then one Route line per link and section, every address in full.
#include <gtest/gtest.h>

#include "output/dialects/dialect_cases.h"

namespace weave {
namespace {

using test::DialectCase;

const test::DialectSyntax kBPack = {"bpack", "BPack", ';'};

const DialectCase kCases[] = {
    {test::kWorkedExample,
     "; *** Direct links\n"
     "Direct crash   2:240/1\n"
     "Direct direct  2:240/2\n"
     "Direct hold    2:243/68\n"
     "NoArcSend      2:243/68\n"
     "; *** Nodes\n"
     "Route Crash  2:240/1  2:240/11 2:240/12 2:240/13\n"
     "Route Hold   2:243/68  2:243/1\n"
     "; *** Nets\n"
     "Route Crash  2:240/1  2:241/*\n"
     "Route Direct 2:240/2  2:242/*\n"
     "; *** Zones\n"
     "Route Direct 2:240/2  3:*/*\n"
     "; *** Default\n"
     "Route Crash  2:240/1  *:*/*\n",
     ""},
    // No Route line for an idle link; the net link is declared in the Nets
    // section only.
    {test::kIdleLinks,
     "; *** Direct links\n"
     "Direct hold    2:240/5\n"
     "; *** Nodes\n"
     "; *** Nets\n"
     "Direct crash   2:244/*\n"
     "; *** Zones\n"
     "; *** Default\n",
     ""},
    {test::kPatternLink,
     "; *** Direct links\n"
     "; *** Nodes\n"
     "; *** Nets\n"
     "Direct crash   2:244/*\n"
     "Route Crash  2:244/*  2:245/*\n"
     "; *** Zones\n"
     "; *** Default\n",
     ""},
    {test::kNormalLink,
     "; *** Direct links\n"
     "Direct         2:240/6\n"
     "; *** Nodes\n"
     "; *** Nets\n"
     "Route Normal 2:240/6  2:246/*\n"
     "; *** Zones\n"
     "; *** Default\n",
     ""},
    // Listed under both flavours and under NoArcSend; the Route line takes
    // Crash.
    {test::kTwoFlavours,
     "; *** Direct links\n"
     "Direct crash   2:240/3\n"
     "Direct direct  2:240/3\n"
     "NoArcSend      2:240/3\n"
     "; *** Nodes\n"
     "Route Crash  2:240/3  2:240/30\n"
     "; *** Nets\n"
     "; *** Zones\n"
     "; *** Default\n",
     ""},
    {test::kLongLine,
     "; *** Direct links\n"
     "Direct direct  2:240/1\n"
     "; *** Nodes\n"
     "Route Direct 2:240/1  2:240/101 2:240/102 2:240/103 2:240/104 2:240/105\n"
     "Route Direct 2:240/1  2:240/106 2:240/107 2:240/108 2:240/109 2:240/110\n"
     "Route Direct 2:240/1  2:240/111 2:240/112 2:240/113 2:240/114 2:240/115\n"
     "; *** Nets\n"
     "; *** Zones\n"
     "; *** Default\n",
     ""},
    {test::kUnrouted,
     "; *** Direct links\n"
     "Direct crash   2:240/1\n"
     "; *** Nodes\n"
     "Route Crash  2:240/1  2:240/7\n"
     "; *** Nets\n"
     "; *** Zones\n"
     "; *** Default\n",
     "; >>>  2:250/1 2:250/2 2:250/3 2:250/4 2:250/5 2:250/6 2:250/7 2:250/8\n"
     "; >>>  2:250/9\n"},
    {test::kNoLinks,
     "; *** Direct links\n"
     "; *** Nodes\n"
     "; *** Nets\n"
     "; *** Zones\n"
     "; *** Default\n",
     ""},
};

TEST(BPackTest, WritesTheWholeSection) {
  for (const DialectCase& c : kCases) test::ExpectSection(kBPack, c);
}

}  // namespace
}  // namespace weave
