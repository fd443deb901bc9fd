// The routing items: each a destination (address or pattern) and the index
// of the item it is routed via. Items are only ever appended, so an index
// names one item for the whole run.
#ifndef WEAVE_MODEL_ROUTE_TABLE_H_
#define WEAVE_MODEL_ROUTE_TABLE_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "model/link_table.h"
#include "model/node_address.h"
#include "model/own_address_table.h"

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

  void Reserve();
  std::uint16_t count() const { return static_cast<std::uint16_t>(items_.size()); }
  // Every change to an item goes through the non-const accessor, which is
  // how the lists of RoutedVia know they must be built again.
  RouteItem& operator[](std::uint16_t i) {
    ++version_;
    return items_[i];
  }
  const RouteItem& operator[](std::uint16_t i) const { return items_[i]; }

  // Appends an item and returns its index. When the table is full nothing is
  // added, kNoItem is returned, and the overflow is remembered for the
  // keyword line being handled (see TakeOverflow).
  std::uint16_t Append(const RouteItem& item);

  // The lowest index whose target equals `item.target`; when there is
  // none, `item` is appended as Append does (kNoItem when the table is
  // full) and `appended` is set. One probe run for both. (Every target of
  // every rule comes through here: inline, but for a table that has no
  // slots yet or is full.)
  std::uint16_t FindOrAppend(const RouteItem& item, bool& appended) {
    if (slots_.empty() || items_.size() >= kCapacity) return FindOrAppendSlowly(item, appended);
    const NodeAddress key = item.target;
    std::size_t slot = HomeSlot(key);
    for (std::uint16_t at; (at = slots_[slot]) != kNoItem; slot = (slot + 1) & kSlotMask) {
      if (items_[at].target == key) {
        appended = false;
#ifndef NDEBUG
        CheckFound(key, at);
#endif
        return at;
      }
    }
    // The run holds no such item: it goes where the run ends.
    const auto index = static_cast<std::uint16_t>(items_.size());
#ifndef NDEBUG
    CheckFound(key, kNoItem);
#endif
    items_.push_back(item);
    ++version_;
    slots_[slot] = index;
    appended = true;
    return index;
  }

  // True, once, when an Append found the table full since the last call.
  bool TakeOverflow() {
    const bool overflowed = overflowed_;
    overflowed_ = false;
    return overflowed;
  }

  // The lowest index whose target equals `address`, or kNoItem; the same
  // answer as a scan from index 0, from an index beside the table.
  std::uint16_t Find(const NodeAddress& address) const;

  // The lowest index whose target equals `address` and whose `via` is not
  // kNoItem, or kNoItem.
  std::uint16_t FindRouted(const NodeAddress& address) const;

  // Calls `visit` with the index of every item whose target equals
  // `address`, in table order.
  template <typename Visit>
  void VisitTarget(const NodeAddress& address, Visit visit) const {
    if (slots_.empty()) return;
    // Local copies: what `visit` writes cannot move them.
    const std::uint16_t* const slots = slots_.data();
    const RouteItem* const items = items_.data();
    const NodeAddress key = address;
    for (std::size_t slot = HomeSlot(key); slots[slot] != kNoItem; slot = (slot + 1) & kSlotMask) {
      if (items[slots[slot]].target == key) visit(slots[slot]);
    }
  }

  // The items whose `via` is `parent` (kNoItem: the roots), in table order.
  // Valid until the table is next changed or asked again.
  std::span<const std::uint16_t> RoutedVia(std::uint16_t parent) const {
    if (!viaBuilt_ || viaVersion_ != version_) BuildRoutedVia();
    const std::size_t g = ViaGroup(parent, items_.size());
    std::span<const std::uint16_t> group(viaItems_.data() + viaStart_[g],
                                         viaStart_[g + 1] - viaStart_[g]);
#ifndef NDEBUG
    CheckRoutedVia(parent, group);
#endif
    return group;
  }

 private:
  // The slot where the probe run of `key`'s items begins. (Every lookup
  // and insertion starts here: inline.)
  static std::size_t HomeSlot(NodeAddress key) {
    // A wildcard zone makes the whole target the world, a wildcard net the
    // whole zone: the key is the target as tidying leaves it.
    if (key.zone == kWildcard) key.net = kWildcard;
    if (key.net == kWildcard) key.node = kWildcard;
    const std::uint64_t bits = (std::uint64_t{key.zone} << 32) |
                               (std::uint64_t{key.net} << 16) | key.node;
    return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits));
  }
  // Room for three times the capacity keeps the probe runs short.
  static constexpr std::size_t kSlotBits = 14;
  static constexpr std::size_t kSlotCount = std::size_t{1} << kSlotBits;
  static constexpr std::size_t kSlotMask = kSlotCount - 1;
  static_assert(kSlotCount >= 3 * kCapacity);
  // Group p < n holds the items routed via item p, group n the roots, group
  // n + 1 the items marked Covered, group n + 2 any other value.
  static std::size_t ViaGroup(std::uint16_t via, std::size_t n) {
    if (via < n) return via;
    if (via == kNoItem) return n;
    return via == kCovered ? n + 1 : n + 2;
  }
  void CheckRoutedVia(std::uint16_t parent, std::span<const std::uint16_t> group) const;
  // Debug builds, and so the tests, hold the index to the scan it
  // replaces: `found` must be the first item of `address`, kNoItem when
  // there is none.
  void CheckFound(const NodeAddress& address, std::uint16_t found) const;
  // FindOrAppend on a table without slots yet, or full.
  std::uint16_t FindOrAppendSlowly(const RouteItem& item, bool& appended);
  std::uint16_t FindFrom(const NodeAddress& address, bool routedOnly) const;
  void BuildRoutedVia() const;

  std::vector<RouteItem> items_;
  bool overflowed_ = false;
  std::uint32_t version_ = 0;

  // Open addressing on the target with its pattern tidied: the tidying of
  // resolution is the one change a target ever sees, so every item stays
  // where it was entered, and items of one target lie along one probe run
  // in the order they were appended.
  std::vector<std::uint16_t> slots_;

  // Items grouped by `via`: those routed via item p are
  // viaItems_[viaStart_[p] .. viaStart_[p + 1]), the roots come after the
  // last item's group.
  mutable std::vector<std::uint16_t> viaStart_;
  mutable std::vector<std::uint16_t> viaItems_;
  mutable std::uint32_t viaVersion_ = 0;
  mutable bool viaBuilt_ = false;
};

