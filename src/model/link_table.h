// The node's direct links with their flavours.
#ifndef WEAVE_MODEL_LINK_TABLE_H_
#define WEAVE_MODEL_LINK_TABLE_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/node_address.h"

namespace weave {

struct LinkFlags {
  static constexpr std::uint16_t kDirect = 0x01;
  static constexpr std::uint16_t kCrash = 0x02;
  static constexpr std::uint16_t kHold = 0x04;
  static constexpr std::uint16_t kNormal = 0x10;
  static constexpr std::uint16_t kFiles = 0x20;
  static constexpr std::uint16_t kNoArc = 0x40;
};

// The one flavour of a link for writers that need a single word, in the
// order of every flavour word table.
enum class Flavour { kCrash = 0, kDirect = 1, kHold = 2, kNormal = 3 };

// Crash before Direct before Hold; Normal when none of the three is set.
Flavour PickFlavour(std::uint16_t flags);

struct LinkRecord {
  std::uint16_t flags = 0;
  NodeAddress address;
};

class LinkTable {
 public:
  static constexpr std::uint16_t kCapacity = 1000;

  void Reserve();
  std::uint16_t count() const {
    return static_cast<std::uint16_t>(records_.size());
  }
  bool full() const { return records_.size() >= kCapacity; }
  const LinkRecord& operator[](std::uint16_t i) const { return records_[i]; }

  // Appends a record; false, adding nothing, when the table is full.
  bool Add(const LinkRecord& record) {
    if (full()) return false;
    if (slots_.empty()) slots_.assign(kSlotCount, kFreeSlot);
    std::size_t slot = HomeSlot(record.address);
    while (slots_[slot] != kFreeSlot) slot = (slot + 1) & kSlotMask;
    slots_[slot] = static_cast<std::uint16_t>(records_.size());
    records_.push_back(record);
    return true;
  }

  // True when some record has exactly this address. (Asked for every
  // neighbour of a trust file: inline.)
  bool Has(const NodeAddress& address) const {
    if (slots_.empty()) return false;
    for (std::size_t slot = HomeSlot(address); slots_[slot] != kFreeSlot;
         slot = (slot + 1) & kSlotMask) {
      if (records_[slots_[slot]].address == address) return true;
    }
    return false;
  }

  // Calls `visit` with the index of every record that has exactly this
  // address, in table order.
  template <typename Visit>
  void VisitAddress(const NodeAddress& address, Visit visit) const {
    if (slots_.empty()) return;
    // Records of one address lie along one probe run in the order added.
    for (std::size_t slot = HomeSlot(address); slots_[slot] != kFreeSlot;
         slot = (slot + 1) & kSlotMask) {
      if (records_[slots_[slot]].address == address) visit(slots_[slot]);
    }
  }

 private:
  static constexpr std::uint16_t kFreeSlot = 0xFFFF;
  static constexpr std::size_t kSlotBits = 12;
  static constexpr std::size_t kSlotCount = std::size_t{1} << kSlotBits;
  static constexpr std::size_t kSlotMask = kSlotCount - 1;
  static_assert(kSlotCount >= 3 * kCapacity);

  static std::size_t HomeSlot(const NodeAddress& address) {
    const std::uint64_t bits = (std::uint64_t{address.zone} << 32) |
                               (std::uint64_t{address.net} << 16) | address.node;
    return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits));
  }

  std::vector<LinkRecord> records_;
  // Open addressing on the address: record indexes, 0xFFFF where free.
  // Records never change once added, so the index never goes stale.
  std::vector<std::uint16_t> slots_;
};

// Adds the bits of the flavour letters d c h n f a (any case, inside words
// too) found before a line feed, ";" or the end of `text` to the low byte of
// `flags`; sets Normal when none of Direct, Crash and Hold ends up set.
void ParseFlavourLetters(const char* text, std::uint16_t& flags);

}  // namespace weave

#endif  // WEAVE_MODEL_LINK_TABLE_H_
