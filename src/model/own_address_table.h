// The node's own addresses; entry 0 is the main address.
#ifndef WEAVE_MODEL_OWN_ADDRESS_TABLE_H_
#define WEAVE_MODEL_OWN_ADDRESS_TABLE_H_

#include <array>
#include <cstdint>

#include "model/node_address.h"

namespace weave {

class OwnAddressTable {
 public:
  static constexpr std::uint16_t kCapacity = 50;

  std::uint16_t count() const { return count_; }
  // The main address; 0:0/0 while the table is empty.
  const NodeAddress& Main() const { return entries_[0]; }
  const NodeAddress& operator[](std::uint16_t i) const { return entries_[i]; }

  // Appends one address; false, adding nothing, when the table is full.
  bool Add(const NodeAddress& address);

  // True when some stored entry equals `address` in all three fields.
  // (Asked for every target of every rule: inline.)
  bool IsOwnAddress(const NodeAddress& address) const {
    for (std::uint16_t i = 0; i < count_; ++i) {
      if (entries_[i] == address) return true;
    }
    return false;
  }

 private:
  std::array<NodeAddress, kCapacity> entries_{};
  std::uint16_t count_ = 0;
};

}  // namespace weave

#endif  // WEAVE_MODEL_OWN_ADDRESS_TABLE_H_
