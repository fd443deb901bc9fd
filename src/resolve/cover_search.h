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

}  // namespace weave

#endif  // WEAVE_RESOLVE_COVER_SEARCH_H_
