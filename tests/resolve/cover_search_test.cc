// The indexes beside the route and link tables and the direct cover
// searches must give exactly what a scan in table order gives, also with
// the equal targets and untidy patterns that tidying leaves behind. Each
// test fills a table with many near-alike targets and compares every
// lookup with a scan written out here.
#include "resolve/cover_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "model/link_table.h"
#include "model/route_table.h"
#include "resolve/minimise_tree.h"
#include "resolve/resolve_routing.h"
#include "support/test_support.h"

namespace weave {
namespace {

constexpr std::uint16_t W = kWildcard;

// Targets from a small range, so that many of them cover one another, with
// every wildcard shape, untidy ones (2:*/5, *:100/5) included.
NodeAddress RandomAddress(std::mt19937& random) {
  auto pick = [&](std::uint16_t low, std::uint16_t high) {
    return random() % 4 == 0 ? W : static_cast<std::uint16_t>(low + random() % (high - low + 1));
  };
  return {pick(1, 3), pick(100, 103), pick(1, 4)};
}

void Tidy(NodeAddress& target) {
  if (target.zone == W) target.net = W;
  if (target.net == W) target.node = W;
}

std::uint16_t ScanFind(const RouteTable& routes, const NodeAddress& address) {
  for (std::uint16_t i = 0; i < routes.count(); ++i) {
    if (routes[i].target == address) return i;
  }
  return kNoItem;
}

std::uint16_t ScanBestCover(const RouteTable& routes, const NodeAddress& address) {
  std::uint16_t best = kNoItem, bestScore = 0;
  for (std::uint16_t j = 0; j < routes.count(); ++j) {
    if (routes[j].via == kNoItem) continue;
    std::uint16_t score = MatchScore(address, routes[j].target);
    if (score > bestScore) {
      bestScore = score;
      best = j;
    }
  }
  return best;
}

// Every address of the range the tables are filled from.
std::vector<NodeAddress> AllProbes() {
  std::vector<NodeAddress> probes;
  for (std::uint16_t zone : {std::uint16_t{1}, std::uint16_t{2}, std::uint16_t{3}, W}) {
    for (std::uint16_t net : {std::uint16_t{100}, std::uint16_t{101}, std::uint16_t{103}, W}) {
      for (std::uint16_t node : {std::uint16_t{1}, std::uint16_t{2}, std::uint16_t{4}, W}) {
        probes.push_back({zone, net, node});
      }
    }
  }
  return probes;
}

// A table of `count` items with duplicate targets (appended directly, as
// only tidying makes them) and random routes.
void Fill(RouteTable& routes, std::mt19937& random, int count) {
  for (int i = 0; i < count; ++i) {
    RouteItem item;
    item.target = RandomAddress(random);
    item.via = random() % 3 == 0 ? kNoItem : static_cast<std::uint16_t>(random() % (i + 1));
    routes.Append(item);
  }
}

TEST(RouteIndexTest, FindGivesTheFirstMatchInTableOrderBeforeAndAfterTidying) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    std::mt19937 random(seed);
    test::TestRun run;
    Fill(run->routes, random, 300);
    for (const NodeAddress& probe : AllProbes()) {
      ASSERT_EQ(run->routes.Find(probe), ScanFind(run->routes, probe)) << "seed " << seed;
    }
    // Tidying item by item, as resolution does, probing in between.
    for (std::uint16_t i = 0; i < run->routes.count(); ++i) {
      Tidy(run->routes[i].target);
      if (i % 50 != 0) continue;
      for (const NodeAddress& probe : AllProbes()) {
        ASSERT_EQ(run->routes.Find(probe), ScanFind(run->routes, probe))
            << "seed " << seed << " after tidying " << i;
      }
    }
  }
}

TEST(RouteIndexTest, RoutedViaListsTheItemsOfEachParentInTableOrder) {
  std::mt19937 random(7);
  test::TestRun run;
  Fill(run->routes, random, 200);
  const RouteTable& routes = run->routes;
  auto check = [&](const char* when) {
    std::vector<std::uint16_t> parents = {kNoItem, kCovered};
    for (std::uint16_t p = 0; p < routes.count(); ++p) parents.push_back(p);
    for (std::uint16_t parent : parents) {
      std::vector<std::uint16_t> scanned;
      for (std::uint16_t i = 0; i < routes.count(); ++i) {
        if (routes[i].via == parent) scanned.push_back(i);
      }
      auto listed = routes.RoutedVia(parent);
      ASSERT_EQ(std::vector<std::uint16_t>(listed.begin(), listed.end()), scanned)
          << when << ", parent " << parent;
    }
  };
  check("first");
  // Changes through the table's accessor are seen by the next call.
  run->routes[5].via = 9;
  run->routes[6].via = kCovered;
  run->routes[7].via = kNoItem;
  check("after changes");
  RouteItem added;
  added.via = 9;
  run->routes.Append(added);
  check("after an append");
}

