/*
 * Appends own addresses in call order, refusing any beyond the fiftieth.
 */
#include "model/own_address_table.h"

namespace weave {

bool OwnAddressTable::Add(const NodeAddress& address) {
  if (count_ >= kCapacity) return false;
  entries_[count_++] = address;
  return true;
}

}  // namespace weave
