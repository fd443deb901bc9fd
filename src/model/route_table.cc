/*
 * Keeps items in a vector with a hash index of item numbers beside it, so finding a target walks
 * one probe run, from HomeSlot to the first kNoItem slot. Appending raises version_, which makes
 * the next RoutedVia rebuild its lists grouped by via. Debug builds check Find and those lists
 * against plain scans.
 */
#include "model/route_table.h"

#include <cassert>

namespace weave {

void RouteTable::Reserve() {
  items_.reserve(kCapacity);
  // Empties every slot, so this belongs before the first append: items already held would no
  // longer be found.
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
  while (slots_[slot] != kNoItem) slot = (slot + 1) & kSlotMask;
  slots_[slot] = index;
  return index;
}

std::uint16_t RouteTable::FindOrAppendSlowly(const RouteItem& item, bool& appended) {
  appended = false;
  if (slots_.empty()) slots_.assign(kSlotCount, kNoItem);
  std::size_t slot = HomeSlot(item.target);
  for (; slots_[slot] != kNoItem; slot = (slot + 1) & kSlotMask) {
    if (items_[slots_[slot]].target == item.target) {
#ifndef NDEBUG
      CheckFound(item.target, slots_[slot]);
#endif
      return slots_[slot];
    }
  }
#ifndef NDEBUG
  CheckFound(item.target, kNoItem);
#endif
  // Tested after the search, so a full table still finds the targets it holds and only new ones
  // overflow.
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

std::uint16_t RouteTable::FindFrom(const NodeAddress& address, bool routedOnly) const {
  if (slots_.empty()) return kNoItem;
  for (std::size_t slot = HomeSlot(address); slots_[slot] != kNoItem;
       slot = (slot + 1) & kSlotMask) {
    const RouteItem& item = items_[slots_[slot]];
    // An unrouted item does not end a routed-only search, since a later duplicate may have a via;
    // kCovered counts as routed.
    if (item.target == address && (!routedOnly || item.via != kNoItem)) {
      return slots_[slot];
    }
  }
  return kNoItem;
}

std::uint16_t RouteTable::Find(const NodeAddress& address) const {
  const std::uint16_t found = FindFrom(address, false);
#ifndef NDEBUG
  CheckFound(address, found);
#endif
  return found;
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
    // With vias {kNoItem, 0, 0}, n is 3 and the group ends are {2, 2, 2, 3, 3, 3, 3}. Item 2 goes
    // to position 1, item 1 to 0 and item 0 to 2, leaving group 0 at [0, 2) and the roots at [2,
    // 3).
    viaItems_[--viaStart_[ViaGroup(items_[i].via, n)]] = static_cast<std::uint16_t>(i);
  }
  viaVersion_ = version_;
  viaBuilt_ = true;
}

void RouteTable::CheckFound(const NodeAddress& address, std::uint16_t found) const {
  std::uint16_t scanned = kNoItem;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].target == address) {
      scanned = static_cast<std::uint16_t>(i);
      break;
    }
  }
  assert(found == scanned);
  (void)found;
  (void)scanned;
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

}  // namespace weave