TEST(LinkIndexTest, IsLinkAgreesWithTheRecords) {
  test::TestRun run;
  std::mt19937 random(3);
  std::vector<NodeAddress> added;
  for (int i = 0; i < LinkTable::kCapacity + 5; ++i) {
    NodeAddress address = RandomAddress(random);
    address.node = static_cast<std::uint16_t>(random() % 400);
    if (run->links.Add(LinkRecord{LinkFlags::kHold, address})) added.push_back(address);
  }
  ASSERT_EQ(added.size(), LinkTable::kCapacity);
  for (const NodeAddress& probe : AllProbes()) {
    bool scanned = std::find(added.begin(), added.end(), probe) != added.end();
    EXPECT_EQ(IsLink(*run, probe), scanned);
  }
  for (const NodeAddress& address : added) EXPECT_TRUE(IsLink(*run, address));
}

TEST(LinkIndexTest, VisitAddressGivesEveryRecordOfTheAddressInTableOrder) {
  test::TestRun run;
  std::mt19937 random(5);
  // Few distinct addresses, so most of them have several records.
  for (int i = 0; i < 400; ++i) {
    NodeAddress address{2, static_cast<std::uint16_t>(100 + random() % 3),
                        static_cast<std::uint16_t>(random() % 40)};
    ASSERT_TRUE(run->links.Add(LinkRecord{static_cast<std::uint16_t>(i), address}));
  }
  for (std::uint16_t net = 99; net <= 103; ++net) {
    for (std::uint16_t node = 0; node <= 41; ++node) {
      NodeAddress probe{2, net, node};
      std::vector<std::uint16_t> scanned, visited;
      for (std::uint16_t k = 0; k < run->links.count(); ++k) {
        if (run->links[k].address == probe) scanned.push_back(k);
      }
      run->links.VisitAddress(probe, [&](std::uint16_t k) { visited.push_back(k); });
      ASSERT_EQ(visited, scanned) << net << "/" << node;
    }
  }
}

TEST(CoverSearchTest, BestRoutedCoverIsTheFirstOfTheHighestScore) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    std::mt19937 random(seed);
    test::TestRun run;
    Fill(run->routes, random, 150);
    for (std::uint16_t i = 0; i <= run->routes.count(); ++i) {
      for (const NodeAddress& probe : AllProbes()) {
        ASSERT_EQ(BestRoutedCover(run->routes, probe), ScanBestCover(run->routes, probe))
            << "seed " << seed << " after tidying " << i;
      }
      if (i < run->routes.count()) Tidy(run->routes[i].target);
    }
  }
}

TEST(CoverSearchTest, FirstSortedCoverIsTheFirstCoverInSortedOrder) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    std::mt19937 random(seed);
    // The table holds every item, node addresses too; the sorted copy its
    // patterns. Each item's `via` is its own number, so an answer names
    // one item.
    test::TestRun run;
    std::vector<RouteItem> patterns;
    for (int i = 0; i < 120; ++i) {
      RouteItem item;
      item.target = RandomAddress(random);
      if (seed % 2 == 0) Tidy(item.target);
      item.via = static_cast<std::uint16_t>(i);
      run->routes.Append(item);
      if (IsPattern(item.target)) patterns.push_back(item);
    }
    std::stable_sort(patterns.begin(), patterns.end(),
                     [](const RouteItem& a, const RouteItem& b) {
                       return ComparePatterns(a, b) < 0;
                     });
    const RouteTable& routes = run->routes;
    const TableCoverSearch search(routes);
    // In order (the nodes of a net one after another), then shuffled and
    // twice over, so that an answer kept for one net meets the others.
    std::vector<NodeAddress> probes = AllProbes();
    const std::vector<NodeAddress> inOrder = probes;
    std::shuffle(probes.begin(), probes.end(), random);
    probes.insert(probes.begin(), inOrder.begin(), inOrder.end());
    probes.insert(probes.end(), probes.begin(), probes.end());
    for (const NodeAddress& probe : probes) {
      const RouteItem* scanned = nullptr;
      for (const RouteItem& pattern : patterns) {
        if (pattern.target == probe || MatchScore(probe, pattern.target) == 0) continue;
        scanned = &pattern;
        break;
      }
      ASSERT_EQ(FirstSortedCover(patterns, probe), scanned) << "seed " << seed;
      const std::uint16_t found = search.FirstCover(probe);
      ASSERT_EQ(found == kNoItem, scanned == nullptr) << "seed " << seed;
      if (found != kNoItem) {
        ASSERT_EQ(routes[found].via, scanned->via) << "seed " << seed;
      }
    }
  }
}

}  // namespace
}  // namespace weave
