// Minimisation: items that their most specific cover already routes the
// same way are marked Covered.
#include "resolve/minimise_tree.h"

#include <gtest/gtest.h>

#include "model/link_table.h"
#include "resolve/resolve_routing.h"
#include "sources/link_lines.h"
#include "sources/route_rules.h"
#include "support/route_dump.h"
#include "support/test_support.h"

namespace weave {
namespace {

using test::DumpRoutes;

constexpr std::uint16_t W = kWildcard;

TEST(ComparePatternsTest, OrdersByZoneNetNodeWithTheWildcardLast) {
  // Ascending order; each is less than every one after it.
  const NodeAddress kOrder[] = {{1, W, W},   {2, 100, 5}, {2, 100, W}, {2, 101, W},
                                {2, W, 5},   {2, W, W},   {3, 1, W},   {W, 100, W},
                                {W, W, 7},   {W, W, W}};
  const std::size_t n = std::size(kOrder);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) {
      // The other two fields of a and b differ on purpose: for i == j the result must still be 0,
      // so anything but the target that leaked into the comparison would show here.
      RouteItem a{0, 0, kOrder[i]};
      RouteItem b{kNoItem, 1, kOrder[j]};
      // The exact values -1, 0 and 1 are checked, although a sort such as the one in the cover
      // search test needs only the sign.
      int expected = i < j ? -1 : (i > j ? 1 : 0);
      EXPECT_EQ(ComparePatterns(a, b), expected)
          << test::PlainAddress(kOrder[i]) << " vs " << test::PlainAddress(kOrder[j]);
    }
  }
}

struct MinimiseCase {
  const char* name;
  std::vector<const char*> rules;
  std::string routes;  // the whole table after resolution and minimisation
};

// Main address 2:100/1, links 2:100/2, 2:100/3 and 2:100/4.
const std::string kLinks = "2:100/2 root\n2:100/3 root\n2:100/4 root\n";

const MinimiseCase kMinimiseCases[] = {
    {"nodes under their net pattern via the same link",
     {"2:100/2 2:100/* 2:100/5 2:100/6"},
     kLinks + "2:100/* via 2:100/2\n2:100/5 covered\n2:100/6 covered\n"},
    {"an exception to the pattern stays",
     {"2:100/2 2:100/* 2:100/5", "2:100/3 2:100/6"},
     kLinks + "2:100/* via 2:100/2\n2:100/5 covered\n2:100/6 via 2:100/3\n"},
    {"only the most specific cover counts",
     {"2:100/3 2:100/*", "2:100/2 2:*/* 2:100/5"},
     kLinks + "2:100/* via 2:100/3\n2:*/* via 2:100/2\n2:100/5 via 2:100/2\n"},
    {"the world covers; nothing covers the world",
     {"2:100/2 World 2:100/5 3:*/*"},
     kLinks + "*:*/* via 2:100/2\n2:100/5 covered\n3:*/* covered\n"},
    {"a covered pattern still decides for the items below it",
     {"2:100/2 2:100/* 2:*/* 2:100/5"},
     kLinks + "2:100/* covered\n2:*/* via 2:100/2\n2:100/5 covered\n"},
    {"links are never covered", {"2:100/2 2:100/* 2:100/4"},
     "2:100/2 root\n2:100/3 root\n2:100/4 via 2:100/2\n2:100/* via 2:100/2\n"},
    {"a root pattern covers with another route", {"2:100/* 2:100/5"},
     kLinks + "2:100/* root relay\n2:100/5 via 2:100/*\n"},
    {"no pattern, nothing covered", {"2:100/2 2:100/5 2:101/6"},
     kLinks + "2:100/5 via 2:100/2\n2:101/6 via 2:100/2\n"},
    {"an untidy pattern covers as the pattern it became",
     {"2:100/2 2:*/9 2:100/5"},
     kLinks + "2:*/* via 2:100/2\n2:100/5 covered\n"},
    {"of two equal patterns the first in table order is the cover",
     {"2:100/3 2:*/7", "2:100/2 2:*/* 2:5/5"},
     kLinks + "2:*/* via 2:100/3\n2:*/* via 2:100/2\n2:5/5 via 2:100/2\n"},
};

