/*
 * Feeds link and default-flavour lines to their handlers and checks what they leave in the run's
 * tables. Letters on a line become flag bits, from which PickFlavour chooses one flavour. A link
 * line also puts its address among the routes as a root item. Each case or test starts a fresh
 * run, since both tables and the default setting accumulate from line to line.
 */
#include "sources/link_lines.h"

#include <gtest/gtest.h>

#include "model/route_table.h"
#include "support/test_support.h"

namespace weave {
namespace {

TEST(LinkTest, FlavourLetters) {
  struct Case {
    // Letters set bits in either case until a semicolon or newline; unknown characters are
    // skipped. " Crash" gives c 0x02, a 0x40 and h 0x04, so 0x46. With no known letter the flags
    // are 0x10.
    const char* rest;  // what follows "Link 2:450/20"
    std::uint16_t flags;
    // When several bits are set, crash wins over direct, direct over hold, and hold over normal.
    Flavour flavour;
  } const kCases[] = {
      {"", 0x10, Flavour::kNormal},          {"\n", 0x10, Flavour::kNormal},
      {" c", 0x02, Flavour::kCrash},         {" ca", 0x42, Flavour::kCrash},
      {" hf", 0x24, Flavour::kHold},         {" Crash", 0x46, Flavour::kCrash},
      {" hold", 0x05, Flavour::kDirect},     {" ; hold", 0x10, Flavour::kNormal},
      {" D\n h", 0x01, Flavour::kDirect},    {" n", 0x10, Flavour::kNormal},
      {" cn", 0x12, Flavour::kCrash},        {" xyz 123", 0x10, Flavour::kNormal},
      {" DCHNFA", 0x77, Flavour::kCrash},    {" \xc4\xe8h\xff", 0x04, Flavour::kHold},
  };
  for (const Case& c : kCases) {
    test::TestRun run;
    run.SetOwn({"2:450/10"});
    std::string argument = std::string("2:450/20") + c.rest;
    ASSERT_TRUE(HandleLink(*run, argument.c_str()));
    ASSERT_EQ(run->links.count(), 1);
    EXPECT_EQ(run->links[0].flags, c.flags) << '"' << c.rest << '"';
    EXPECT_EQ(PickFlavour(run->links[0].flags), c.flavour) << '"' << c.rest << '"';
    EXPECT_EQ(run->links[0].address, (NodeAddress{2, 450, 20}));
  }
}

TEST(LinkTest, EachLineAddsARecordButOneRootItem) {
  test::TestRun run;
  run.SetOwn({"2:450/10"});
  run->currentAddress = {2, 450, 10};
  // Completed from the address read last, whatever line that was.
  ASSERT_TRUE(HandleLink(*run, "21\n"));
  // The same address again gets its own link record but reuses the root item, hence three links
  // and two routes below.
  ASSERT_TRUE(HandleLink(*run, "2:450/21 c\n"));
  ASSERT_TRUE(HandleLink(*run, "22\n"));
  ASSERT_EQ(run->links.count(), 3);
  EXPECT_EQ(run->links[0].address, (NodeAddress{2, 450, 21}));
  EXPECT_EQ(run->links[2].address, (NodeAddress{2, 450, 22}));
  ASSERT_EQ(run->routes.count(), 2);
  EXPECT_EQ(run->routes[0].target, (NodeAddress{2, 450, 21}));
  EXPECT_EQ(run->routes[0].via, kNoItem);
  EXPECT_EQ(run->routes[0].viaOnly, 0);
  EXPECT_TRUE(run.console().empty());
}

TEST(DefaultFlavorTest, AddsToHold) {
  struct Case {
    std::vector<const char*> lines;
    // The setting starts at 0x04 and keeps earlier bits: "c" then "a" gives 0x04 | 0x02 | 0x40 =
    // 0x46.
    std::uint16_t setting;
    Flavour flavour;
  } const kCases[] = {
      {{}, 0x04, Flavour::kHold},          {{"c\n"}, 0x06, Flavour::kCrash},
      {{"d\n"}, 0x05, Flavour::kDirect},   {{"n\n"}, 0x14, Flavour::kHold},
      {{"c\n", "a\n"}, 0x46, Flavour::kCrash},
  };
  for (const Case& c : kCases) {
    test::TestRun run;
    for (const char* line : c.lines) ASSERT_TRUE(HandleDefaultFlavor(*run, line));
    EXPECT_EQ(run->defaultFlavorSetting, c.setting);
    EXPECT_EQ(PickFlavour(run->defaultFlavorSetting), c.flavour);
  }
}

TEST(LinkTest, AFullTableRefusesTheLine) {
  test::TestRun run;
  run.SetOwn({"2:450/10"});
  run->configPath = "weavegen.cfg";
  for (int i = 1; i <= LinkTable::kCapacity; ++i) {
    std::string argument = "2:450/" + std::to_string(i);
    ASSERT_TRUE(HandleLink(*run, argument.c_str()));
  }
  run->configLineNumber = 1001;
  EXPECT_FALSE(HandleLink(*run, "2:451/1"));
  EXPECT_EQ(run.console(), "\nweavegen.cfg 1001: Too many links.");
  EXPECT_EQ(run->links.count(), 1000);
  // The refused address was new, so an unchanged count shows that no root item was left behind
  // without a link.
  EXPECT_EQ(run->routes.count(), 1000);
}

}  // namespace
}  // namespace weave
