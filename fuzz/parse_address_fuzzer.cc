// ParseAddress over any text: it must never read past the end, must stop
// where it promises, and must always move forward.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "model/node_address.h"
#include "run/run_state.h"

namespace {

bool EndsAddress(char c) {
  return c == '\0' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace weave;
  static RunState run;
  run.ownAddresses = OwnAddressTable();
  run.ownAddresses.Add(NodeAddress{2, 450, 10});
  run.currentAddress = run.ownAddresses.Main();

  // The readers hand the parser zero-terminated text.
  std::string text(reinterpret_cast<const char*>(data), size);
  const char* start = text.c_str();
  const char* end = start + std::char_traits<char>::length(start);
  const char* cursor = start;
  while (cursor < end) {
    const char* before = cursor;
    NodeAddress address = ParseAddress(run, cursor);
    if (cursor < before || cursor > end) fuzz::Fail("cursor left the text");
    bool world = address == kWorld && cursor - before >= 5;
    if (!world && !EndsAddress(*cursor)) fuzz::Fail("cursor stopped inside a word");
    if (!world && !(run.currentAddress == address)) {
      fuzz::Fail("CurrentAddress is not the address read");
    }
    // Callers step over what ends an address themselves.
    if (cursor == before) ++cursor;
  }
  return 0;
}
