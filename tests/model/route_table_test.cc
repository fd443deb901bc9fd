/*
 * Checks the table that records through which item each address is routed. AddVia and RouteVia
 * both enter an address that is not there yet, and a route is stored as the index of another item,
 * not as an address. The console shows when a route was replaced, so the tests compare its whole
 * text, silence included.
 */
#include "model/route_table.h"

#include <gtest/gtest.h>

#include "sources/link_lines.h"
#include "support/test_support.h"

namespace weave {
namespace {

class RouteTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    run_.SetOwn({"2:450/10"});
    // A failed ASSERT here keeps the test body from running with link1_ or link2_ still kNoItem.
    ASSERT_TRUE(HandleLink(*run_, "2:450/1 c"));
    ASSERT_TRUE(HandleLink(*run_, "2:450/2 d"));
    link1_ = FindRouteItem(*run_, {2, 450, 1});
    link2_ = FindRouteItem(*run_, {2, 450, 2});
  }
  test::TestRun run_;
  std::uint16_t link1_ = kNoItem;
  std::uint16_t link2_ = kNoItem;
};

TEST_F(RouteTableTest, AddViaEntersAnUnroutedRelayOnce) {
  std::uint16_t relay = AddVia(*run_, {2, 450, 7});
  // The two links hold items 0 and 1, so the first new address becomes item 2.
  EXPECT_EQ(relay, 2);
  EXPECT_EQ(run_->routes[relay].via, kNoItem);
  EXPECT_EQ(run_->routes[relay].viaOnly, 1);
  RouteVia(*run_, link1_, {2, 451, 5});
  // An item that a rule has routed keeps its route.
  EXPECT_EQ(AddVia(*run_, {2, 451, 5}), 3);
  EXPECT_EQ(run_->routes[3].via, link1_);
  EXPECT_EQ(run_->routes[3].viaOnly, 0);
  EXPECT_EQ(AddVia(*run_, {2, 450, 7}), relay);
  EXPECT_EQ(run_->routes.count(), 4);
}

TEST_F(RouteTableTest, TheLastRouteWinsWithAMessageOnlyForARealChange) {
  RouteVia(*run_, link1_, {2, 100, 30});
  RouteVia(*run_, link1_, {2, 100, 30});
  EXPECT_EQ(run_.console(), "");
  RouteVia(*run_, link2_, {2, 100, 30});
  EXPECT_EQ(run_.console(), "\nRe-routing for  2:100/30.");
  std::uint16_t item = FindRouteItem(*run_, {2, 100, 30});
  EXPECT_EQ(run_->routes[item].via, link2_);
}

TEST_F(RouteTableTest, ReRoutingNoticesHoldTheWholeAddressOfEveryShape) {
  const struct {
    NodeAddress target;
    const char* notice;
  } kCases[] = {
      {{65534, 65533, 65532}, "\nRe-routing for  65534:65533/65532."},
      {{2, 450, kWildcard}, "\nRe-routing for  2:450/All."},
      {{2, kWildcard, kWildcard}, "\nRe-routing for  2:All/All."},
      {kWorld, "\nRe-routing for  World."},
  };
  // The console text accumulates over the cases, so the final comparison also proves that each
  // target's first route printed nothing.
  std::string expected;
  for (const auto& c : kCases) {
    RouteVia(*run_, link1_, c.target);
    RouteVia(*run_, link2_, c.target);
    expected += c.notice;
    // Written as every other message writes the address.
    EXPECT_EQ(c.notice, "\nRe-routing for " + AddressText(*run_, c.target) + ".");
  }
  EXPECT_EQ(run_.console(), expected);
}

TEST_F(RouteTableTest, AnUnroutedItemTakesItsFirstRouteSilently) {
  std::uint16_t relay = AddVia(*run_, {2, 450, 7});
  RouteVia(*run_, link1_, {2, 450, 7});
  EXPECT_EQ(run_->routes[relay].via, link1_);
  // Getting a route clears viaOnly, which AddVia had set to 1.
  EXPECT_EQ(run_->routes[relay].viaOnly, 0);
  // A link's own item too; only the second change is reported.
  RouteVia(*run_, relay, {2, 450, 2});
  EXPECT_EQ(run_.console(), "");
  RouteVia(*run_, link1_, {2, 450, 2});
  EXPECT_EQ(run_.console(), "\nRe-routing for  2:450/2.");
}

TEST_F(RouteTableTest, OwnAddressesAndRoutesViaThemselvesAreIgnored) {
  RouteVia(*run_, link1_, {2, 450, 10});
  RouteVia(*run_, link1_, {2, 450, 1});
  // AddVia returns kNoItem when the table is full, and RouteVia must then enter nothing.
  RouteVia(*run_, kNoItem, {2, 450, 99});
  EXPECT_EQ(run_->routes.count(), 2);
  EXPECT_EQ(run_->routes[link1_].via, kNoItem);
  EXPECT_EQ(FindRouteItem(*run_, {2, 450, 10}), kNoItem);
}

TEST_F(RouteTableTest, LookupsAreExact) {
  RouteVia(*run_, link1_, {2, 450, kWildcard});
  EXPECT_EQ(FindRouteItem(*run_, {2, 450, 5}), kNoItem);
  // The pattern is an item of its own, but 2:450/5 above does not find it.
  EXPECT_EQ(FindRouteItem(*run_, {2, 450, kWildcard}), 2);
  EXPECT_TRUE(IsLink(*run_, {2, 450, 2}));
  EXPECT_FALSE(IsLink(*run_, {2, 450, kWildcard}));
  EXPECT_TRUE(IsLinkItem(*run_, link2_));
  EXPECT_FALSE(IsLinkItem(*run_, 2));
}

TEST(RouteTableCapacityTest, AFullTableAddsNothingAndRemembersIt) {
  test::TestRun run;
  run.SetOwn({"2:450/10"});
  std::uint16_t relay = AddVia(*run, {2, 450, 1});
  // The relay is item 0, so 3:1/i lands in item i, which the checks on last rely on.
  for (std::uint16_t i = 1; run->routes.count() < RouteTable::kCapacity; ++i) {
    RouteVia(*run, relay, {3, 1, i});
  }
  EXPECT_FALSE(run->routes.TakeOverflow());
  RouteVia(*run, relay, {4, 1, 1});
  EXPECT_EQ(AddVia(*run, {4, 1, 2}), kNoItem);
  EXPECT_EQ(run->routes.count(), RouteTable::kCapacity);
  // Both refused entries share one flag, and reading it clears it.
  EXPECT_TRUE(run->routes.TakeOverflow());
  EXPECT_FALSE(run->routes.TakeOverflow());
  // The items it holds are still found and routed.
  EXPECT_EQ(AddVia(*run, {2, 450, 1}), relay);
  const std::uint16_t last = RouteTable::kCapacity - 1;
  EXPECT_EQ(AddVia(*run, {3, 1, last}), last);
  // Changing the route of an item already held needs no free place, so it works in a full table
  // and sets no overflow.
  RouteVia(*run, last, {3, 1, 7});
  EXPECT_EQ(run->routes[FindRouteItem(*run, {3, 1, 7})].via, last);
  EXPECT_EQ(run.console(), "\nRe-routing for  3:1/7.");
  EXPECT_FALSE(run->routes.TakeOverflow());
}

}  // namespace
}  // namespace weave
