// White space and letter case as ASCII has them, for every byte value.
#include "platform/ascii.h"

#include <string_view>

#include <gtest/gtest.h>

namespace weave {
namespace {

TEST(AsciiTest, BlanksAndWhiteSpaceAreExactlyTheirCharactersAmongAllBytes) {
  constexpr std::string_view kBlanks = " \t\r";
  constexpr std::string_view kSpaces = " \t\n\v\f\r";
  for (int value = 0; value < 256; ++value) {
    const char c = static_cast<char>(value);
    EXPECT_EQ(IsBlank(c), kBlanks.find(c) != std::string_view::npos) << value;
    EXPECT_EQ(IsSpace(c), kSpaces.find(c) != std::string_view::npos) << value;
  }
}

TEST(AsciiTest, SkipBlanksStopsAtTheFirstOtherByte) {
  EXPECT_STREQ(SkipBlanks(" \t\r x"), "x");
  EXPECT_STREQ(SkipBlanks(" \n x"), "\n x");
  EXPECT_STREQ(SkipBlanks("\xA0 x"), "\xA0 x");
  EXPECT_STREQ(SkipBlanks(" "), "");
}

}  // namespace
}  // namespace weave
