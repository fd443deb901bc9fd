// Resolution of the collected rules into the tree the writers list.
#include "resolve/resolve_routing.h"

#include <gtest/gtest.h>

#include "model/link_table.h"
#include "sources/link_lines.h"
#include "sources/route_rules.h"
#include "support/route_dump.h"
#include "support/test_support.h"

namespace weave {
namespace {

using test::DumpRoutes;

constexpr std::uint16_t W = kWildcard;

TEST(MatchScoreTest, AddsOneWeightPerField) {
  struct Case {
    NodeAddress address, pattern;
    std::uint16_t score;
  } const kCases[] = {
      {{2, 100, 5}, {W, W, W}, 111},     {{2, 100, 5}, {2, W, W}, 112},
      {{2, 100, 5}, {2, 100, W}, 122},   {{2, 100, 5}, {2, 100, 5}, 222},
      // Untidy patterns score by their fields as they stand.
      {{2, 100, 5}, {2, W, 5}, 212},     {{2, 100, 5}, {W, 100, 5}, 221},
      {{2, 100, 5}, {W, 100, W}, 121},
      {{2, 100, 5}, {2, 100, 6}, 0},     {{2, 100, 5}, {2, 101, W}, 0},
      {{2, 100, 5}, {3, W, W}, 0},
      // A wildcard of the address is matched only by a wildcard.
      {{2, 100, W}, {2, 100, 5}, 0},     {{2, 100, W}, {2, 100, W}, 122},
      {{2, 100, W}, {2, W, W}, 112},     {{W, W, W}, {2, W, W}, 0},
      {{W, W, W}, {W, W, W}, 111},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(MatchScore(c.address, c.pattern), c.score)
        << test::PlainAddress(c.address) << " by " << test::PlainAddress(c.pattern);
  }
}

struct ResolveCase {
  const char* name;
  // Rule lines in this order; "Link ..." adds a link.
  std::vector<const char*> rules;
  // Items stand in the order in which links and rules first named them, not sorted, and show their
  // state after tidying and shortening.
  std::string routes;              // the whole table after resolution
  // What resolution itself prints, without messages from reading the links and rules.
  std::string console;
};

// Main address 2:100/1, links 2:100/2 and 2:100/3 with their root items.
const std::string kLinks = "2:100/2 root\n2:100/3 root\n";

const ResolveCase kResolveCases[] = {
    {"a relay hangs under its best cover and then directly under the link",
     {"2:100/2 2:100/*", "2:100/50 2:100/51", "2:100/3 World"},
     kLinks + "2:100/* via 2:100/2\n2:100/50 via 2:100/2 relay\n2:100/51 via 2:100/2\n"
              "*:*/* via 2:100/3\n",
     ""},
    {"the zone pattern beats the world",
     {"2:100/3 World", "2:100/2 2:*/*", "2:100/50 2:100/51"},
     kLinks + "*:*/* via 2:100/3\n2:*/* via 2:100/2\n2:100/50 via 2:100/2 relay\n"
              "2:100/51 via 2:100/2\n",
     ""},
    {"of two covers with one score the earlier wins (both tidied to 2:*/*)",
     {"2:100/3 2:*/7", "2:100/2 2:*/*", "2:100/50 2:100/51"},
     kLinks + "2:*/* via 2:100/3\n2:*/* via 2:100/2\n2:100/50 via 2:100/3 relay\n"
              "2:100/51 via 2:100/3\n",
     ""},
    {"a later item is compared as it was read, before its tidying",
     {"2:100/50 2:100/51", "2:100/3 2:*/50", "2:100/2 2:100/*"},
     kLinks + "2:100/50 via 2:100/3 relay\n2:100/51 via 2:100/3\n2:*/* via 2:100/3\n"
              "2:100/* via 2:100/2\n",
     ""},
    {"patterns are tidied", {"2:100/2 *:100/5 2:*/5 3:*/* *:*/7"},
     kLinks + "*:*/* via 2:100/2\n2:*/* via 2:100/2\n3:*/* via 2:100/2\n"
              "*:*/* via 2:100/2\n",
     ""},
    {"a relay that nothing covers stays an unrouted root",
     {"2:100/2 2:101/*", "2:100/40 2:100/41"},
     kLinks + "2:101/* via 2:100/2\n2:100/40 root relay\n2:100/41 via 2:100/40\n", ""},
    {"a relay whose best cover is routed via itself stays unrouted, silently",
     {"2:100/2 World", "2:100/90 2:100/*"},
     kLinks + "*:*/* via 2:100/2\n2:100/90 root relay\n2:100/* via 2:100/90\n", ""},
    {"the chain check meets the relay as the tenth item",
     {"2:100/90", "2:100/91 2:100/*", "2:100/92 2:100/91", "2:100/93 2:100/92",
      "2:100/94 2:100/93", "2:100/95 2:100/94", "2:100/96 2:100/95", "2:100/97 2:100/96",
      "2:100/98 2:100/97", "2:100/90 2:100/98"},
     kLinks + "2:100/90 root relay\n2:100/91 via 2:100/90\n2:100/* via 2:100/90\n"
              "2:100/92 via 2:100/90\n2:100/93 via 2:100/90\n2:100/94 via 2:100/90\n"
              "2:100/95 via 2:100/90\n2:100/96 via 2:100/90\n2:100/97 via 2:100/90\n"
              "2:100/98 via 2:100/90\n",
     ""},
    {"an eleventh item is past the check: the loop is broken later",
     {"2:100/90", "2:100/91 2:100/*", "2:100/92 2:100/91", "2:100/93 2:100/92",
      "2:100/94 2:100/93", "2:100/95 2:100/94", "2:100/96 2:100/95", "2:100/97 2:100/96",
      "2:100/98 2:100/97", "2:100/99 2:100/98", "2:100/90 2:100/99"},
     kLinks + "2:100/90 root relay\n2:100/91 via 2:100/90\n2:100/* via 2:100/90\n"
              "2:100/92 via 2:100/90\n2:100/93 via 2:100/90\n2:100/94 via 2:100/90\n"
              "2:100/95 via 2:100/90\n2:100/96 via 2:100/90\n2:100/97 via 2:100/90\n"
              "2:100/98 via 2:100/90\n2:100/99 via 2:100/90\n",
     "\nRouteLoop detected for  2:100/90. Try to route by default"},
    {"a loop of two is broken at its older item",
     {"2:100/70 2:100/71", "2:100/71 2:100/70"},
     kLinks + "2:100/70 root\n2:100/71 via 2:100/70\n",
     "\nRouteLoop detected for  2:100/70. Try to route by default"},
    {"a chain stops at a link",
     {"2:100/2 2:100/3", "2:100/3 2:100/80"},
     "2:100/2 root\n2:100/3 via 2:100/2\n2:100/80 via 2:100/3\n", ""},
    {"a chain goes on through a link that is a pattern",
     {"Link 2:101/*", "2:100/2 2:101/*", "2:101/* 2:100/81"},
     kLinks + "2:101/* via 2:100/2\n2:100/81 via 2:100/2\n", ""},
    {"chains are shortened to their root",
     {"2:100/2 2:100/20", "2:100/20 2:100/21", "2:100/21 2:100/22", "2:100/22 2:100/23"},
     kLinks + "2:100/20 via 2:100/2\n2:100/21 via 2:100/2\n2:100/22 via 2:100/2\n"
              "2:100/23 via 2:100/2\n",
     ""},
    {"a chain that runs into a loop behind it never ends: the item is cut loose",
     {"2:100/90 2:100/80", "2:100/81 2:100/82", "2:100/82 2:100/81", "2:100/81 2:100/90"},
     kLinks + "2:100/90 root\n2:100/80 via 2:100/90\n2:100/81 root\n2:100/82 via 2:100/81\n",
     "\nRouteLoop detected for  2:100/90. Try to route by default"
     "\nRouteLoop detected for  2:100/81. Try to route by default"},
    {"a loop that comes back to an item of the same target makes that one the root",
     {"2:100/20 2:*/5", "2:*/7 2:100/20"},
     kLinks + "2:100/20 via 2:*/*\n2:*/* via 2:*/*\n2:*/* root relay\n",
     "\nRouteLoop detected for  2:All/All. Try to route by default"},
};

TEST(ResolveRoutingTest, Cases) {
  for (const ResolveCase& c : kResolveCases) {
    // Every case needs fresh tables, since the expected text is the whole route table and includes
    // items that earlier steps added.
    test::TestRun run;
    run.SetOwn({"2:100/1"});
    HandleLink(*run, "2:100/2\n");
    HandleLink(*run, "2:100/3\n");
    for (const char* rule : c.rules) {
      // Entries are handled in the order of the case, so a link may come before or between rules
      // and takes its place in the table accordingly. HandleLink gets the text after the keyword,
      // hence the 5 characters skipped.
      if (std::string_view(rule).starts_with("Link ")) {
        HandleLink(*run, rule + 5);
      } else {
        HandleRuleLine(*run, rule);
      }
    }
    // Reading the links and rules may already have printed something; only the text added after
    // this point is compared.
    std::string before = run.console();
    ASSERT_TRUE(ResolveRouting(*run)) << c.name;
    EXPECT_EQ(DumpRoutes(*run), c.routes) << c.name;
    EXPECT_EQ(run.console().substr(before.size()), c.console) << c.name;
  }
}

// Both own addresses count as "us", so 2:100/61 via 2:100/9 becomes a link like 2:100/60 via
// 2:100/1. 2:100/2 is routed via us too, but is a link already: it gets no message and no second
// record.
TEST(ResolveRoutingTest, AddressesRoutedViaUsBecomeLinks) {
  test::TestRun run;
  run.SetOwn({"2:100/1", "2:100/9"});
  HandleLink(*run, "2:100/2 c\n");
  HandleDefaultFlavor(*run, "d\n");
  HandleRuleLine(*run, "2:100/1 2:100/60 2:100/2 2:101/*");
  HandleRuleLine(*run, "2:100/9 2:100/61");
  // 2:100/62 is not routed via us directly but via 2:100/60. As that one becomes a link, the chain
  // stops there and 2:100/62 does not become a link itself.
  HandleRuleLine(*run, "2:100/60 2:100/62");
  ASSERT_TRUE(ResolveRouting(*run));
  EXPECT_EQ(run.console(),
            "\n 2:100/60 is routed via us, but missing in \"Link\" definitions.\n"
            " 'DefaultFlavor' assumed."
            "\n 2:101/All is routed via us, but missing in \"Link\" definitions.\n"
            " 'DefaultFlavor' assumed."
            "\n 2:100/61 is routed via us, but missing in \"Link\" definitions.\n"
            " 'DefaultFlavor' assumed.");
  // The new links carry the whole default flavour, Hold and Direct here;
  // what they route stays routed via them.
  ASSERT_EQ(run->links.count(), 4);
  const NodeAddress kAdded[] = {{2, 100, 60}, {2, 101, W}, {2, 100, 61}};
  // Record 0 is 2:100/2 from the Link line, so the added ones start at 1 and are compared with
  // kAdded one place lower.
  for (std::uint16_t i = 1; i < 4; ++i) {
    EXPECT_EQ(run->links[i].address, kAdded[i - 1]);
    EXPECT_EQ(run->links[i].flags, 0x0005);
  }
  EXPECT_EQ(DumpRoutes(*run),
            "2:100/2 via 2:100/1\n2:100/1 root relay\n2:100/60 via 2:100/1\n"
            "2:101/* via 2:100/1\n2:100/9 root relay\n2:100/61 via 2:100/9\n"
            "2:100/62 via 2:100/60\n");
}

TEST(ResolveRoutingTest, AFullLinkTableStopsResolution) {
  test::TestRun run;
  run.SetOwn({"2:100/1"});
  // Fills the table to its last record, each link accepted, so that the next one to be added must
  // fail.
  for (std::uint16_t i = 1; i <= LinkTable::kCapacity; ++i) {
    std::string line = "3:1/" + std::to_string(i);
    ASSERT_TRUE(HandleLink(*run, line.c_str()));
  }
  HandleRuleLine(*run, "2:100/1 2:100/60 2:100/61");
  // The first address routed via us, 2:100/60, finds no room and ends resolution at once. Callers
  // must check the result, as the tree is then not fully resolved.
  EXPECT_FALSE(ResolveRouting(*run));
  EXPECT_EQ(run.console(), "\nToo many links.");
  // The failed addition leaves the count as it was.
  EXPECT_EQ(run->links.count(), LinkTable::kCapacity);
}

}  // namespace
}  // namespace weave
