// The Unimail section, end to end: a Route statement per link and section,
// naming the link and then the link itself and its destinations in full with
// ".*", and from the Nets section on Send statements for the pattern links.
#include <gtest/gtest.h>

#include "output/dialects/dialect_cases.h"

namespace weave {
namespace {

using test::DialectCase;
using test::DialectInput;

// The route type in the first string is the keyword the RouteType line takes. The semicolon is the
// comment sign that opens the section headings and the unrouted lines expected below.
const test::DialectSyntax kUnimail = {"unimail", "Unimail", ';'};

// Unlike the Squish section there is no block of direct links between the opening and the
// sections. The cases wrap this in std::string because two character arrays cannot be joined with
// +.
const char kOpening[] = ";\n; *** Route\n;\n";

const DialectInput kPatternFlavours = {
    "a Normal net link and a zone link with Crash and Hold",
    "Link 2:245/* n\n"
    "Link 3:*/* ch\n",
    2, 2};

// The link and its two targets fall into three different sections, so one link gets three Route
// statements. Only the one in Nets, where the link itself belongs, starts with the link's own
// entry. The link and the two targets make 3 items.
const DialectInput kNodeViaNetLink = {
    "a net link with a node and a zone routed through it",
    "Link 2:244/* c\n"
    "DefaultRoute 2:244/* 2:245/3 3:*/*\n",
    1, 3};

// Eight links are needed to see a Send line continue. The label takes 12 columns and each address
// 7 plus a space, so six addresses end at column 59 and the seventh at 67. That is past 64, so the
// eighth starts a new line with the label repeated.
const DialectInput kLongSendLine = {
    "eight Crash net links",
    "Link 2:301/* c\nLink 2:302/* c\nLink 2:303/* c\nLink 2:304/* c\n"
    "Link 2:305/* c\nLink 2:306/* c\nLink 2:307/* c\nLink 2:308/* c\n",
    8, 8};

// Each entry holds the input, the expected section and the expected unrouted lines. Within a
// section the Send statements come before the Route statements. A node link has a Route statement
// in Nodes even with nothing routed through it, as 2:240/2 in the worked example, because its own
// entry is listed there; in later sections it appears only if it has destinations. The ".*"
// endings also lengthen the unrouted list: six entries bring its first line to 66 columns, where
// the shorter Squish form holds eight.
const DialectCase kCases[] = {
    {test::kWorkedExample,
     std::string(kOpening) +
         "; *** Nodes\n"
         "RouteCrash  2:240/1 2:240/1.* 2:240/11.* 2:240/12.* 2:240/13.*\n"
         "RouteDirect 2:240/2 2:240/2.*\n"
         "RouteHold   2:243/68 2:243/68.* 2:243/1.*\n"
         "; *** Nets\n"
         "RouteCrash  2:240/1 2:241/*.*\n"
         "RouteDirect 2:240/2 2:242/*.*\n"
         "; *** Zones\n"
         "RouteDirect 2:240/2 3:*/*.*\n"
         "; *** Default\n"
         "RouteCrash  2:240/1 *:*/*.*\n",
     ""},
    // Ordinary links are sent by no statement; the net link is, in the
    // section of its wildcard count.
    {test::kIdleLinks,
     std::string(kOpening) +
         "; *** Nodes\n"
         "RouteHold   2:240/5 2:240/5.*\n"
         "; *** Nets\n"
         "SendCrash   2:244/*\n"
         "RouteCrash  2:244/* 2:244/*.*\n"
         "; *** Zones\n"
         "; *** Default\n",
     ""},
    {test::kPatternLink,
     std::string(kOpening) +
         "; *** Nodes\n"
         "; *** Nets\n"
         "SendCrash   2:244/*\n"
         "RouteCrash  2:244/* 2:244/*.* 2:245/*.*\n"
         "; *** Zones\n"
         "; *** Default\n",
     ""},
    {test::kNormalLink,
     std::string(kOpening) +
         "; *** Nodes\n"
         "RouteNormal 2:240/6 2:240/6.*\n"
         "; *** Nets\n"
         "RouteNormal 2:240/6 2:246/*.*\n"
         "; *** Zones\n"
         "; *** Default\n",
     ""},
    {test::kTwoFlavours,
     std::string(kOpening) +
         "; *** Nodes\n"
         "RouteCrash  2:240/3 2:240/3.* 2:240/30.*\n"
         "; *** Nets\n"
         "; *** Zones\n"
         "; *** Default\n",
     ""},
    // The line that reaches 64 keeps its entry; the link's own entry is not
    // repeated on the continuations.
    {test::kLongLine,
     std::string(kOpening) +
         "; *** Nodes\n"
         "RouteDirect 2:240/1 2:240/1.* 2:240/101.* 2:240/102.* 2:240/103.*\n"
         "RouteDirect 2:240/1 2:240/104.* 2:240/105.* 2:240/106.* 2:240/107.*\n"
         "RouteDirect 2:240/1 2:240/108.* 2:240/109.* 2:240/110.* 2:240/111.*\n"
         "RouteDirect 2:240/1 2:240/112.* 2:240/113.* 2:240/114.* 2:240/115.*\n"
         "; *** Nets\n"
         "; *** Zones\n"
         "; *** Default\n",
     ""},
    {test::kUnrouted,
     std::string(kOpening) +
         "; *** Nodes\n"
         "RouteCrash  2:240/1 2:240/1.* 2:240/7.*\n"
         "; *** Nets\n"
         "; *** Zones\n"
         "; *** Default\n",
     "; >>>  2:250/1.* 2:250/2.* 2:250/3.* 2:250/4.* 2:250/5.* 2:250/6.*\n"
     "; >>>  2:250/7.* 2:250/8.* 2:250/9.*\n"},
    {test::kNoLinks,
     std::string(kOpening) +
         "; *** Nodes\n"
         "; *** Nets\n"
         "; *** Zones\n"
         "; *** Default\n",
     ""},
    // A link with two flavours is sent under both; its Route statement takes
    // Crash.
    {kPatternFlavours,
     std::string(kOpening) +
         "; *** Nodes\n"
         "; *** Nets\n"
         "SendNormal  2:245/*\n"
         "RouteNormal 2:245/* 2:245/*.*\n"
         "; *** Zones\n"
         "SendCrash   3:*/*\n"
         "SendHold    3:*/*\n"
         "RouteCrash  3:*/* 3:*/*.*\n"
         "; *** Default\n",
     ""},
    {kNodeViaNetLink,
     std::string(kOpening) +
         "; *** Nodes\n"
         "RouteCrash  2:244/* 2:245/3.*\n"
         "; *** Nets\n"
         "SendCrash   2:244/*\n"
         "RouteCrash  2:244/* 2:244/*.*\n"
         "; *** Zones\n"
         "RouteCrash  2:244/* 3:*/*.*\n"
         "; *** Default\n",
     ""},
    {kLongSendLine,
     std::string(kOpening) +
         "; *** Nodes\n"
         "; *** Nets\n"
         "SendCrash   2:301/* 2:302/* 2:303/* 2:304/* 2:305/* 2:306/* 2:307/*\n"
         "SendCrash   2:308/*\n"
         "RouteCrash  2:301/* 2:301/*.*\n"
         "RouteCrash  2:302/* 2:302/*.*\n"
         "RouteCrash  2:303/* 2:303/*.*\n"
         "RouteCrash  2:304/* 2:304/*.*\n"
         "RouteCrash  2:305/* 2:305/*.*\n"
         "RouteCrash  2:306/* 2:306/*.*\n"
         "RouteCrash  2:307/* 2:307/*.*\n"
         "RouteCrash  2:308/* 2:308/*.*\n"
         "; *** Zones\n"
         "; *** Default\n",
     ""},
};

// The whole table runs as one test, so a change to the wrap limit or the label width shows up in
// several entries at once: the long line, the unrouted list and the long Send line.
TEST(UnimailTest, WritesTheWholeSection) {
  // A fatal assertion inside the helper would leave only that call, so the remaining cases still
  // run.
  for (const DialectCase& c : kCases) test::ExpectSection(kUnimail, c);
}

}  // namespace
}  // namespace weave
