// Finding the patterns that cover an address without going through every
// item: a pattern covers an address when each of its fields is the wildcard
// or the address's own value, so at most eight targets can cover it, and
// these are looked up directly. Both searches give exactly the item that a
// scan in table order (or in sorted order) would meet first.
#ifndef WEAVE_RESOLVE_COVER_SEARCH_H_
#define WEAVE_RESOLVE_COVER_SEARCH_H_

#include <cstdint>
#include <span>

#include "model/node_address.h"
#include "model/route_table.h"

namespace weave {

// The targets that cover `address` (MatchScore not 0), each once, from the
// highest score down. Returns how many were written to `out`.
int CoveringTargets(const NodeAddress& address, NodeAddress (&out)[8]);

// The first item in table order among those with the highest MatchScore
// for `address` whose `via` is not kNoItem, or kNoItem when none covers it.
std::uint16_t BestRoutedCover(const RouteTable& routes, const NodeAddress& address);

// In `patterns`, sorted by ComparePatterns with equal targets in table
// order, the first entry that covers `address` and whose target is not
// `address` itself; null when there is none.
const RouteItem* FirstSortedCover(std::span<const RouteItem> patterns,
                                  const NodeAddress& address);

// The first cover of an address among the items of the route table, as
// FirstSortedCover finds it in a stable sort of the table's patterns: the
// covering targets are looked up in the table's own index in the order
// they sort, each giving the lowest item of that target, so nothing is
// copied or sorted.
class TableCoverSearch {
 public:
  // The targets must not change while the search is used; `via` may.
  explicit TableCoverSearch(const RouteTable& routes);
  // The lowest item of the first target in sorted order that covers
  // `address` and is not `address` itself, or kNoItem.
  std::uint16_t FirstCover(const NodeAddress& address) const {
    // The answer kept is that of a node address: one of the same zone and
    // net is a node address too unless its node is the wildcard.
    if (netKept_ && address.node != kWildcard && address.zone == keptNet_.zone &&
        address.net == keptNet_.net) {
      return keptCover_;
    }
    return Search(address);
  }

 private:
  std::uint16_t Search(const NodeAddress& address) const;

  const RouteTable& routes_;
  // Bit f set when some target has wildcards where f has its bits (zone 4,
  // net 2, node 1): targets of other shapes need not be looked up.
  unsigned shapes_ = 0;
  // When every target is tidy, the first cover of a node address depends on
  // its zone and net alone, and the items of one net mostly come one after
  // another: the last such answer is kept.
  mutable bool netKept_ = false;
  mutable NodeAddress keptNet_;
  mutable std::uint16_t keptCover_ = kNoItem;
};

}  // namespace weave

#endif  // WEAVE_RESOLVE_COVER_SEARCH_H_