// The lowest index whose target equals `address`, or kNoItem.
inline std::uint16_t FindRouteItem(const RouteTable& routes, const NodeAddress& address) {
  return routes.Find(address);
}

// FindRouteItem, and when it finds nothing `item` (whose target is the
// address looked for) appended in the same step: kNoItem only when the
// table is full. `appended` tells which.
inline std::uint16_t FindOrAppendRouteItem(RouteTable& routes, const RouteItem& item,
                                           bool& appended) {
  return routes.FindOrAppend(item, appended);
}

// True when the target of item `index` is the address of some link.
inline bool IsLinkItem(const RouteTable& routes, const LinkTable& links, std::uint16_t index) {
  return links.Has(routes[index].target);
}

// The item of a relay, entered unrouted (viaOnly 1) when it is new.
// kNoItem only when the table is full.
inline std::uint16_t AddVia(RouteTable& routes, const NodeAddress& address) {
  bool appended;
  return routes.FindOrAppend(RouteItem{kNoItem, 1, address}, appended);
}

// Routes `target` via item `viaIndex`; the last rule wins. Own addresses and
// a target that is item `viaIndex` itself are left alone, and so is
// everything when `viaIndex` is kNoItem (a relay that could not be entered).
// True when a real earlier route was replaced, which the operator is told
// of ("Re-routing for"). `routed` is set to the item routed, or kNoItem
// when none was.
inline bool RouteVia(RouteTable& routes, const OwnAddressTable& ownAddresses,
                     std::uint16_t viaIndex, const NodeAddress& target,
                     std::uint16_t& routed) {
  routed = kNoItem;
  if (viaIndex == kNoItem) return false;
  if (ownAddresses.IsOwnAddress(target)) return false;
  // A target met for the first time is entered routed, as a new item.
  bool appended;
  const std::uint16_t index = routes.FindOrAppend(RouteItem{viaIndex, 0, target}, appended);
  if (index == viaIndex || index == kNoItem) return false;
  routed = index;
  if (appended) return false;
  RouteItem& item = routes[index];
  const bool reRouted = item.via != kNoItem && item.via != viaIndex;
  item.via = viaIndex;
  item.viaOnly = 0;
  return reRouted;
}

inline bool RouteVia(RouteTable& routes, const OwnAddressTable& ownAddresses,
                     std::uint16_t viaIndex, const NodeAddress& target) {
  std::uint16_t routed;
  return RouteVia(routes, ownAddresses, viaIndex, target, routed);
}

}  // namespace weave

#endif  // WEAVE_MODEL_ROUTE_TABLE_H_
