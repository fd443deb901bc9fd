// The iTrack section, end to end: one line per link and section, the link
// listing itself, every address in full with ".*".
#include <gtest/gtest.h>

#include "output/dialects/dialect_cases.h"

namespace weave {
namespace {

using test::DialectCase;

const test::DialectSyntax kITrack = {"itrack", "iTrack", ';'};

const DialectCase kCases[] = {
    {test::kWorkedExample,
     "; *** Nodes\n"
     "Crash 2:240/1   2:240/1.* 2:240/11.* 2:240/12.* 2:240/13.*\n"
     "Dir   2:240/2   2:240/2.*\n"
     "Hold  2:243/68   2:243/68.* 2:243/1.*\n"
     "; *** Nets\n"
     "Crash 2:240/1   2:241/*.*\n"
     "Dir   2:240/2   2:242/*.*\n"
     "; *** Zones\n"
     "Dir   2:240/2   3:*/*.*\n"
     "; *** Default\n"
     "Crash 2:240/1   *:*/*.*\n",
     ""},
    // Each link still lists itself, in the section of its wildcard count.
    {test::kIdleLinks,
     "; *** Nodes\n"
     "Hold  2:240/5   2:240/5.*\n"
     "; *** Nets\n"
     "Crash 2:244/*   2:244/*.*\n"
     "; *** Zones\n"
     "; *** Default\n",
     ""},
    {test::kPatternLink,
     "; *** Nodes\n"
     "; *** Nets\n"
     "Crash 2:244/*   2:244/*.* 2:245/*.*\n"
     "; *** Zones\n"
     "; *** Default\n",
     ""},
    // Normal is five blanks.
    {test::kNormalLink,
     "; *** Nodes\n"
     "      2:240/6   2:240/6.*\n"
     "; *** Nets\n"
     "      2:240/6   2:246/*.*\n"
     "; *** Zones\n"
     "; *** Default\n",
     ""},
    {test::kTwoFlavours,
     "; *** Nodes\n"
     "Crash 2:240/3   2:240/3.* 2:240/30.*\n"
     "; *** Nets\n"
     "; *** Zones\n"
     "; *** Default\n",
     ""},
    // The line that reaches 64 keeps its entry; the link's own entry is not
    // repeated on the continuations.
    {test::kLongLine,
     "; *** Nodes\n"
     "Dir   2:240/1   2:240/1.* 2:240/101.* 2:240/102.* 2:240/103.* 2:240/104.*\n"
     "Dir   2:240/1   2:240/105.* 2:240/106.* 2:240/107.* 2:240/108.* 2:240/109.*\n"
     "Dir   2:240/1   2:240/110.* 2:240/111.* 2:240/112.* 2:240/113.* 2:240/114.*\n"
     "Dir   2:240/1   2:240/115.*\n"
     "; *** Nets\n"
     "; *** Zones\n"
     "; *** Default\n",
     ""},
    {test::kUnrouted,
     "; *** Nodes\n"
     "Crash 2:240/1   2:240/1.* 2:240/7.*\n"
     "; *** Nets\n"
     "; *** Zones\n"
     "; *** Default\n",
     "; >>>  2:250/1.* 2:250/2.* 2:250/3.* 2:250/4.* 2:250/5.* 2:250/6.*\n"
     "; >>>  2:250/7.* 2:250/8.* 2:250/9.*\n"},
    {test::kNoLinks,
     "; *** Nodes\n"
     "; *** Nets\n"
     "; *** Zones\n"
     "; *** Default\n",
     ""},
};

TEST(ITrackTest, WritesTheWholeSection) {
  for (const DialectCase& c : kCases) test::ExpectSection(kITrack, c);
}

}  // namespace
}  // namespace weave
