/*
 * Turns a failed reservation into false, so a shortage shows before the configuration is read.
 */
#include "driver/run_state.h"

#include <new>

namespace weave {

bool RunState::AllocateStorage() {
  try {
    lineBuffer.reserve(1000);
    linePrefix.reserve(60);
    routes.Reserve();
    links.Reserve();
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace weave
