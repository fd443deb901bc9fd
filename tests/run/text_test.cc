// Messages filled in: what a formatted print writes, however long.
#include "run/text.h"

#include <string>

#include <gtest/gtest.h>

namespace weave {
namespace {

TEST(FormatTest, WritesWhatAFormattedPrintWritesAtAnyLength) {
  // Around the length that is formatted in one pass, and far past it.
  for (std::size_t length : {0u, 1u, 254u, 255u, 256u, 257u, 1000u}) {
    const std::string word(length, 'x');
    EXPECT_EQ(Format("%s", word.c_str()), word) << length;
    EXPECT_EQ(Format("<%s>%d", word.c_str(), 42), "<" + word + ">42") << length;
  }
  EXPECT_EQ(Format("%c *** %s\n", ';', "Route"), "; *** Route\n");
}

TEST(FillInTest, PutsTheTextInPlaceOfTheFirstConversion) {
  EXPECT_EQ(FillIn("\nRe-routing for %s.", "2:5020/1"), "\nRe-routing for 2:5020/1.");
  EXPECT_EQ(FillIn("no conversion", "x"), "no conversion");
  EXPECT_EQ(FillIn("%s", ""), "");
}

}  // namespace
}  // namespace weave
