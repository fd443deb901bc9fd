// The Xmail section, end to end: the direct links, then one VIA statement per
// routed destination, in full.
#include <gtest/gtest.h>

#include "output/dialects/dialect_cases.h"

namespace weave {
namespace {

using test::DialectCase;
using test::DialectInput;

// The ';' is the same character that opens the section headings and the unrouted lines in the
// expected text below.
const test::DialectSyntax kXmail = {"xmail", "Xmail", ';'};

const DialectInput kXmailExample = {
    "the Xmail worked example",
    "Link 2:50/10\n"
    "Link 2:50/20\n"
    "DefaultRoute 2:50/10 2:50/300 2:50/*\n"
    "DefaultRoute 2:50/20 2:*/*\n"
    "DefaultRoute 2:50/10 World\n",
    2, 6, "2:50/1"};

const DialectInput kCoveredAndUnrouted = {
    "nodes covered by their net, and a relay without a route",
    "Minimize yes\n"
    "Link 2:240/1\n"
    "DefaultRoute 2:240/1 2:240/300 2:240/* 2:240/301\n"
    "DefaultRoute 2:260/77\n",
    1, 5};

// 2:240/60 has no Link line, yet the redirect makes it a link: hence the warning, the count of 2
// and its place under Directs. The main address is an item too, the fourth, although no statement
// is written for it.
const DialectInput kOwnAddressCovered = {
    "the main address under a routed net, entered by a redirect",
    "Link 2:240/1\n"
    "DefaultRoute 2:240/1 2:240/*\n"
    "DefaultRoute > 2:240/100 2:240/60\n",
    2, 4, "2:240/100",
    "\n 2:240/60 is routed via us, but missing in \"Link\" definitions.\n 'DefaultFlavor' assumed."};

// Each row holds the input, the section text and the unrouted lines. The five headings appear even
// when nothing follows them, and a wildcard is written as All. Unlike the statements, the unrouted
// lines do wrap, once they reach 64 characters: in kUnrouted the prefix takes 6 and each entry 8,
// so seven entries give 62, the eighth brings the line to 70, and 2:250/9 starts a new one.
const DialectCase kCases[] = {
    {kXmailExample,
     "; *** Directs\n"
     "2:50/10\n"
     "2:50/20\n"
     "; *** Nodes\n"
     "2:50/300 VIA  2:50/10 /NC\n"
     "; *** Nets\n"
     "2:50/All VIA  2:50/10 /NC\n"
     "; *** Zones\n"
     "2:All/All VIA  2:50/20 /NC\n"
     "; *** Default\n"
     "World VIA  2:50/10 /NC\n",
     ""},
    {test::kWorkedExample,
     "; *** Directs\n"
     "2:240/1\n"
     "2:240/2\n"
     "2:243/68\n"
     "; *** Nodes\n"
     "2:240/11 VIA  2:240/1 /NC\n"
     "2:240/12 VIA  2:240/1 /NC\n"
     "2:240/13 VIA  2:240/1 /NC\n"
     "2:243/1 VIA  2:243/68 /NC\n"
     "; *** Nets\n"
     "2:241/All VIA  2:240/1 /NC\n"
     "2:242/All VIA  2:240/2 /NC\n"
     "; *** Zones\n"
     "3:All/All VIA  2:240/2 /NC\n"
     "; *** Default\n"
     "World VIA  2:240/1 /NC\n",
     ""},
    // A link gets no statement of its own; a net link is listed in the Nets
    // section, before that section's statements.
    {test::kIdleLinks,
     "; *** Directs\n"
     "2:240/5\n"
     "; *** Nodes\n"
     "; *** Nets\n"
     "2:244/All\n"
     "; *** Zones\n"
     "; *** Default\n",
     ""},
    {test::kPatternLink,
     "; *** Directs\n"
     "; *** Nodes\n"
     "; *** Nets\n"
     "2:244/All\n"
     "2:245/All VIA  2:244/All /NC\n"
     "; *** Zones\n"
     "; *** Default\n",
     ""},
    {test::kNormalLink,
     "; *** Directs\n"
     "2:240/6\n"
     "; *** Nodes\n"
     "; *** Nets\n"
     "2:246/All VIA  2:240/6 /NC\n"
     "; *** Zones\n"
     "; *** Default\n",
     ""},
    {test::kTwoFlavours,
     "; *** Directs\n"
     "2:240/3\n"
     "; *** Nodes\n"
     "2:240/30 VIA  2:240/3 /NC\n"
     "; *** Nets\n"
     "; *** Zones\n"
     "; *** Default\n",
     ""},
    // Nothing is ever wrapped: one statement per destination.
    {test::kLongLine,
     "; *** Directs\n"
     "2:240/1\n"
     "; *** Nodes\n"
     "2:240/101 VIA  2:240/1 /NC\n"
     "2:240/102 VIA  2:240/1 /NC\n"
     "2:240/103 VIA  2:240/1 /NC\n"
     "2:240/104 VIA  2:240/1 /NC\n"
     "2:240/105 VIA  2:240/1 /NC\n"
     "2:240/106 VIA  2:240/1 /NC\n"
     "2:240/107 VIA  2:240/1 /NC\n"
     "2:240/108 VIA  2:240/1 /NC\n"
     "2:240/109 VIA  2:240/1 /NC\n"
     "2:240/110 VIA  2:240/1 /NC\n"
     "2:240/111 VIA  2:240/1 /NC\n"
     "2:240/112 VIA  2:240/1 /NC\n"
     "2:240/113 VIA  2:240/1 /NC\n"
     "2:240/114 VIA  2:240/1 /NC\n"
     "2:240/115 VIA  2:240/1 /NC\n"
     "; *** Nets\n"
     "; *** Zones\n"
     "; *** Default\n",
     ""},
    {test::kUnrouted,
     "; *** Directs\n"
     "2:240/1\n"
     "; *** Nodes\n"
     "2:240/7 VIA  2:240/1 /NC\n"
     "; *** Nets\n"
     "; *** Zones\n"
     "; *** Default\n",
     "; >>>  2:250/1 2:250/2 2:250/3 2:250/4 2:250/5 2:250/6 2:250/7 2:250/8\n"
     "; >>>  2:250/9\n"},
    {test::kNoLinks,
     "; *** Directs\n"
     "; *** Nodes\n"
     "; *** Nets\n"
     "; *** Zones\n"
     "; *** Default\n",
     ""},
    // The covered nodes and the unrouted relay get no statement.
    {kCoveredAndUnrouted,
     "; *** Directs\n"
     "2:240/1\n"
     "; *** Nodes\n"
     "; *** Nets\n"
     "2:240/All VIA  2:240/1 /NC\n"
     "; *** Zones\n"
     "; *** Default\n",
     "; >>>  2:260/77\n"},
    // Mail for the node itself is never sent to a link.
    {kOwnAddressCovered,
     "; *** Directs\n"
     "2:240/1\n"
     "2:240/60\n"
     "; *** Nodes\n"
     "; *** Nets\n"
     "2:240/All VIA  2:240/1 /NC\n"
     "; *** Zones\n"
     "; *** Default\n",
     ""},
};

// One loop covers the whole table, so a row added to kCases is checked without a test of its own.
TEST(XmailTest, WritesTheWholeSection) {
  for (const DialectCase& c : kCases) test::ExpectSection(kXmail, c);
}

}  // namespace
}  // namespace weave
