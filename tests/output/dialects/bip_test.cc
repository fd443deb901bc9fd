// The BiP section, end to end: sections from Default to Nodes, a Route
// statement per link and section and a File statement for links with files,
// each naming the link and then the link itself and its destinations,
// abbreviated against the main address.
#include <gtest/gtest.h>

#include "output/dialects/dialect_cases.h"

namespace weave {
namespace {

using test::DialectCase;
using test::DialectInput;

const test::DialectSyntax kBiP = {"bip", "BiP", ';'};

const DialectInput kOtherZones = {
    "a Normal link with files and links of another zone, nothing routed "
    "through them",
    "Link 2:240/5 f\n"
    "Link 3:240/7 d\n"
    "Link 3:633/1 h\n",
    3, 3};

const DialectInput kZonesViaNetLink = {
    "a net link with a node, its own zone and another zone routed through it",
    "Link 2:244/* c\n"
    "DefaultRoute 2:244/* 2:245/3 2:*/* 3:*/*\n",
    1, 4};

const DialectInput kLongLineOtherNet = {
    "fifteen nodes via a Hold link of another net",
    "Link 2:243/68 h\n"
    "DefaultRoute 2:243/68 101 102 103 104 105 106 107 108 109 110 111 112 113 114 115\n",
    1, 16};

const DialectCase kCases[] = {
    {test::kWorkedExample,
     "; *** Default\n"
     "RouteCrash 2:240/1   *:*/*.*\n"
     "FileCrash 2:240/1   *:*/*.*\n"
     "; *** Zones\n"
     "RouteDir   2:240/2   3:*/*.*\n"
     "; *** Nets\n"
     "RouteCrash 2:240/1   241/*.*\n"
     "FileCrash 2:240/1   241/*.*\n"
     "RouteDir   2:240/2   242/*.*\n"
     "; *** Nodes\n"
     "RouteCrash 2:240/1   1.* 11.* 12.* 13.*\n"
     "FileCrash 2:240/1   1.* 11.* 12.* 13.*\n"
     "RouteDir   2:240/2   2.*\n"
     "RouteHold  2:243/68   243/68.* 243/1.*\n",
     ""},
    // Each link still lists itself, in the section of its wildcard count.
    {test::kIdleLinks,
     "; *** Default\n"
     "; *** Zones\n"
     "; *** Nets\n"
     "RouteCrash 2:244/*   244/*.*\n"
     "; *** Nodes\n"
     "RouteHold  2:240/5   5.*\n",
     ""},
    {test::kPatternLink,
     "; *** Default\n"
     "; *** Zones\n"
     "; *** Nets\n"
     "RouteCrash 2:244/*   244/*.* 245/*.*\n"
     "; *** Nodes\n",
     ""},
    {test::kNormalLink,
     "; *** Default\n"
     "; *** Zones\n"
     "; *** Nets\n"
     "RouteNorm  2:240/6   246/*.*\n"
     "; *** Nodes\n"
     "RouteNorm  2:240/6   6.*\n",
     ""},
    {test::kTwoFlavours,
     "; *** Default\n"
     "; *** Zones\n"
     "; *** Nets\n"
     "; *** Nodes\n"
     "RouteCrash 2:240/3   3.* 30.*\n",
     ""},
    // The line that reaches 64 keeps its entry; an empty continuation is not
    // written.
    {test::kLongLine,
     "; *** Default\n"
     "; *** Zones\n"
     "; *** Nets\n"
     "; *** Nodes\n"
     "RouteDir   2:240/1   1.* 101.* 102.* 103.* 104.* 105.* 106.* 107.*\n"
     "RouteDir   2:240/1   108.* 109.* 110.* 111.* 112.* 113.* 114.* 115.*\n"
     "FileDir   2:240/1   1.* 101.* 102.* 103.* 104.* 105.* 106.* 107.*\n"
     "FileDir   2:240/1   108.* 109.* 110.* 111.* 112.* 113.* 114.* 115.*\n",
     ""},
    {test::kUnrouted,
     "; *** Default\n"
     "; *** Zones\n"
     "; *** Nets\n"
     "; *** Nodes\n"
     "RouteCrash 2:240/1   1.* 7.*\n",
     "; >>>  2:250/1.* 2:250/2.* 2:250/3.* 2:250/4.* 2:250/5.* 2:250/6.*\n"
     "; >>>  2:250/7.* 2:250/8.* 2:250/9.*\n"},
    {test::kNoLinks,
     "; *** Default\n"
     "; *** Zones\n"
     "; *** Nets\n"
     "; *** Nodes\n",
     ""},
    // Another zone keeps its zone, and its net only when it differs.
    {kOtherZones,
     "; *** Default\n"
     "; *** Zones\n"
     "; *** Nets\n"
     "; *** Nodes\n"
     "RouteNorm  2:240/5   5.*\n"
     "FileNorm  2:240/5   5.*\n"
     "RouteDir   3:240/7   3:7.*\n"
     "RouteHold  3:633/1   3:633/1.*\n",
     ""},
    // The main address's own zone is */*.*.
    {kZonesViaNetLink,
     "; *** Default\n"
     "; *** Zones\n"
     "RouteCrash 2:244/*   */*.* 3:*/*.*\n"
     "; *** Nets\n"
     "RouteCrash 2:244/*   244/*.*\n"
     "; *** Nodes\n"
     "RouteCrash 2:244/*   245/3.*\n",
     ""},
    // The first entry after a wrap is abbreviated against the link, the
    // others against the main address.
    {kLongLineOtherNet,
     "; *** Default\n"
     "; *** Zones\n"
     "; *** Nets\n"
     "; *** Nodes\n"
     "RouteHold  2:243/68   243/68.* 243/101.* 243/102.* 243/103.* 243/104.*\n"
     "RouteHold  2:243/68   105.* 243/106.* 243/107.* 243/108.* 243/109.*\n"
     "RouteHold  2:243/68   110.* 243/111.* 243/112.* 243/113.* 243/114.*\n"
     "RouteHold  2:243/68   115.*\n",
     ""},
};

TEST(BiPTest, WritesTheWholeSection) {
  for (const DialectCase& c : kCases) test::ExpectSection(kBiP, c);
}

}  // namespace
}  // namespace weave
