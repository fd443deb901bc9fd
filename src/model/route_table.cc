#include "model/route_table.h"

#include <cassert>


namespace weave {

namespace {

// Room for three times the capacity keeps the probe runs short.
constexpr std::size_t kSlotBits = 14;
constexpr std::size_t kSlotCount = std::size_t{1} << kSlotBits;
static_assert(kSlotCount >= 3 * RouteTable::kCapacity);

}  // namespace

std::size_t RouteTable::HomeSlot(NodeAddress key) {
  // A wildcard zone makes the whole target the world, a wildcard net the
  // whole zone: the key is the target as tidying leaves it.
  if (key.zone == kWildcard) key.net = kWildcard;
  if (key.net == kWildcard) key.node = kWildcard;
  std::uint64_t bits = (std::uint64_t{key.zone} << 32) |
                       (std::uint64_t{key.net} << 16) | key.node;
  return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits));
}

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

std::uint16_t FindRouteItem(const RouteTable& routes, const NodeAddress& address) {
  std::uint16_t found = routes.Find(address);
#ifndef NDEBUG
  // Debug builds, and so the tests, hold the index to the scan it replaces.
  std::uint16_t scanned = kNoItem;
  for (std::uint16_t i = 0; i < routes.count(); ++i) {
    if (routes[i].target == address) {
      scanned = i;
      break;
    }
  }
  assert(found == scanned);
#endif
  return found;
}

bool IsLinkItem(const RouteTable& routes, const LinkTable& links, std::uint16_t index) {
  return links.Has(routes[index].target);
}

std::uint16_t AddVia(RouteTable& routes, const NodeAddress& address) {
  std::uint16_t index = FindRouteItem(routes, address);
  if (index != kNoItem) return index;
  return routes.Append(RouteItem{kNoItem, 1, address});
}

bool RouteVia(RouteTable& routes, const OwnAddressTable& ownAddresses,
              std::uint16_t viaIndex, const NodeAddress& target) {
  if (viaIndex == kNoItem) return false;
  if (ownAddresses.IsOwnAddress(target)) return false;
  std::uint16_t index = FindRouteItem(routes, target);
  if (index == viaIndex) return false;
  if (index == kNoItem) {
    routes.Append(RouteItem{viaIndex, 0, target});
    return false;
  }
  RouteItem& item = routes[index];
  bool reRouted = item.via != kNoItem && item.via != viaIndex;
  item.via = viaIndex;
  item.viaOnly = 0;
  return reRouted;
}

}  // namespace weave
