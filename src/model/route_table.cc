#include "model/route_table.h"

#include <cassert>

namespace weave {

namespace {

constexpr std::size_t kSlotCount = std::size_t{1} << 14;
static_assert(kSlotCount >= 3 * RouteTable::kCapacity);

}  // namespace

void RouteTable::Reserve() {
  items_.reserve(kCapacity);
  slots_.assign(kSlotCount, kNoItem);
}

std::uint16_t RouteTable::Append(const RouteItem& item) {
  if (items_.size() >= kCapacity) {
    overflowed_ = true;
    return kNoItem;
  }
  if (slots_.empty()) slots_.assign(kSlotCount, kNoItem);
  auto index = static_cast<std::uint16_t>(items_.size());
  items_.push_back(item);
  ++version_;
  std::size_t slot = HomeSlot(item.target);
  while (slots_[slot] != kNoItem) slot = (slot + 1) % kSlotCount;
  slots_[slot] = index;
  return index;
}

std::uint16_t RouteTable::FindOrAppend(const RouteItem& item, bool& appended) {
  appended = false;
  if (slots_.empty()) slots_.assign(kSlotCount, kNoItem);
  std::size_t slot = HomeSlot(item.target);
  for (; slots_[slot] != kNoItem; slot = (slot + 1) % kSlotCount) {
    if (items_[slots_[slot]].target == item.target) return slots_[slot];
  }
  // The run holds no such item: it goes where the run ends.
  if (items_.size() >= kCapacity) {
    overflowed_ = true;
    return kNoItem;
  }
  const auto index = static_cast<std::uint16_t>(items_.size());
  items_.push_back(item);
  ++version_;
  slots_[slot] = index;
  appended = true;
  return index;
}

bool RouteTable::TakeOverflow() {
  bool overflowed = overflowed_;
  overflowed_ = false;
  return overflowed;
}

std::uint16_t RouteTable::FindFrom(const NodeAddress& address, bool routedOnly) const {
  if (slots_.empty()) return kNoItem;
  for (std::size_t slot = HomeSlot(address); slots_[slot] != kNoItem;
       slot = (slot + 1) % kSlotCount) {
    const RouteItem& item = items_[slots_[slot]];
    if (item.target == address && (!routedOnly || item.via != kNoItem)) {
      return slots_[slot];
    }
  }
  return kNoItem;
}

std::uint16_t RouteTable::Find(const NodeAddress& address) const {
  return FindFrom(address, false);
}

std::uint16_t RouteTable::FindRouted(const NodeAddress& address) const {
  return FindFrom(address, true);
}

void RouteTable::BuildRoutedVia() const {
  const std::size_t n = items_.size();
  // A counting sort, so each group keeps table order: the groups' ends
  // first, then the items placed from the last one back.
  viaStart_.assign(n + 4, 0);
  for (const RouteItem& item : items_) ++viaStart_[ViaGroup(item.via, n) + 1];
  for (std::size_t g = 1; g < viaStart_.size(); ++g) viaStart_[g] += viaStart_[g - 1];
  viaItems_.resize(n);
  // Each group's start moves back from its end to where it begins.
  for (std::size_t g = 0; g + 1 < viaStart_.size(); ++g) viaStart_[g] = viaStart_[g + 1];
  for (std::size_t i = n; i-- > 0;) {
    viaItems_[--viaStart_[ViaGroup(items_[i].via, n)]] = static_cast<std::uint16_t>(i);
  }
  viaVersion_ = version_;
  viaBuilt_ = true;
}

void RouteTable::CheckRoutedVia(std::uint16_t parent,
                                std::span<const std::uint16_t> group) const {
  // Debug builds, and so the tests, hold the lists to the scan they replace.
  std::size_t k = 0;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].via != parent) continue;
    assert(k < group.size() && group[k] == i);
    ++k;
  }
  assert(k == group.size());
  (void)parent;
  (void)group;
  (void)k;
}

namespace {

// Debug builds, and so the tests, hold the index to the scan it replaces:
// `found` must be the first item of `address`, or kNoItem when there is
// none before `end`.
void CheckFound(const RouteTable& routes, const NodeAddress& address, std::uint16_t found,
                std::uint16_t end) {
#ifndef NDEBUG
  std::uint16_t scanned = kNoItem;
  for (std::uint16_t i = 0; i < end; ++i) {
    if (routes[i].target == address) {
      scanned = i;
      break;
    }
  }
  assert(found == scanned);
#endif
  (void)routes;
  (void)address;
  (void)found;
  (void)end;
}

}  // namespace

std::uint16_t FindOrAppendRouteItem(RouteTable& routes, const RouteItem& item, bool& appended) {
  const std::uint16_t before = routes.count();
  const std::uint16_t index = routes.FindOrAppend(item, appended);
  CheckFound(routes, item.target, appended || index == kNoItem ? kNoItem : index, before);
  return index;
}

std::uint16_t FindRouteItem(const RouteTable& routes, const NodeAddress& address) {
  std::uint16_t found = routes.Find(address);
  CheckFound(routes, address, found, routes.count());
  return found;
}

bool IsLinkItem(const RouteTable& routes, const LinkTable& links, std::uint16_t index) {
  return links.Has(routes[index].target);
}

std::uint16_t AddVia(RouteTable& routes, const NodeAddress& address) {
  bool appended;
  return FindOrAppendRouteItem(routes, RouteItem{kNoItem, 1, address}, appended);
}

bool RouteVia(RouteTable& routes, const OwnAddressTable& ownAddresses,
              std::uint16_t viaIndex, const NodeAddress& target) {
  if (viaIndex == kNoItem) return false;
  if (ownAddresses.IsOwnAddress(target)) return false;
  // A target met for the first time is entered routed, as a new item.
  bool appended;
  const std::uint16_t index = FindOrAppendRouteItem(routes, RouteItem{viaIndex, 0, target}, appended);
  if (appended || index == viaIndex || index == kNoItem) return false;
  RouteItem& item = routes[index];
  bool reRouted = item.via != kNoItem && item.via != viaIndex;
  item.via = viaIndex;
  item.viaOnly = 0;
  return reRouted;
}

}  // namespace weave
