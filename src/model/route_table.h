// The routing items: each a destination (address or pattern) and the index
// of the item it is routed via. Items are only ever appended, so an index
// names one item for the whole run.
#ifndef WEAVE_MODEL_ROUTE_TABLE_H_
#define WEAVE_MODEL_ROUTE_TABLE_H_

#include <cstdint>
#include <vector>

#include "model/node_address.h"

namespace weave {

// `via` of an item routed via nothing (a root); also "no such item".
inline constexpr std::uint16_t kNoItem = 0xFFFF;
// `via` of an item that minimisation found routed by a wider pattern.
inline constexpr std::uint16_t kCovered = 0xFFFE;

struct RouteItem {
  std::uint16_t via = kNoItem;
  // 1 while the item exists only as the relay of a rule, never routed.
  std::uint16_t viaOnly = 0;
  NodeAddress target;
};

class RouteTable {
 public:
  static constexpr std::uint16_t kCapacity = 5000;

  void Reserve() { items_.reserve(kCapacity); }
  std::uint16_t count() const { return static_cast<std::uint16_t>(items_.size()); }
  RouteItem& operator[](std::uint16_t i) { return items_[i]; }
  const RouteItem& operator[](std::uint16_t i) const { return items_[i]; }

  // Appends an item and returns its index. When the table is full nothing is
  // added, kNoItem is returned, and the overflow is remembered for the
  // keyword line being handled (see TakeOverflow).
  std::uint16_t Append(const RouteItem& item);

  // True, once, when an Append found the table full since the last call.
  bool TakeOverflow();

 private:
  std::vector<RouteItem> items_;
  bool overflowed_ = false;
};

struct RunState;

// The lowest index whose target equals `address`, or kNoItem.
std::uint16_t FindRouteItem(const RunState& run, const NodeAddress& address);

// Appends to the run's route table (kNoItem when it is full).
std::uint16_t AppendRouteItem(RunState& run, const RouteItem& item);

// True when the target of item `index` is the address of some link.
bool IsLinkItem(const RunState& run, std::uint16_t index);

// The item of a relay, entered unrouted (viaOnly 1) when it is new.
// kNoItem only when the table is full.
std::uint16_t AddVia(RunState& run, const NodeAddress& address);

// Routes `target` via item `viaIndex`; the last rule wins, with the message
// "Re-routing for" when a real earlier route is replaced. Own addresses and
// a target that is item `viaIndex` itself are left alone, and so is
// everything when `viaIndex` is kNoItem (a relay that could not be entered).
void RouteVia(RunState& run, std::uint16_t viaIndex, const NodeAddress& target);

}  // namespace weave

#endif  // WEAVE_MODEL_ROUTE_TABLE_H_
