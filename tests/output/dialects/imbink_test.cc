// The Imbink section, end to end: '#' comments, the FSENDTO and Compress
// ZIP lists, then one Static line per link and section that lists the link
// itself, abbreviated, with ".*".
#include <gtest/gtest.h>

#include "output/dialects/dialect_cases.h"

namespace weave {
namespace {

using test::DialectCase;

const test::DialectSyntax kImbink = {"imbink", "Imbink", '#'};

const DialectCase kCases[] = {
    {test::kWorkedExample,
     "FSENDTO  1.*\n"
     "Compress ZIP  1.* 2.*\n"
     "# *** Nodes\n"
     "Static Crash  2:240/1   1.* 11.* 12.* 13.*\n"
     "Static Direct 2:240/2   2.*\n"
     "Static Hold   2:243/68   68.* 1.*\n"
     "# *** Nets\n"
     "Static Crash  2:240/1   241/*.*\n"
     "Static Direct 2:240/2   242/*.*\n"
     "# *** Zones\n"
     "Static Direct 2:240/2   3:*/*.*\n"
     "# *** Default\n"
     "Static Crash  2:240/1   *:*/*.*\n",
     ""},
    // A net link is in neither list; it lists itself in the Nets section.
    {test::kIdleLinks,
     "Compress ZIP  5.*\n"
     "# *** Nodes\n"
     "Static Hold   2:240/5   5.*\n"
     "# *** Nets\n"
     "Static Crash  2:244/*   244/*.*\n"
     "# *** Zones\n"
     "# *** Default\n",
     ""},
    {test::kPatternLink,
     "# *** Nodes\n"
     "# *** Nets\n"
     "Static Crash  2:244/*   244/*.* 245/*.*\n"
     "# *** Zones\n"
     "# *** Default\n",
     ""},
    {test::kNormalLink,
     "Compress ZIP  6.*\n"
     "# *** Nodes\n"
     "Static Normal 2:240/6   6.*\n"
     "# *** Nets\n"
     "Static Normal 2:240/6   246/*.*\n"
     "# *** Zones\n"
     "# *** Default\n",
     ""},
    // NoArc: no Compress ZIP line.
    {test::kTwoFlavours,
     "# *** Nodes\n"
     "Static Crash  2:240/3   3.* 30.*\n"
     "# *** Nets\n"
     "# *** Zones\n"
     "# *** Default\n",
     ""},
    // The continuations abbreviate against the link again and do not repeat
    // its own entry.
    {test::kLongLine,
     "FSENDTO  1.*\n"
     "Compress ZIP  1.*\n"
     "# *** Nodes\n"
     "Static Direct 2:240/1   1.* 101.* 102.* 103.* 104.* 105.* 106.* 107.*\n"
     "Static Direct 2:240/1   108.* 109.* 110.* 111.* 112.* 113.* 114.*\n"
     "Static Direct 2:240/1   115.*\n"
     "# *** Nets\n"
     "# *** Zones\n"
     "# *** Default\n",
     ""},
    {test::kUnrouted,
     "Compress ZIP  1.*\n"
     "# *** Nodes\n"
     "Static Crash  2:240/1   1.* 7.*\n"
     "# *** Nets\n"
     "# *** Zones\n"
     "# *** Default\n",
     "# >>>  2:250/1.* 2:250/2.* 2:250/3.* 2:250/4.* 2:250/5.* 2:250/6.*\n"
     "# >>>  2:250/7.* 2:250/8.* 2:250/9.*\n"},
    {test::kNoLinks,
     "# *** Nodes\n"
     "# *** Nets\n"
     "# *** Zones\n"
     "# *** Default\n",
     ""},
};

TEST(ImbinkTest, WritesTheWholeSection) {
  for (const DialectCase& c : kCases) test::ExpectSection(kImbink, c);
}

}  // namespace
}  // namespace weave
