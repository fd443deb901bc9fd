// Normal links under Squish. Squish runs its route file from top to bottom,
// and each line acts on the normal-flavoured mail it covers: the mail a
// Normal link is given stays normal, so later lines take it again. A Route
// line that covers the link's address hands it on: a NoArc link's mail,
// which stays uncompressed, to any such line, and the bundle of any other
// Normal link, a normal file attach, to one with the File word. The Send
// line of a flavoured pattern link that covers the address gives all of it
// that flavour. No section can keep normal mail from later lines, so the
// sysop is told which links need a flavour.
#include <cstdint>
#include <optional>
#include <vector>

#include "model/pattern_format.h"
#include "model/route_table.h"
#include "output/dialects/dialects.h"
#include "output/writer_frame.h"
#include "resolve/cover_search.h"
#include "resolve/resolve_routing.h"
#include "run/messages.h"
#include "run/run_state.h"
#include "run/text.h"

namespace weave {

namespace {

constexpr std::uint16_t kFlavoured = LinkFlags::kCrash | LinkFlags::kDirect | LinkFlags::kHold;

// The item of the link address whose Route lines list item `i`, or kNoItem
// when none does. The walk below a link's item lists what is routed via it
// and, below each of those, what is routed via that, but never a link, one
// of our own addresses or anything below them; so `i` is listed where its
// chain of relays first reaches a link's item, if that is the item the
// link's lines walk from.
std::uint16_t ListingLinkItem(const RunState& run, std::uint16_t i) {
  const RouteTable& routes = run.routes;
  // A chain longer than the table has run into a loop that no walk enters.
  const std::uint16_t n = routes.count();
  for (std::uint16_t k = i, steps = 0; steps < n; ++steps) {
    if (TargetIsLink(run, k) || TargetIsOwn(run, k)) return kNoItem;
    const std::uint16_t via = routes[k].via;
    if (via >= n || via == k) return kNoItem;
    if (TargetIsLink(run, via)) {
      return FindRouteItem(run, routes[via].target) == via ? via : kNoItem;
    }
    k = via;
  }
  return kNoItem;
}

// True when some record of `address` writes its Route lines with "file".
bool RoutesFiles(const RunState& run, const NodeAddress& address) {
  bool files = false;
  run.links.VisitAddress(address, [&](std::uint16_t k) {
    if (run.links[k].flags & LinkFlags::kFiles) files = true;
  });
  return files;
}

// What the Route lines list, as HandedOn asks for it: the item of the link
// address whose lines list item `i` (kNoItem when none does), and whether
// some record of that address writes its lines with "file".
class Listings {
 public:
  explicit Listings(const RunState& run) : run_(run) {
    // With the writers' lists each item's walk is known, and the walks
    // that carry files are marked from the links.
    const WalkLists& lists = run.walkLists;
    known_ = lists.ready && lists.itemWalk.size() == run.routes.count() &&
             lists.linkWalk.size() == run.links.count();
    if (!known_) return;
    walkFiles_.assign(lists.walkItem.size(), false);
    for (std::uint16_t k = 0; k < run.links.count(); ++k) {
      if (run.links[k].flags & LinkFlags::kFiles) walkFiles_[lists.linkWalk[k]] = true;
    }
  }

  std::uint16_t LinkItem(std::uint16_t i) const {
    if (!known_) return ListingLinkItem(run_, i);
    return run_.walkLists.walkItem[run_.walkLists.itemWalk[i]];
  }

  bool Files(std::uint16_t i, const NodeAddress& other) const {
    if (!known_) return RoutesFiles(run_, other);
    return walkFiles_[run_.walkLists.itemWalk[i]];
  }

 private:
  const RunState& run_;
  bool known_ = false;
  std::vector<bool> walkFiles_;
};

// True when a Route line of another link address takes the mail of `link`:
// one that lists a target covering its address (MatchScore not 0).
bool HandedOn(const RunState& run, const Listings& listings, const LinkRecord& link) {
  const bool noArc = (link.flags & LinkFlags::kNoArc) != 0;
  NodeAddress covers[8];
  const int count = CoveringTargets(link.address, covers);
  bool handedOn = false;
  for (int c = 0; c < count && !handedOn; ++c) {
    // The items of the link's own address are link items, never listed.
    if (covers[c] == link.address) continue;
    run.routes.VisitTarget(covers[c], [&](std::uint16_t i) {
      if (handedOn) return;
      const std::uint16_t linkItem = listings.LinkItem(i);
      if (linkItem == kNoItem) return;
      const NodeAddress& other = run.routes[linkItem].target;
      // A pattern link has no Route lines.
      if (other == link.address || IsPattern(other)) return;
      if (noArc || listings.Files(i, other)) handedOn = true;
    });
  }
  return handedOn;
}

}  // namespace

namespace {

// The addresses of the link records of Crash, Direct or Hold that are
// patterns: a node has few of them, if any.
std::vector<NodeAddress> FlavouredPatternLinks(const RunState& run) {
  std::vector<NodeAddress> patterns;
  for (std::uint16_t k = 0; k < run.links.count(); ++k) {
    const LinkRecord& link = run.links[k];
    if ((link.flags & kFlavoured) && IsPattern(link.address)) patterns.push_back(link.address);
  }
  return patterns;
}

// Of `patterns`, the one that covers `address` most specifically, other
// than `address` itself. Its Send line stands in a later section than the
// link's own, and gives its flavour to the normal mail packed for any node
// it covers.
std::optional<NodeAddress> FlavouringPattern(const std::vector<NodeAddress>& patterns,
                                             const NodeAddress& address) {
  std::optional<NodeAddress> best;
  std::uint16_t bestScore = 0;
  for (const NodeAddress& pattern : patterns) {
    const std::uint16_t score = MatchScore(address, pattern);
    if (score <= bestScore || pattern == address) continue;
    best = pattern;
    bestScore = score;
  }
  return best;
}

}  // namespace

std::optional<NodeAddress> SquishFlavouringPatternLink(const RunState& run,
                                                       const LinkRecord& link) {
  return FlavouringPattern(FlavouredPatternLinks(run), link.address);
}

void WarnOfHandedOnNormalLinks(RunState& run) {
  const Listings listings(run);
  const std::vector<NodeAddress> flavouredPatterns = FlavouredPatternLinks(run);
  for (std::uint16_t k = 0; k < run.links.count(); ++k) {
    const LinkRecord& link = run.links[k];
    if (link.flags & kFlavoured) continue;
    // A node can have hundreds of them: no system call for each.
    if (HandedOn(run, listings, link)) {
      run.console.WriteProgress(FillIn(kMsgNormalLinkHandedOn, AddressText(run, link.address)));
    } else if (const std::optional<NodeAddress> pattern =
                   FlavouringPattern(flavouredPatterns, link.address)) {
      run.console.WriteProgress(Format(kMsgNormalLinkFlavoured,
                                       AddressText(run, link.address).c_str(),
                                       AddressText(run, *pattern).c_str()));
    }
  }
}

}  // namespace weave
