/*
 * Checks how text becomes a NodeAddress and how the table of own addresses fills and is searched.
 * ParseAddress moves both the caller's cursor and the run's currentAddress, so a read starts where
 * the last one ended, and a bare node number takes its zone and net from the address before it.
 */
#include "model/node_address.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace weave {
namespace {

constexpr std::uint16_t W = kWildcard;

struct ParseCase {
  const char* text;
  // Each part keeps the low 16 bits of its number: 70000 gives 70000 - 65536 = 4464, and 65535 is
  // the wildcard itself.
  NodeAddress result;
  NodeAddress currentAfter;
  // Leading blanks are passed, but the blank that ends the address is not: " \t20\r\n" stops at 4.
  int cursorAt;  // where the cursor must stand afterwards
};

// CurrentAddress and the main address are 2:450/10 before each text.
const ParseCase kParseCases[] = {
    {"20", {2, 450, 20}, {2, 450, 20}, 2},
    {"451/1", {2, 451, 1}, {2, 451, 1}, 5},
    {"3:633/260", {3, 633, 260}, {3, 633, 260}, 9},
    {"/20", {2, 0, 20}, {2, 0, 20}, 3},
    {":450/20", {0, 450, 20}, {0, 450, 20}, 7},
    {"2:450/20.1 x", {2, 450, 20}, {2, 450, 20}, 10},
    {"*", {2, 450, W}, {2, 450, W}, 1},
    {"all", {2, 450, W}, {2, 450, W}, 3},
    {"451/*", {2, 451, W}, {2, 451, W}, 5},
    {"All/All", {2, W, W}, {2, W, W}, 7},
    {"*:*/*", {W, W, W}, {W, W, W}, 5},
    {"ALL:All/all", {W, W, W}, {W, W, W}, 11},
    {"2:All/5", {2, W, 5}, {2, W, 5}, 7},
    {"world", {W, W, W}, {2, 450, 10}, 5},
    {"WoRlDwide", {W, W, W}, {2, 450, 10}, 5},
    {"65535", {2, 450, W}, {2, 450, W}, 5},
    {"65536", {2, 450, 0}, {2, 450, 0}, 5},
    {"70000", {2, 450, 4464}, {2, 450, 4464}, 5},
    {"4294967297", {2, 450, 1}, {2, 450, 1}, 10},
    {"18446744073709617153:0065537/99999999999999999998",
     {1, 1, 65534}, {1, 1, 65534}, 49},
    {"abc", {2, 450, 0}, {2, 450, 0}, 3},
    {"\n", {2, 450, 0}, {2, 450, 0}, 0},
    {"", {2, 450, 0}, {2, 450, 0}, 0},
    {"2 :450/10", {2, 450, 2}, {2, 450, 2}, 1},
    {"2: 450/ 10", {2, 450, 10}, {2, 450, 10}, 10},
    {"1:2:450/10", {2, 450, 10}, {2, 450, 10}, 10},
    {" \t20\r\n", {2, 450, 20}, {2, 450, 20}, 4},
    {"2:450/20@fidonet\tx", {2, 450, 20}, {2, 450, 20}, 16},
    {"2:450/20;comment", {2, 450, 20}, {2, 450, 20}, 16},
};

TEST(ParseAddressTest, EdgeCases) {
  for (const ParseCase& c : kParseCases) {
    test::TestRun run;
    run.SetOwn({"2:450/10"});
    const char* cursor = c.text;
    NodeAddress result = ParseAddress(*run, cursor);
    EXPECT_EQ(result, c.result) << '"' << c.text << '"';
    EXPECT_EQ(run->currentAddress, c.currentAfter) << '"' << c.text << '"';
    EXPECT_EQ(cursor - c.text, c.cursorAt) << '"' << c.text << '"';
  }
}

TEST(ParseAddressTest, SuccessiveReadsCompleteFromThePreviousAddress) {
  test::TestRun run;
  run.SetOwn({"2:450/10"});
  const char* cursor = "450/20 21 22";
  EXPECT_EQ(ParseAddress(*run, cursor), (NodeAddress{2, 450, 20}));
  EXPECT_EQ(ParseAddress(*run, cursor), (NodeAddress{2, 450, 21}));
  EXPECT_EQ(ParseAddress(*run, cursor), (NodeAddress{2, 450, 22}));
}

TEST(ParseAddressTest, WorldResetsTheCurrentAddressToTheMainAddress) {
  test::TestRun run;
  run.SetOwn({"2:450/10"});
  // Moved off the main address, so that 20 would read as 3:633/20 if world did not reset it.
  run->currentAddress = {3, 633, 260};
  const char* cursor = "world 20";
  EXPECT_EQ(ParseAddress(*run, cursor), kWorld);
  EXPECT_EQ(ParseAddress(*run, cursor), (NodeAddress{2, 450, 20}));
}

TEST(OwnAddressTableTest, HoldsFiftyAddressesAndFindsEachOfThem) {
  OwnAddressTable table;
  EXPECT_EQ(table.Main(), (NodeAddress{0, 0, 0}));
  for (std::uint16_t i = 1; i <= OwnAddressTable::kCapacity; ++i) {
    EXPECT_TRUE(table.Add({2, 450, i}));
  }
  // The table is full at 50: Add returns false, and Main is still the first address added.
  EXPECT_FALSE(table.Add({2, 450, 51}));
  EXPECT_EQ(table.count(), 50);
  EXPECT_EQ(table.Main(), (NodeAddress{2, 450, 1}));
  EXPECT_TRUE(table.IsOwnAddress({2, 450, 50}));
  EXPECT_FALSE(table.IsOwnAddress({2, 450, 51}));
  // Lookup is exact, so a wildcard does not match the own addresses it covers.
  EXPECT_FALSE(table.IsOwnAddress({2, 450, kWildcard}));
}

}  // namespace
}  // namespace weave
