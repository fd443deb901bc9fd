// Nodelist lines through the scan. The first line of the input is the
// Nodeweave definition, the rest the nodelist (also found under a second
// name, for the wildcard choice). Every node the scan routes is routed via
// a hub or host of its own net.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "model/route_table.h"
#include "run/run_state.h"
#include "sources/nodelist.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace weave;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t newline = input.find('\n');
  std::string definition(input.substr(0, newline == std::string_view::npos
                                             ? input.size()
                                             : newline + 1));
  std::string nodelist(input.substr(definition.size()));

  fuzz::MemoryFileSystem files;
  files.files["nodelist.5"] = nodelist;
  files.files["nodelist.40"] = nodelist;
  files.files["nodelist"] = "Host,450\n,1\n";

  RunState run;
  run.console.Capture();
  run.AllocateStorage();
  run.files = &files;
  run.ownAddresses.Add(NodeAddress{2, 450, 10});
  run.currentAddress = run.ownAddresses.Main();
  // The definition as the reader hands it over: zero-terminated.
  HandleNodeweave(run, definition.c_str());
  run.routes.TakeOverflow();
  if (run.spinnerPosition > 3) fuzz::Fail("spinner position out of range");
  if (run.routes.count() > RouteTable::kCapacity) fuzz::Fail("route table overfull");
  for (std::uint16_t i = 0; i < run.routes.count(); ++i) {
    const RouteItem& item = run.routes[i];
    if (item.via == kNoItem) continue;
    if (item.via >= run.routes.count()) fuzz::Fail("via out of range");
    const NodeAddress& relay = run.routes[item.via].target;
    if (relay.zone != item.target.zone || relay.net != item.target.net) {
      fuzz::Fail("a node routed outside its net");
    }
  }
  return 0;
}
