// FidoNet addresses zone:net/node and the wildcard patterns held in the same
// type: 0xFFFF in a field matches any value.
#ifndef WEAVE_MODEL_NODE_ADDRESS_H_
#define WEAVE_MODEL_NODE_ADDRESS_H_

#include <cstdint>

namespace weave {

inline constexpr std::uint16_t kWildcard = 0xFFFF;

struct NodeAddress {
  std::uint16_t zone = 0;
  std::uint16_t net = 0;
  std::uint16_t node = 0;

  friend bool operator==(const NodeAddress&, const NodeAddress&) = default;
};

inline constexpr NodeAddress kWorld{kWildcard, kWildcard, kWildcard};

// How many of the three fields are wildcards (0 for a node, 3 for the world).
inline int WildcardCount(const NodeAddress& address) {
  return (address.zone == kWildcard) + (address.net == kWildcard) +
         (address.node == kWildcard);
}

// True when at least one field is the wildcard.
inline bool IsPattern(const NodeAddress& address) {
  return WildcardCount(address) > 0;
}

// Reads one address at `cursor` and moves the cursor past it. Omitted parts
// come from `currentAddress`, which then holds the result; the word "World"
// sets it to `mainAddress` instead. Never fails: any text yields an
// address. The cursor ends on the blank, line feed or end of text behind the
// address, or right behind the word "World".
NodeAddress ParseAddress(const char*& cursor, NodeAddress& currentAddress,
                         const NodeAddress& mainAddress);

}  // namespace weave

#endif  // WEAVE_MODEL_NODE_ADDRESS_H_
