// The Normal links Squish names, held to the plain reading of the rule on
// random routings: every link's Route lines walked in full, and each Normal
// link compared with everything they list, then with every flavoured
// pattern link.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/route_table.h"
#include "output/dialects/dialects.h"
#include "output/dialects/random_routing.h"
#include "output/writer_frame.h"
#include "resolve/minimise_tree.h"
#include "resolve/resolve_routing.h"
#include "run/messages.h"
#include "run/run_state.h"
#include "run/text.h"
#include "sources/link_lines.h"
#include "sources/route_rules.h"
#include "support/test_support.h"

namespace weave {
namespace {

struct Listing {
  NodeAddress target;
  NodeAddress linkAddress;
};

// What the Route lines of every link list, over all sections: the walk
// below each link's item, as WalkRoutedVia goes. A pattern link has no
// Route lines.
std::vector<Listing> EveryListing(const RunState& run) {
  const RouteTable& routes = run.routes;
  std::vector<Listing> listed;
  std::vector<std::uint16_t> pending;
  for (std::uint16_t k = 0; k < run.links.count(); ++k) {
    if (IsPattern(run.links[k].address)) continue;
    const std::uint16_t linkItem = FindRouteItem(run, run.links[k].address);
    if (linkItem == kNoItem) continue;
    pending.assign(1, linkItem);
    while (!pending.empty()) {
      const std::uint16_t parent = pending.back();
      pending.pop_back();
      for (std::uint16_t i = 0; i < routes.count(); ++i) {
        if (routes[i].via != parent || i == parent || IsLinkItem(run, i) ||
            run.ownAddresses.IsOwnAddress(routes[i].target)) {
          continue;
        }
        listed.push_back({routes[i].target, run.links[k].address});
        pending.push_back(i);
      }
    }
  }
  return listed;
}

bool HasFiles(const RunState& run, const NodeAddress& address) {
  for (std::uint16_t k = 0; k < run.links.count(); ++k) {
    if (run.links[k].address == address && (run.links[k].flags & LinkFlags::kFiles)) return true;
  }
  return false;
}

std::string ExpectedWarnings(const RunState& run) {
  const std::vector<Listing> listed = EveryListing(run);
  std::string console;
  for (std::uint16_t k = 0; k < run.links.count(); ++k) {
    const LinkRecord& link = run.links[k];
    if (link.flags & (LinkFlags::kCrash | LinkFlags::kDirect | LinkFlags::kHold)) continue;
    bool named = false;
    for (const Listing& listing : listed) {
      if (listing.linkAddress == link.address) continue;
      if (MatchScore(link.address, listing.target) == 0) continue;
      if (!(link.flags & LinkFlags::kNoArc) && !HasFiles(run, listing.linkAddress)) continue;
      console += FillIn(kMsgNormalLinkHandedOn, AddressText(run, link.address));
      named = true;
      break;
    }
    if (named) continue;
    // Else the most specific flavoured pattern link that covers it.
    std::uint16_t best = kNoItem, bestScore = 0;
    for (std::uint16_t p = 0; p < run.links.count(); ++p) {
      const LinkRecord& pattern = run.links[p];
      const std::uint16_t score = MatchScore(link.address, pattern.address);
      if (!IsPattern(pattern.address) || pattern.address == link.address || score <= bestScore ||
          !(pattern.flags & (LinkFlags::kCrash | LinkFlags::kDirect | LinkFlags::kHold))) {
        continue;
      }
      best = p;
      bestScore = score;
    }
    if (best != kNoItem) {
      console += Format(kMsgNormalLinkFlavoured, AddressText(run, link.address).c_str(),
                        AddressText(run, run.links[best].address).c_str());
    }
  }
  return console;
}

// What WarnOfHandedOnNormalLinks prints for the run as it stands, with the
// tables worked out for writing or without.
std::string Warnings(test::TestRun& run, bool prepared) {
  const std::size_t before = run.console().size();
  if (prepared) PrepareWalkLists(*run, true);
  WarnOfHandedOnNormalLinks(*run);
  EndWalkLists(*run);
  return run.console().substr(before);
}

TEST(SquishNormalLinksTest, Cases) {
  struct Case {
    const char* name;
    std::vector<const char*> links;
    std::vector<const char*> rules;
    bool resolved;
    const char* console;
  } const kCases[] = {
      {"a net pattern on a line with files",
       {"2:100/2 f", "2:100/5"}, {"2:100/2 2:100/*"}, true,
       "\n 2:100/5 is a Normal link, but Squish hands its mail on to a later Route line."
       "\n Give the link a flavour."},
      // Left as read, the untidy pattern covers 2:100/5 by its net alone.
      {"an untidy pattern on a line with files",
       {"2:100/2 f", "2:100/5"}, {"2:100/2 *:100/*"}, false,
       "\n 2:100/5 is a Normal link, but Squish hands its mail on to a later Route line."
       "\n Give the link a flavour."},
      // With every target tidy only the net and zone patterns and the
      // world are looked up: those of a link's pattern keep its wildcards.
      {"a whole-net link below a zone pattern on a line with files",
       {"2:100/2 f", "2:200/*"}, {"2:100/2 2:*/*"}, true,
       "\n 2:200/All is a Normal link, but Squish hands its mail on to a later Route line."
       "\n Give the link a flavour."},
      {"an untidy link below the world on a line with files",
       {"2:100/2 f", "2:*/5"}, {"2:100/2 World"}, true,
       "\n 2:All/5 is a Normal link, but Squish hands its mail on to a later Route line."
       "\n Give the link a flavour."},
      {"a whole-zone link below a net pattern of its zone",
       {"2:100/2 f", "3:*/*"}, {"2:100/2 3:100/*"}, true, ""},
      {"the pattern on the link's own line",
       {"2:100/5 f"}, {"2:100/5 2:100/*"}, true, ""},
      {"below a relay that is no link, two levels down",
       {"2:100/2 f", "2:100/5"}, {"2:100/2 2:100/7", "2:100/7 2:100/*"}, false,
       "\n 2:100/5 is a Normal link, but Squish hands its mail on to a later Route line."
       "\n Give the link a flavour."},
      // The Send line of a flavoured pattern link gives its flavour to the
      // normal mail of every node it covers, the most specific one first;
      // a Normal pattern link's Send line leaves it normal.
      {"inside a Hold zone link and a Crash world link",
       {"2:100/5", "2:*/* h", "World c", "2:100/6 a", "2:100/* n"}, {}, true,
       "\n 2:100/5 is a Normal link, but Squish gives its mail the flavour of the pattern "
       "link 2:All/All.\n Give the link a flavour."
       "\n 2:100/6 is a Normal link, but Squish gives its mail the flavour of the pattern "
       "link 2:All/All.\n Give the link a flavour."
       "\n 2:100/All is a Normal link, but Squish gives its mail the flavour of the pattern "
       "link 2:All/All.\n Give the link a flavour."},
      {"inside a Normal zone link only", {"2:100/5", "2:*/*"}, {}, true, ""},
      // 2:*/9 is tidied into a second item of 2:*/*: no link's lines walk
      // from it, so what it routes is listed nowhere.
      {"below a second item of a link's pattern",
       {"2:*/* f", "2:100/5"}, {"2:*/9 2:100/*"}, true, ""},
  };
  for (const Case& c : kCases) {
    for (bool prepared : {false, true}) {
      test::TestRun run;
      run.SetOwn({"2:100/1"});
      for (const char* line : c.links) HandleLink(*run, line);
      for (const char* line : c.rules) HandleDefaultRoute(*run, line);
      if (c.resolved) ResolveRouting(*run);
      EXPECT_EQ(ExpectedWarnings(*run), c.console) << c.name;
      EXPECT_EQ(Warnings(run, prepared), c.console) << c.name;
    }
  }
}

TEST(SquishNormalLinksTest, NamesWhatAFullWalkOfTheRouteLinesFinds) {
  int named = 0;
  for (bool resolved : {true, false}) {
    for (unsigned seed = 1; seed <= 400; ++seed) {
      const test::RandomRouting routing = test::MakeRandomRouting(seed);
      for (bool prepared : {false, true}) {
        test::TestRun run;
        run.SetOwn({test::kRandomMainAddress, test::kRandomOtherAddress});
        for (const std::string& line : routing.links) HandleLink(*run, line.c_str());
        for (const std::string& line : routing.rules) HandleDefaultRoute(*run, line.c_str());
        if (resolved) {
          ResolveRouting(*run);
          MinimiseTree(*run);
        }
        const std::string expected = ExpectedWarnings(*run);
        ASSERT_EQ(Warnings(run, prepared), expected)
            << "seed " << seed << (resolved ? "" : ", unresolved")
            << (prepared ? ", prepared" : "");
        if (!expected.empty()) ++named;
      }
    }
  }
  // The routings hold enough Normal links behind other lines to tell.
  EXPECT_GT(named, 100);
}

}  // namespace
}  // namespace weave