TEST(MinimiseTreeTest, Cases) {
  for (const MinimiseCase& c : kMinimiseCases) {
    // Both settings must give the same table.
    for (std::uint16_t setting : {1, 2}) {
      test::TestRun run;
      run.SetOwn({"2:100/1"});
      // Each link also puts its root item into the route table, before any rule is read, which is
      // why the expected tables start with these three in this order.
      for (const char* link : {"2:100/2\n", "2:100/3\n", "2:100/4\n"}) HandleLink(*run, link);
      for (const char* rule : c.rules) HandleRuleLine(*run, rule);
      run->minimizeSetting = setting;
      ASSERT_TRUE(ResolveRouting(*run)) << c.name;
      MinimiseTree(*run);
      EXPECT_EQ(DumpRoutes(*run), c.routes) << c.name << ", Minimize " << setting;
      EXPECT_EQ(run.console(), "") << c.name;
    }
  }
}

TEST(MinimiseTreeTest, OffChangesNothing) {
  test::TestRun run;
  run.SetOwn({"2:100/1"});
  HandleLink(*run, "2:100/2\n");
  HandleRuleLine(*run, "2:100/2 World 2:100/* 2:100/5");
  run->minimizeSetting = 0;
  ASSERT_TRUE(ResolveRouting(*run));
  MinimiseTree(*run);
  EXPECT_EQ(DumpRoutes(*run),
            "2:100/2 root\n*:*/* via 2:100/2\n2:100/* via 2:100/2\n2:100/5 via 2:100/2\n");
}

TEST(MinimiseTreeTest, APatternLinkCoversNothing) {
  // Mail for the net link's pattern goes to that link, not the way its own
  // item is routed; a node of that net routed via 2:100/2 must stay.
  test::TestRun run;
  run.SetOwn({"2:100/1"});
  HandleLink(*run, "2:100/2\n");
  HandleLink(*run, "2:101/* c\n");
  HandleRuleLine(*run, "2:100/2 2:101/* 2:101/5 2:102/* 2:102/5");
  run->minimizeSetting = 1;
  ASSERT_TRUE(ResolveRouting(*run));
  MinimiseTree(*run);
  EXPECT_EQ(DumpRoutes(*run),
            "2:100/2 root\n2:101/* via 2:100/2\n2:101/5 via 2:100/2\n"
            "2:102/* via 2:100/2\n2:102/5 covered\n");
}

TEST(MinimiseTreeTest, EveryPatternOfAFullTableIsConsidered) {
  // More patterns than any smaller working table would hold: the cover of
  // the last node is the last pattern.
  test::TestRun run;
  run.SetOwn({"2:100/1"});
  HandleLink(*run, "2:100/2\n");
  HandleLink(*run, "2:100/3\n");
  std::uint16_t viaLink2 = FindRouteItem(*run, {2, 100, 2});
  std::uint16_t viaLink3 = FindRouteItem(*run, {2, 100, 3});
  // Two root items come first, so the patterns start at item 2 and net n stands at item n + 1. The
  // loop ends by the table's count and leaves room for just two more items.
  for (std::uint16_t net = 1; run->routes.count() < RouteTable::kCapacity - 2; ++net) {
    RouteVia(*run, viaLink3, {3, net, W});
  }
  const std::uint16_t lastNet = run->routes[run->routes.count() - 1].target.net;
  RouteVia(*run, viaLink2, {4, 1, W});
  RouteVia(*run, viaLink2, {4, 1, 5});
  ASSERT_EQ(run->routes.count(), RouteTable::kCapacity);
  run->minimizeSetting = 1;
  ASSERT_TRUE(ResolveRouting(*run));
  MinimiseTree(*run);
  // The last item, 4:1/5, is covered by the item just before it. That pattern has no cover of its
  // own and keeps its route, as does the first pattern at item 2.
  EXPECT_EQ(run->routes[RouteTable::kCapacity - 1].via, kCovered);
  EXPECT_EQ(run->routes[RouteTable::kCapacity - 2].via, viaLink2);
  EXPECT_EQ(run->routes[2].via, viaLink3);
  EXPECT_EQ(run->routes[2].target, (NodeAddress{3, 1, W}));
  // Guards the test itself: with a much smaller table it would no longer show that thousands of
  // patterns are considered.
  EXPECT_GT(lastNet, 4000);
}

}  // namespace
}  // namespace weave
