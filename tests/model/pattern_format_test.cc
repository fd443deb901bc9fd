/*
 * Checks how addresses are written into routing lines under different format settings.
 * AppendPattern adds a blank and the pattern to a line and returns the line's new length. In list
 * form it writes only addresses whose wildcard count equals sectionLevel, and shortens them
 * against currentAddress or the main address, so the order of entries matters. Head form and
 * AddressText write the address in full.
 */
#include "model/pattern_format.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace weave {
namespace {

constexpr std::uint16_t W = kWildcard;

// The first value is set in the three dialects that write * for All, the second in the two that
// append .*, and the fourth only in kITrack, which never shortens an address.
constexpr FormatSettings kSquish = {0, 0, 0, 0, 0, 0};
constexpr FormatSettings kTMail = {1, 0, 1, 0, 0, 1};
constexpr FormatSettings kITrack = {1, 1, 0, 1, 0, 0};
constexpr FormatSettings kImbink = {1, 1, 0, 0, 0, 0};

struct FormatCase {
  NodeAddress address;
  const char* squish;
  const char* tmail;
  const char* itrack;
  const char* imbink;
};

// Main address 2:100/1, CurrentAddress 2:100/2 before each entry.
const FormatCase kFormatCases[] = {
    {{2, 100, 30}, "30", "/30", "2:100/30.*", "30.*"},
    {{2, 110, 5}, "110/5", "110/5", "2:110/5.*", "110/5.*"},
    {{3, 100, 7}, "3:7", "3:/7", "3:100/7.*", "3:7.*"},
    {{1, 110, 5}, "1:110/5", "1:110/5", "1:110/5.*", "1:110/5.*"},
    {{2, 100, W}, "100/All", "100/*", "2:100/*.*", "100/*.*"},
    {{3, 120, W}, "3:120/All", "3:120/*", "3:120/*.*", "3:120/*.*"},
    {{2, W, W}, "All/All", "*/*", "2:*/*.*", "*/*.*"},
    {{3, W, W}, "3:All/All", "3:*/*", "3:*/*.*", "3:*/*.*"},
    {{W, W, W}, "World", "*:*/*", "*:*/*.*", "*:*/*.*"},
};

// The line starts as "x" to show that the text is appended and that the returned length covers the
// whole line; substr then drops the x and keeps the leading blank.
std::string Entry(const FormatSettings& settings, const NodeAddress& address, Form form,
                  int level) {
  test::TestRun run;
  run.SetOwn({"2:100/1"});
  run->format = settings;
  run->sectionLevel = static_cast<std::uint16_t>(level);
  // Must follow SetOwn, which sets currentAddress to the main address.
  run->currentAddress = {2, 100, 2};
  std::string line = "x";
  std::uint16_t length = AppendPattern(*run, address, line, form);
  EXPECT_EQ(length, line.size());
  return line.substr(1);
}

TEST(AppendPatternTest, ListFormInFourDialects) {
  for (const FormatCase& c : kFormatCases) {
    // List form writes nothing at another level: 2:100/All needs level 1, World level 3.
    int level = WildcardCount(c.address);
    EXPECT_EQ(Entry(kSquish, c.address, Form::kList, level), std::string(" ") + c.squish);
    EXPECT_EQ(Entry(kTMail, c.address, Form::kList, level), std::string(" ") + c.tmail);
    EXPECT_EQ(Entry(kITrack, c.address, Form::kList, level), std::string(" ") + c.itrack);
    EXPECT_EQ(Entry(kImbink, c.address, Form::kList, level), std::string(" ") + c.imbink);
  }
}

TEST(PutDecimalTest, EveryNumberAsPlainDecimal) {
  // Stops at 65534, because 65535 is the wildcard and not a number to print.
  for (unsigned value = 0; value < W; ++value) {
    char text[8];
    char* end = PutDecimal(text, static_cast<std::uint16_t>(value));
    // The length comes from the returned end pointer, so no terminating zero is relied on.
    ASSERT_EQ(std::string(text, static_cast<std::size_t>(end - text)), std::to_string(value));
  }
}

TEST(AppendPatternTest, NumbersOfEveryWidthInFull) {
  for (std::uint16_t value : {0, 9, 10, 99, 100, 999, 1000, 9999, 10000, 65534}) {
    const std::string text = std::to_string(value);
    EXPECT_EQ(Entry(kSquish, {value, value, value}, Form::kHead, 0),
              " " + text + ":" + text + "/" + text);
  }
}

TEST(AppendPatternTest, HeadFormIsAlwaysFullAndWithoutSuffix) {
  for (const FormatSettings& settings : {kSquish, kTMail, kITrack, kImbink}) {
    const bool star = settings.starWildcards;
    // Level 3 does not suit an address without wildcards, yet it is written: head form ignores
    // sectionLevel.
    EXPECT_EQ(Entry(settings, {2, 100, 30}, Form::kHead, 3), " 2:100/30");
    EXPECT_EQ(Entry(settings, {2, 100, W}, Form::kHead, 0), star ? " 2:100/*" : " 2:100/All");
    EXPECT_EQ(Entry(settings, {W, W, W}, Form::kHead, 0), star ? " *:*/*" : " World");
  }
}

TEST(AppendPatternTest, AnEntryOfAnotherSectionChangesNothing) {
  test::TestRun run;
  run.SetOwn({"2:100/1"});
  run->sectionLevel = 1;
  run->currentAddress = {2, 100, 2};
  std::string line = "Route";
  EXPECT_EQ(AppendPattern(*run, {2, 100, 30}, line, Form::kList), 5);
  EXPECT_EQ(line, "Route");
  // A skipped entry must not become the address that the next one is shortened against.
  EXPECT_EQ(run->currentAddress, (NodeAddress{2, 100, 2}));
}

TEST(AppendPatternTest, EntriesAbbreviateAgainstThePreviousOrTheMainAddress) {
  test::TestRun run;
  run.SetOwn({"2:100/1"});
  auto line = [&](const FormatSettings& settings, std::initializer_list<NodeAddress> list) {
    run->format = settings;
    run->currentAddress = {2, 100, 2};
    std::string text;
    for (const NodeAddress& a : list) AppendPattern(*run, a, text, Form::kList);
    return text;
  };
  // After 110/5 Squish writes just 6, using the previous entry. TMail compares with main address
  // 2:100/1, so net 110 is repeated.
  EXPECT_EQ(line(kSquish, {{2, 100, 30}, {2, 100, 31}, {2, 110, 5}, {2, 110, 6}}),
            " 30 31 110/5 6");
  EXPECT_EQ(line(kTMail, {{3, 100, 7}, {2, 100, 30}, {2, 110, 5}, {2, 110, 6}}),
            " 3:/7 /30 110/5 110/6");
}

TEST(AddressTextTest, FullWhateverTheSettings) {
  test::TestRun run;
  run.SetOwn({"2:100/1"});
  EXPECT_EQ(AddressText(*run, {2, 100, 30}), " 2:100/30");
  EXPECT_EQ(AddressText(*run, {2, W, W}), " 2:All/All");
  // A message never moves the parser's current address.
  EXPECT_EQ(run->currentAddress, (NodeAddress{2, 100, 1}));
  run->format = kTMail;
  EXPECT_EQ(AddressText(*run, {2, 100, W}), " 2:100/*");
  // Writing in full for a message must leave the run's own setting as it was.
  EXPECT_EQ(run->format.fullAddresses, 0);
}

}  // namespace
}  // namespace weave
