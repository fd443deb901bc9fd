#include "model/node_address.h"

#include "platform/ascii.h"

namespace weave {

namespace {

// One component: "All", "*" or decimal digits taken modulo 65536; no digit
// at all reads as 0 and leaves the cursor where it was. (Rule files hold
// thousands of addresses: the digits come first, a word only after its
// first letter.)
inline std::uint16_t ReadComponent(const char*& p) {
  unsigned value = 0;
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
  do {
    value = (value * 10 + digit) & 0xFFFF;
    digit = static_cast<unsigned char>(*++p) - '0';
  } while (digit <= 9);
  return static_cast<std::uint16_t>(value);
}

}  // namespace

NodeAddress ParseAddress(const char*& cursor, NodeAddress& currentAddress,
                         const NodeAddress& mainAddress) {
  const char* p = SkipBlanks(cursor);
  if ((*p | 0x20) == 'w' && BeginsWithFolded(p, "world", 5)) {
    currentAddress = mainAddress;
    cursor = p + 5;
    return kWorld;
  }
  NodeAddress address = currentAddress;
  for (;;) {
    std::uint16_t value = ReadComponent(p);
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
