#include "model/route_table.h"

#include "driver/run_state.h"
#include "output/pattern_format.h"

namespace weave {

std::uint16_t RouteTable::Append(const RouteItem& item) {
  if (items_.size() >= kCapacity) {
    overflowed_ = true;
    return kNoItem;
  }
  items_.push_back(item);
  return static_cast<std::uint16_t>(items_.size() - 1);
}

bool RouteTable::TakeOverflow() {
  bool overflowed = overflowed_;
  overflowed_ = false;
  return overflowed;
}

std::uint16_t FindRouteItem(const RunState& run, const NodeAddress& address) {
  for (std::uint16_t i = 0; i < run.routes.count(); ++i) {
    if (run.routes[i].target == address) return i;
  }
  return kNoItem;
}

std::uint16_t AppendRouteItem(RunState& run, const RouteItem& item) {
  return run.routes.Append(item);
}

bool IsLinkItem(const RunState& run, std::uint16_t index) {
  return IsLink(run, run.routes[index].target);
}

std::uint16_t AddVia(RunState& run, const NodeAddress& address) {
  std::uint16_t index = FindRouteItem(run, address);
  if (index != kNoItem) return index;
  return AppendRouteItem(run, RouteItem{kNoItem, 1, address});
}

void RouteVia(RunState& run, std::uint16_t viaIndex, const NodeAddress& target) {
  if (viaIndex == kNoItem) return;
  if (run.ownAddresses.IsOwnAddress(target)) return;
  std::uint16_t index = FindRouteItem(run, target);
  if (index == viaIndex) return;
  if (index == kNoItem) {
    AppendRouteItem(run, RouteItem{viaIndex, 0, target});
    return;
  }
  RouteItem& item = run.routes[index];
  if (item.via != kNoItem && item.via != viaIndex) {
    run.console.Print("\nRe-routing for %s.", AddressText(run, target).c_str());
  }
  item.via = viaIndex;
  item.viaOnly = 0;
}

}  // namespace weave
