#include "output/writer_frame.h"

#include <gtest/gtest.h>

#include "model/route_table.h"
#include "sources/link_lines.h"
#include "support/test_support.h"

namespace weave {
namespace {

// A run whose output file collects the section, with links and routes
// entered as the configuration would enter them.
class WriterFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    run_.SetOwn({"2:100/1"});
    run_->splice.output.Open(run_->files->OpenHeld(dir_.File("out")));
  }

  std::string Output() {
    EXPECT_TRUE(run_->splice.output.Commit());
    run_->splice.output.Release();
    return dir_.Read("out");
  }

  std::uint16_t Link(const char* text) {
    EXPECT_TRUE(HandleLink(*run_, text));
    return FindRouteItem(*run_, run_->links[run_->links.count() - 1].address);
  }

  test::TempDir dir_;
  test::TestRun run_;
};

TEST_F(WriterFrameTest, ALineIsWrittenWhenAnEntryBringsItToSixtyFour) {
  std::uint16_t link = Link("2:100/2 c");
  // "Route " and ten entries " 2:100/1NN" of ten characters reach 106; six
  // reach 66, five only 56: the sixth entry stays on the first line.
  for (std::uint16_t node = 101; node <= 110; ++node) RouteVia(*run_, link, {2, 100, node});
  run_->format = {0, 0, 0, 1, 0, 0};
  run_->linePrefix = "Route ";
  WriteLinkLine(*run_, 0, false);
  EXPECT_EQ(Output(),
            "Route  2:100/101 2:100/102 2:100/103 2:100/104 2:100/105 2:100/106\n"
            "Route  2:100/107 2:100/108 2:100/109 2:100/110\n");
}

TEST_F(WriterFrameTest, ExactlySixtyFourWrapsAndSixtyThreeDoesNot) {
  std::uint16_t link = Link("2:100/2 c");
  RouteVia(*run_, link, {2, 100, 3});
  RouteVia(*run_, link, {2, 100, 4});
  run_->format = {0, 0, 0, 1, 0, 0};
  // Each entry (" 2:100/3") is 8 characters long.
  for (std::size_t width : {56u, 55u}) {
    run_->linePrefix = std::string(width, 'p');
    WriteLinkLine(*run_, 0, false);
  }
  std::string p56(56, 'p'), p55(55, 'p');
  // 56 + 8 = 64: written at once, the second entry starts a new line.
  // 55 + 8 = 63: the second entry joins it and the line ends at 71.
  EXPECT_EQ(Output(), p56 + " 2:100/3\n" + p56 + " 2:100/4\n" + p55 + " 2:100/3 2:100/4\n");
}

TEST_F(WriterFrameTest, TheWrapRestartsTheAbbreviationAtTheLink) {
  std::uint16_t link = Link("2:100/2 c");
  for (std::uint16_t node = 101; node <= 115; ++node) RouteVia(*run_, link, {2, 100, node});
  run_->format = {0, 0, 0, 0, 0, 0};
  run_->linePrefix = std::string(40, '-');
  run_->currentAddress = {2, 100, 2};
  WriteLinkLine(*run_, 0, false);
  std::string prefix(40, '-');
  EXPECT_EQ(Output(), prefix + " 101 102 103 104 105 106\n" + prefix +
                          " 107 108 109 110 111 112\n" + prefix + " 113 114 115\n");
}

TEST_F(WriterFrameTest, PendingViaEndsEveryWrappedLine) {
  std::uint16_t link = Link("2:240/1 df");
  run_->ownAddresses = OwnAddressTable();
  run_->ownAddresses.Add({2, 240, 100});
  for (std::uint16_t node = 101; node <= 115; ++node) RouteVia(*run_, link, {2, 240, node});
  run_->format = {1, 0, 1, 0, 0, 1};
  run_->linePrefix = "Mail  ";
  run_->pendingVia = {2, 240, 1};
  WriteLinkLine(*run_, 0, false);
  EXPECT_EQ(Output(),
            "Mail   /101 /102 /103 /104 /105 /106 /107 /108 /109 /110 /111 /112 2:240/1\n"
            "Mail   /113 /114 /115\n");
}

