// Turns the collected rules into a tree one level deep below each link:
// patterns tidied, unrouted relays hung under their best cover, addresses
// routed via the node itself made links, chains shortened, loops broken.
#ifndef WEAVE_RESOLVE_RESOLVE_ROUTING_H_
#define WEAVE_RESOLVE_RESOLVE_ROUTING_H_

#include <cstdint>
#include <vector>

#include "model/node_address.h"

namespace weave {

struct RunState;

// How specifically `pattern` covers `address`: 0 when it does not cover
// it; else zone 1 or 2, net 10 or 20, node 100 or 200 for a wildcard or a
// matching number, so 111 is the world and 222 the address itself.
std::uint16_t MatchScore(const NodeAddress& address, const NodeAddress& pattern);

// For each route item, kLinkItemMark when its target is the address of a
// link (IsLinkItem), from a lookup per link instead of one per item.
inline constexpr std::uint8_t kLinkItemMark = 1;
std::vector<std::uint8_t> MarkLinkItems(const RunState& run);

// Runs once after the last configuration pass. False, after "Too many
// links.", only when an address routed via us could not become a link.
bool ResolveRouting(RunState& run);

}  // namespace weave

#endif  // WEAVE_RESOLVE_RESOLVE_ROUTING_H_
