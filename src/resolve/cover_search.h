// Finding the patterns that cover an address without going through every
// item: a pattern covers an address when each of its fields is the wildcard
// or the address's own value, so at most eight targets can cover it, and
// these are looked up directly. Both searches give exactly the item that a
// scan in table order (or in sorted order) would meet first.
#ifndef WEAVE_RESOLVE_COVER_SEARCH_H_
#define WEAVE_RESOLVE_COVER_SEARCH_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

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

// Where each target begins in a pattern table sorted by ComparePatterns, so
// that FirstCover finds in a few probes what FirstSortedCover finds.
class SortedPatternIndex {
 public:
  // Room for a table of `count` patterns; throws std::bad_alloc when memory
  // is short.
  void Reserve(std::size_t count);
  // Indexes `patterns`, which must not change while the index is used.
  void Build(std::span<const RouteItem> patterns);
  // The same entry as FirstSortedCover(patterns, address).
  const RouteItem* FirstCover(const NodeAddress& address) const;

 private:
  std::size_t SlotCount() const { return slots_.size(); }

  std::span<const RouteItem> patterns_;
  // Positions in patterns_ of the first entry of each target; 0xFFFF free.
  std::vector<std::uint16_t> slots_;
  // Bit f set when some target has wildcards where f has its bits (zone 4,
  // net 2, node 1): targets of other shapes need not be looked up.
  unsigned shapes_ = 0;
  // When every target is tidy, the first cover of a node address depends on
  // its zone and net alone, and the items of one net mostly come one after
  // another: the last such answer is kept.
  mutable bool netKept_ = false;
  mutable NodeAddress keptNet_;
  mutable const RouteItem* keptCover_ = nullptr;
};

}  // namespace weave

#endif  // WEAVE_RESOLVE_COVER_SEARCH_H_