TEST_F(WriterFrameTest, FlavourLinesListLinksByMask) {
  Link("2:100/2 c");
  Link("2:100/3 ch");
  Link("2:101/4 h");
  Link("2:100/* c");
  WriteFlavourLines(*run_, 0x02, 0x02, "Crash ");
  WriteFlavourLines(*run_, 0x04, 0x04, "Hold ");
  WriteFlavourLines(*run_, 0x01, 0x01, "Direct ");
  run_->sectionLevel = 1;
  WriteFlavourLines(*run_, 0x02, 0x02, "Crash ");
  EXPECT_EQ(Output(), "Crash  2 3\nHold  3 101/4\nCrash  100/All\n");
}

TEST_F(WriterFrameTest, FlavourRowsFromTheWalkListsAsRowByRow) {
  // Links in two rows at once, links of another level, a NoArc link and a
  // row long enough to wrap: the rows written with the lists worked out
  // come out as each row written by itself over all the links.
  Link("2:100/2 c");
  Link("2:100/3 ch");
  Link("2:101/4 h");
  Link("2:100/* c");
  Link("2:100/5 ca");
  Link("2:100/6 n");
  for (std::uint16_t node = 10; node < 30; ++node) {
    Link(("2:102/" + std::to_string(node) + " c").c_str());
  }
  Link("2:*/* hc");
  static constexpr FlavourRow kRows[] = {
      {"Send Crash  ", 0x42, 0x02},
      {"Send Hold   ", 0x44, 0x04},
      {"Send Normal ", 0x50, 0x10},
      {"Send Crash  NoArc ", 0x42, 0x42},
  };
  run_->format = {0, 0, 0, 0, 0, 0};
  std::string expected;
  for (std::uint16_t level = 0; level <= 3; ++level) {
    run_->sectionLevel = level;
    PrepareWalkLists(*run_, true);
    WriteFlavourRows(*run_, kRows);
    EndWalkLists(*run_);
    for (const FlavourRow& row : kRows) WriteFlavourLines(*run_, row.mask, row.value, row.label);
  }
  const std::string once =
      "Send Crash   2 3 102/10 11 12 13 14 15 16 17 18 19 20 21 22 23 24\n"
      "Send Crash   102/25 26 27 28 29\n"
      "Send Hold    3 101/4\n"
      "Send Normal  6\n"
      "Send Crash  NoArc  5\n";
  const std::string nets = "Send Crash   100/All\n";
  const std::string zones = "Send Crash   All/All\nSend Hold    All/All\n";
  EXPECT_EQ(Output(), once + once + nets + nets + zones + zones);
}

TEST_F(WriterFrameTest, PickFlavourWordByPriority) {
  LinkRecord link;
  for (auto [flags, word] : {std::pair<std::uint16_t, const char*>{0x06, "Crash "},
                             {0x05, "Direct"}, {0x14, "Hold  "}, {0x10, "Normal"},
                             {0x60, "Normal"}}) {
    link.flags = flags;
    EXPECT_STREQ(PickFlavourWord(link, kFlavourWords), word);
  }
  link.flags = 0x10;
  EXPECT_STREQ(PickFlavourWord(link, kFlavourShort), "     ");
  EXPECT_STREQ(PickFlavourWord(link, kFlavourShortNorm), "Norm ");
}

TEST_F(WriterFrameTest, TheUnroutedListHoldsUnroutedRelaysOnly) {
  std::uint16_t link = Link("2:100/2 c");
  AddVia(*run_, {2, 100, 50});                      // listed
  AddVia(*run_, {2, 100, kWildcard});               // a pattern: not listed
  AddVia(*run_, {2, 100, 1});                       // our own: not listed
  RouteVia(*run_, AddVia(*run_, {2, 100, 51}), {2, 100, 60});  // listed
  RouteVia(*run_, link, {2, 100, 52});              // routed: not listed
  Link("2:100/3");
  for (std::uint16_t node = 200; node < 206; ++node) AddVia(*run_, {2, 101, node});
  run_->format = {1, 1, 0, 0, 0, 0};
  WriteUnroutedList(*run_);
  EXPECT_EQ(Output(),
            ";\n; !!! Unrouted !!!\n; ----------------\n"
            "; >>>  2:100/50.* 2:100/51.* 2:101/200.* 2:101/201.* 2:101/202.*\n"
            "; >>>  2:101/203.* 2:101/204.* 2:101/205.*\n");
}

TEST(TimeTextTest, TheFixedTwentyFourCharacterForm) {
  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_EQ(TimeText(876484800), "Fri Oct 10 12:00:00 1997\n");
  EXPECT_EQ(TimeText(0), "Thu Jan  1 00:00:00 1970\n");
}

}  // namespace
}  // namespace weave
