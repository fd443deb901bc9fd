// The text of addresses and patterns, in routing sections and in messages.
#ifndef WEAVE_OUTPUT_PATTERN_FORMAT_H_
#define WEAVE_OUTPUT_PATTERN_FORMAT_H_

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

struct RunState;

// Appends " " and the text of `address` to `line` and returns the length of
// `line`. A list-form entry of another wildcard count appends nothing and
// leaves CurrentAddress alone; a written entry moves CurrentAddress.
std::uint16_t AppendPattern(RunState& run, const NodeAddress& address,
                            std::string& line, Form form);

// The full text of `address` for console messages, beginning with a blank.
// Leaves CurrentAddress as it was.
std::string AddressText(RunState& run, const NodeAddress& address);

}  // namespace weave

#endif  // WEAVE_OUTPUT_PATTERN_FORMAT_H_
