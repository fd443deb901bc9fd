#include "model/own_address_table.h"

namespace weave {

bool OwnAddressTable::Add(const NodeAddress& address) {
  if (count_ >= kCapacity) return false;
  entries_[count_++] = address;
  return true;
}

bool OwnAddressTable::IsOwnAddress(const NodeAddress& address) const {
  for (std::uint16_t i = 0; i < count_; ++i) {
    if (entries_[i] == address) return true;
  }
  return false;
}

}  // namespace weave
