// Rule lines and trust lines into the tables, then resolution and
// minimisation: nothing out of bounds, and afterwards every routed item
// hangs directly below a root or a link.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "model/link_table.h"
#include "model/route_table.h"
#include "resolve/minimise_tree.h"
#include "resolve/resolve_routing.h"
#include "run/run_state.h"
#include "sources/link_lines.h"
#include "sources/route_rules.h"

namespace {

void CheckIndexes(const weave::RunState& run, bool coveredAllowed) {
  using namespace weave;
  if (run.routes.count() > RouteTable::kCapacity) fuzz::Fail("route table overfull");
  if (run.links.count() > LinkTable::kCapacity) fuzz::Fail("link table overfull");
  for (std::uint16_t i = 0; i < run.routes.count(); ++i) {
    std::uint16_t via = run.routes[i].via;
    if (via == kNoItem || (coveredAllowed && via == kCovered)) continue;
    if (via >= run.routes.count()) fuzz::Fail("via out of range");
  }
}

}  // namespace

// Each line of the input is one rule line, or one trust line when it begins
// with "T". Lines go in as the file readers pass them: at most 999 bytes,
// ending with the line feed. A line that ends in its line feed is handed
// over in a buffer of its own length, as the reader hands it over where it
// lies: the handlers must read no further.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace weave;
  RunState run;
  run.console.Capture();
  run.AllocateStorage();
  run.ownAddresses.Add(NodeAddress{2, 450, 10});
  run.ownAddresses.Add(NodeAddress{2, 451, 0});
  run.currentAddress = run.ownAddresses.Main();
  HandleLink(run, "2:450/1 c\n");
  HandleLink(run, "2:450/2 h\n");
  HandleLink(run, "2:*/* d\n");

  std::string_view input(reinterpret_cast<const char*>(data), size);
  while (!input.empty()) {
    std::size_t length = input.find('\n');
    length = length == std::string_view::npos ? input.size() : length + 1;
    if (length > 999) length = 999;
    std::string line(input.substr(0, length));
    input.remove_prefix(length);
    std::unique_ptr<char[]> exact;
    const char* text = line.c_str();
    if (line.back() == '\n') {
      exact.reset(new char[line.size()]);
      std::memcpy(exact.get(), line.data(), line.size());
      text = exact.get();
    }
    if (line[0] == 'T') {
      HandleTrustLine(run, text + 1);
    } else {
      HandleRuleLine(run, text);
    }
    run.routes.TakeOverflow();
    CheckIndexes(run, false);
  }

  if (!ResolveRouting(run)) return 0;
  CheckIndexes(run, false);
  for (std::uint16_t i = 0; i < run.routes.count(); ++i) {
    std::uint16_t via = run.routes[i].via;
    if (via == kNoItem) continue;
    const RouteItem& relay = run.routes[via];
    bool linkBelow = relay.target.node != kWildcard && IsLinkItem(run, via);
    if (relay.via != kNoItem && !linkBelow) fuzz::Fail("chain left longer than one step");
  }
  MinimiseTree(run);
  CheckIndexes(run, true);
  return 0;
}
