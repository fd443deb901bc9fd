// FidoNet addresses zone:net/node and the wildcard patterns held in the same
// type: 0xFFFF in a field matches any value.
#ifndef WEAVE_MODEL_NODE_ADDRESS_H_
#define WEAVE_MODEL_NODE_ADDRESS_H_

#include <cstdint>

#include "platform/ascii.h"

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

namespace address_text {

// One component: "All", "*" or decimal digits taken modulo 65536; no digit
// at all reads as 0 and leaves the cursor where it was. (Rule files hold
// thousands of addresses: the digits come first, a word only after its
// first letter.)
inline std::uint16_t ReadComponent(const char*& p) {
  unsigned digit = static_cast<unsigned char>(*p) - '0';
  if (digit > 9) {
    if (*p == '*') {
      ++p;
      return kWildcard;
    }
    if ((*p | 0x20) == 'a' && BeginsWithFolded(p, "all", 3)) {
      p += 3;
      return kWildcard;
    }
    return 0;
  }
  // Unsigned arithmetic wraps modulo 2^32, a multiple of 65536: the value
  // is narrowed once, at the end.
  unsigned value = digit;
  while ((digit = static_cast<unsigned char>(*++p) - '0') <= 9) value = value * 10 + digit;
  return static_cast<std::uint16_t>(value);
}

}  // namespace address_text

// Reads one address at `cursor` and moves the cursor past it. Omitted parts
// come from `currentAddress`, which then holds the result; the word "World"
// sets it to `mainAddress` instead. Never fails: any text yields an
// address. The cursor ends on the blank, line feed or end of text behind the
// address, or right behind the word "World". (Rule files hold thousands of
// addresses: inline.)
inline NodeAddress ParseAddress(const char*& cursor, NodeAddress& currentAddress,
                                const NodeAddress& mainAddress) {
  const char* p = SkipBlanks(cursor);
  if ((*p | 0x20) == 'w' && BeginsWithFolded(p, "world", 5)) {
    currentAddress = mainAddress;
    cursor = p + 5;
    return kWorld;
  }
  NodeAddress address = currentAddress;
  for (;;) {
    std::uint16_t value = address_text::ReadComponent(p);
    if (*p == ':') {
      address.zone = value;
      p = SkipBlanks(p + 1);
    } else if (*p == '/') {
      address.net = value;
      p = SkipBlanks(p + 1);
    } else {
      address.node = value;
      break;
    }
  }
  currentAddress = address;
  // A point number, a domain or stray letters after the node are dropped.
  while (*p != '\0' && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') ++p;
  cursor = p;
  return address;
}

}  // namespace weave

#endif  // WEAVE_MODEL_NODE_ADDRESS_H_
