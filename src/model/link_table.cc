#include "model/link_table.h"

#include "platform/ascii.h"

namespace weave {

Flavour PickFlavour(std::uint16_t flags) {
  if (flags & LinkFlags::kCrash) return Flavour::kCrash;
  if (flags & LinkFlags::kDirect) return Flavour::kDirect;
  if (flags & LinkFlags::kHold) return Flavour::kHold;
  return Flavour::kNormal;
}

namespace {

constexpr std::size_t kSlotBits = 12;
constexpr std::size_t kSlotCount = std::size_t{1} << kSlotBits;
static_assert(kSlotCount >= 3 * LinkTable::kCapacity);

}  // namespace

std::size_t LinkTable::HomeSlot(const NodeAddress& address) {
  std::uint64_t bits = (std::uint64_t{address.zone} << 32) |
                       (std::uint64_t{address.net} << 16) | address.node;
  return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits));
}

void LinkTable::Reserve() {
  records_.reserve(kCapacity);
  slots_.assign(kSlotCount, kFreeSlot);
}

bool LinkTable::Add(const LinkRecord& record) {
  if (full()) return false;
  if (slots_.empty()) slots_.assign(kSlotCount, kFreeSlot);
  std::size_t slot = HomeSlot(record.address);
  while (slots_[slot] != kFreeSlot) slot = (slot + 1) % kSlotCount;
  slots_[slot] = static_cast<std::uint16_t>(records_.size());
  records_.push_back(record);
  return true;
}

bool LinkTable::Has(const NodeAddress& address) const {
  if (slots_.empty()) return false;
  for (std::size_t slot = HomeSlot(address); slots_[slot] != kFreeSlot;
       slot = (slot + 1) % kSlotCount) {
    if (records_[slots_[slot]].address == address) return true;
  }
  return false;
}

void ParseFlavourLetters(const char* text, std::uint16_t& flags) {
  for (const char* p = text; *p != '\0' && *p != '\n' && *p != ';'; ++p) {
    switch (FoldCase(*p)) {
      case 'd': flags |= LinkFlags::kDirect; break;
      case 'c': flags |= LinkFlags::kCrash; break;
      case 'h': flags |= LinkFlags::kHold; break;
      case 'n': flags |= LinkFlags::kNormal; break;
      case 'f': flags |= LinkFlags::kFiles; break;
      case 'a': flags |= LinkFlags::kNoArc; break;
      default: break;
    }
  }
  constexpr std::uint16_t kBase =
      LinkFlags::kDirect | LinkFlags::kCrash | LinkFlags::kHold;
  if ((flags & kBase) == 0) flags |= LinkFlags::kNormal;
}

}  // namespace weave
