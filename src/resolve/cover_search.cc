#include "resolve/cover_search.h"

#include <algorithm>
#include <bit>
#include <cassert>

#include "resolve/minimise_tree.h"
#include "resolve/resolve_routing.h"

namespace weave {

int CoveringTargets(const NodeAddress& address, NodeAddress (&out)[8]) {
  // Every choice per field: the address's own value or the wildcard. The
  // node weighs most, then the net, then the zone, so counting the choices
  // up with the zone as the lowest bit goes from the highest score down
  // (222, 221, 212, ... 111). Where the address itself holds a wildcard,
  // both choices are one target, kept once, where it comes first.
  const int wild = (address.zone == kWildcard ? 1 : 0) |
                   (address.net == kWildcard ? 2 : 0) |
                   (address.node == kWildcard ? 4 : 0);
  int count = 0;
  for (int mask = 0; mask < 8; ++mask) {
    if (mask & wild) continue;
    out[count++] = NodeAddress{(mask & 1) ? kWildcard : address.zone,
                               (mask & 2) ? kWildcard : address.net,
                               (mask & 4) ? kWildcard : address.node};
  }
  return count;
}

namespace {

#ifndef NDEBUG
// The scans the searches replace; debug builds, and so the tests, hold the
// searches to them.
std::uint16_t ScanForBestRoutedCover(const RouteTable& routes,
                                     const NodeAddress& address) {
  std::uint16_t best = kNoItem;
  std::uint16_t bestScore = 0;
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

const RouteItem* ScanForFirstSortedCover(std::span<const RouteItem> patterns,
                                         const NodeAddress& address) {
  for (const RouteItem& pattern : patterns) {
    if (pattern.target == address) continue;
    if (MatchScore(address, pattern.target) == 0) continue;
    return &pattern;
  }
  return nullptr;
}
#endif

std::uint16_t SearchBestRoutedCover(const RouteTable& routes,
                                    const NodeAddress& address) {
  NodeAddress targets[8];
  int count = CoveringTargets(address, targets);
  for (int k = 0; k < count; ++k) {
    std::uint16_t found = routes.FindRouted(targets[k]);
    if (found != kNoItem) return found;
  }
  return kNoItem;
}

const RouteItem* SearchFirstSortedCover(std::span<const RouteItem> patterns,
                                        const NodeAddress& address) {
  NodeAddress targets[8];
  int count = CoveringTargets(address, targets);
  const RouteItem* first = nullptr;
  for (int k = 0; k < count; ++k) {
    if (targets[k] == address) continue;
    RouteItem key;
    key.target = targets[k];
    auto found = std::lower_bound(patterns.begin(), patterns.end(), key,
                                  [](const RouteItem& a, const RouteItem& b) {
                                    return ComparePatterns(a, b) < 0;
                                  });
    if (found == patterns.end() || !(found->target == targets[k])) continue;
    if (first == nullptr || ComparePatterns(*found, *first) < 0) first = &*found;
  }
  return first;
}

}  // namespace

std::uint16_t BestRoutedCover(const RouteTable& routes, const NodeAddress& address) {
  std::uint16_t found = SearchBestRoutedCover(routes, address);
  assert(found == ScanForBestRoutedCover(routes, address));
  return found;
}

const RouteItem* FirstSortedCover(std::span<const RouteItem> patterns,
                                  const NodeAddress& address) {
  const RouteItem* found = SearchFirstSortedCover(patterns, address);
  assert(found == ScanForFirstSortedCover(patterns, address));
  return found;
}

namespace {

// Which fields of `address` are wildcards: zone 4, net 2, node 1.
unsigned Shape(const NodeAddress& address) {
  return static_cast<unsigned>(address.zone == kWildcard) << 2 |
         static_cast<unsigned>(address.net == kWildcard) << 1 |
         static_cast<unsigned>(address.node == kWildcard);
}

}  // namespace

TableCoverSearch::TableCoverSearch(const RouteTable& routes) : routes_(routes) {
  // Gathered in a local through a local pointer: a member written for each
  // item would be stored and the table's place read again every time.
  const std::uint16_t n = routes.count();
  const RouteItem* const items = n != 0 ? &routes[0] : nullptr;
  // A node address covers only itself, which is never its own cover: most
  // targets are those, passed over at their first fields.
  unsigned shapes = 0;
  for (std::uint16_t i = 0; i < n; ++i) {
    const NodeAddress& target = items[i].target;
    if (target.node != kWildcard && target.net != kWildcard && target.zone != kWildcard) continue;
    shapes |= 1u << Shape(target);
  }
  shapes_ = shapes;
}

std::uint16_t TableCoverSearch::Search(const NodeAddress& address) const {
  // A wildcard field is 0xFFFF, above every number, so the covering targets
  // sort as their shapes count up with the zone the highest bit: the first
  // one found is the first in sorted order, and the lowest item of a target
  // is the first of its equals in a stable sort. A covering target keeps
  // the address's wildcards; the one with no more is the address itself.
  const unsigned wild = Shape(address);
  // Net patterns, zone patterns and the world: the shapes 1, 3 and 7.
  constexpr unsigned kTidyShapes = (1u << 1) | (1u << 3) | (1u << 7);
  const bool byNet = wild == 0 && (shapes_ & ~kTidyShapes) == 0;
  std::uint16_t first = kNoItem;
  for (unsigned todo = shapes_ & ~(1u << wild); todo != 0 && first == kNoItem;
       todo &= todo - 1) {
    const unsigned shape = static_cast<unsigned>(std::countr_zero(todo));
    if ((shape & wild) != wild) continue;
    first = routes_.Find({(shape & 4) ? kWildcard : address.zone,
                          (shape & 2) ? kWildcard : address.net,
                          (shape & 1) ? kWildcard : address.node});
  }
  if (byNet) {
    netKept_ = true;
    keptNet_ = address;
    keptCover_ = first;
  }
  return first;
}

}  // namespace weave
