// The text of addresses and patterns, in routing sections and in messages.
#ifndef WEAVE_MODEL_PATTERN_FORMAT_H_
#define WEAVE_MODEL_PATTERN_FORMAT_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "model/node_address.h"

namespace weave {

// How a dialect writes addresses; every writer sets all six at its start.
struct FormatSettings {
  // "*" for a wildcard field and "*:*/*" for the world, else "All", "World".
  std::uint16_t starWildcards = 0;
  // ".*" after every list-form entry.
  std::uint16_t pointWildcard = 0;
  // Abbreviate against the main address instead of the previous entry.
  std::uint16_t relativeToMain = 0;
  // List-form entries always carry zone and net.
  std::uint16_t fullAddresses = 0;
  // The tree walk does not descend below the items it lists.
  std::uint16_t unroutedListing = 0;
  // "/" before the node even when the net is left out.
  std::uint16_t slashBeforeNode = 0;
};

enum class Form {
  // An address listed in a section: written only when its wildcard count is
  // the SectionLevel; may be abbreviated; may get ".*".
  kList,
  // An address that heads or ends a line: always written, in full.
  kHead,
};

// What a list-form entry is written against: the section level being
// written and the address before it, which the entry moves.
struct PatternPlace {
  std::uint16_t sectionLevel = 0;
  NodeAddress& currentAddress;
  const NodeAddress& mainAddress;
};

// Writes `value` in decimal, without sign or leading zeros, at `out` (room
// for five characters) and returns the end of the digits.
inline char* PutDecimal(char* out, std::uint16_t value) {
  // "00" to "99": two digits at a time, each number written straight into
  // its places without a division per digit (thousands of them a run).
  static constexpr char kPairs[] =
      "0001020304050607080910111213141516171819"
      "2021222324252627282930313233343536373839"
      "4041424344454647484950515253545556575859"
      "6061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  auto pair = [&out](unsigned v) {
    std::memcpy(out, &kPairs[2 * v], 2);
    out += 2;
  };
  unsigned v = value;
  if (v >= 10000) {
    *out++ = static_cast<char>('0' + v / 10000);
    v %= 10000;
    pair(v / 100);
    pair(v % 100);
  } else if (v >= 1000) {
    pair(v / 100);
    pair(v % 100);
  } else if (v >= 100) {
    *out++ = static_cast<char>('0' + v / 100);
    pair(v % 100);
  } else if (v >= 10) {
    pair(v);
  } else {
    *out++ = static_cast<char>('0' + v);
  }
  return out;
}

// The longest entry: " 65535:65535/65535.*".
inline constexpr std::size_t kMaxEntryLength = 20;

// Writes the entry of `address` at `out`, which has room for
// kMaxEntryLength characters, abbreviated against `current`, and returns
// its end: the text that AppendPattern appends, for a caller that has
// found the entry is written (a list-form entry of the SectionLevel's
// wildcard count, or any head-form entry). Moves nothing.
char* PutPattern(const FormatSettings& settings, const NodeAddress& current,
                 const NodeAddress& address, Form form, char* out);

// Appends " " and the text of `address` to `line` and returns the length of
// `line`. A list-form entry of another wildcard count appends nothing and
// leaves CurrentAddress alone; a written entry moves CurrentAddress (to the
// main address instead with RelativeToMain).
std::uint16_t AppendPattern(const FormatSettings& settings, PatternPlace place,
                            const NodeAddress& address, std::string& line, Form form);

// The full text of `address` for console messages, beginning with a blank;
// only StarWildcards of `settings` counts.
std::string AddressText(const FormatSettings& settings, const NodeAddress& address);

}  // namespace weave

#endif  // WEAVE_MODEL_PATTERN_FORMAT_H_
