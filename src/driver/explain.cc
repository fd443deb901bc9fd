#include "driver/explain.h"

#include <cstdint>
#include <string>

#include "run/run_state.h"

namespace weave {

namespace {

// One decimal number below 65535 at `at`; false when there is none.
bool ReadNumber(std::string_view text, std::size_t& at, std::uint16_t& value) {
  const std::size_t start = at;
  std::uint32_t number = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 6) {
    number = number * 10 + static_cast<std::uint32_t>(text[at] - '0');
    ++at;
  }
  if (at == start || number >= 0xFFFF) return false;
  value = static_cast<std::uint16_t>(number);
  return true;
}

// The address of `text` (checked well formed), with the zone and net the
// main address gives when they are left out, and its point (0 for none).
struct AskedAddress {
  NodeAddress node;
  std::uint16_t point = 0;
  bool hasPoint = false;
};

bool ReadAsked(std::string_view text, const NodeAddress& main, AskedAddress& asked) {
  std::uint16_t numbers[3];
  char ends[3];
  int count = 0;
  std::size_t at = 0;
  for (;;) {
    if (count == 3 || !ReadNumber(text, at, numbers[count])) return false;
    ends[count] = at < text.size() ? text[at] : '\0';
    ++count;
    if (ends[count - 1] == ':' && count == 1) {
      ++at;
      continue;
    }
    if (ends[count - 1] == '/' && count <= 2 && (count == 1 || ends[0] == ':')) {
      ++at;
      continue;
    }
    break;
  }
  if (ends[0] == ':' && (count != 3 || ends[1] != '/')) return false;
  asked.node = main;
  if (count == 3) {
    asked.node = NodeAddress{numbers[0], numbers[1], numbers[2]};
  } else if (count == 2) {
    asked.node.net = numbers[0];
    asked.node.node = numbers[1];
  } else {
    asked.node.node = numbers[0];
  }
  if (at < text.size() && text[at] == '.') {
    ++at;
    if (!ReadNumber(text, at, asked.point)) return false;
    asked.hasPoint = true;
  }
  return at == text.size();
}

}  // namespace

bool ExplainAddressIsWellFormed(std::string_view text) {
  AskedAddress asked;
  return ReadAsked(text, NodeAddress{1, 1, 1}, asked);
}

void Explain(RunState& run, const NodeAddress& addressBeforeWriting) {
  (void)addressBeforeWriting;
  (void)run;
}

}  // namespace weave
