// Normal links under Squish. Squish runs its route file from top to bottom,
// and Send and Route act on every uncompressed, normal-flavoured message
// they cover: the mail a Normal link is given stays normal, so the next
// Route line that covers the link's address takes it again. A NoArc link's
// mail stays uncompressed and goes to any such line; the bundle of any other
// Normal link is a normal file attach, which a Route line with the File
// word takes. No section can keep normal mail from later lines, so the sysop
// is told which links need a flavour.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "model/pattern_format.h"
#include "model/route_table.h"
#include "output/dialects/dialects.h"
#include "resolve/cover_search.h"
#include "run/messages.h"
#include "run/run_state.h"

namespace weave {

namespace {

std::uint64_t Key(const NodeAddress& address) {
  return (std::uint64_t{address.zone} << 32) | (std::uint64_t{address.net} << 16) |
         address.node;
}

// A target listed on the Route lines of the link whose item is `linkItem`.
struct Listing {
  std::uint64_t target;
  std::uint16_t linkItem;

  friend bool operator<(const Listing& a, const Listing& b) { return a.target < b.target; }
};

// What the Route lines of every link list, over all four sections: the items
// the tree walk below each link's item finds (never a link, an own address,
// or anything below them). Records of one address share one walk.
std::vector<Listing> RouteLineTargets(const RunState& run) {
  const RouteTable& routes = run.routes;
  std::vector<Listing> listed;
  std::vector<bool> seen(routes.count(), false);
  std::vector<std::uint16_t> pending;
  for (std::uint16_t k = 0; k < run.links.count(); ++k) {
    const std::uint16_t linkItem = FindRouteItem(run, run.links[k].address);
    if (linkItem == kNoItem || seen[linkItem]) continue;
    seen[linkItem] = true;
    pending.assign(1, linkItem);
    while (!pending.empty()) {
      const std::uint16_t parent = pending.back();
      pending.pop_back();
      for (const std::uint16_t i : routes.RoutedVia(parent)) {
        if (seen[i] || IsLinkItem(run, i) ||
            run.ownAddresses.IsOwnAddress(routes[i].target)) {
          continue;
        }
        seen[i] = true;
        listed.push_back({Key(routes[i].target), linkItem});
        pending.push_back(i);
      }
    }
  }
  std::stable_sort(listed.begin(), listed.end());
  return listed;
}

// True when some record of `address` writes its Route lines with "file".
bool RoutesFiles(const RunState& run, const NodeAddress& address) {
  bool files = false;
  run.links.VisitAddress(address, [&](std::uint16_t k) {
    if (run.links[k].flags & LinkFlags::kFiles) files = true;
  });
  return files;
}

// True when a Route line of another link address takes the mail of `link`.
bool HandedOn(const RunState& run, const std::vector<Listing>& listed,
              const LinkRecord& link) {
  const bool noArc = (link.flags & LinkFlags::kNoArc) != 0;
  // Every target that covers the address (MatchScore not 0).
  NodeAddress covers[8];
  const int count = CoveringTargets(link.address, covers);
  for (int c = 0; c < count; ++c) {
    auto [first, last] = std::equal_range(listed.begin(), listed.end(),
                                          Listing{Key(covers[c]), kNoItem});
    for (auto it = first; it != last; ++it) {
      const NodeAddress& other = run.routes[it->linkItem].target;
      if (other == link.address) continue;
      if (noArc || RoutesFiles(run, other)) return true;
    }
  }
  return false;
}

}  // namespace

void WarnOfHandedOnNormalLinks(RunState& run) {
  constexpr std::uint16_t kFlavoured = LinkFlags::kCrash | LinkFlags::kDirect | LinkFlags::kHold;
  std::vector<Listing> listed;
  bool walked = false;
  for (std::uint16_t k = 0; k < run.links.count(); ++k) {
    const LinkRecord& link = run.links[k];
    if (link.flags & kFlavoured) continue;
    // Only a node with Normal links pays for the walk.
    if (!walked) {
      listed = RouteLineTargets(run);
      walked = true;
    }
    if (HandedOn(run, listed, link)) {
      run.console.Print(kMsgNormalLinkHandedOn, AddressText(run, link.address).c_str());
    }
  }
}

}  // namespace weave
