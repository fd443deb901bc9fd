// The text of addresses and patterns, in routing sections and in messages.
#ifndef WEAVE_MODEL_PATTERN_FORMAT_H_
#define WEAVE_MODEL_PATTERN_FORMAT_H_

#include <cstdint>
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
char* PutDecimal(char* out, std::uint16_t value);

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
