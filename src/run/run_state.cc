#include "run/run_state.h"

#include <new>

#include "run/messages.h"
#include "run/text.h"

namespace weave {

bool RunState::AllocateStorage() {
  try {
    lineBuffer.Reserve(1000);
    linePrefix.Reserve(60);
    routes.Reserve();
    links.Reserve();
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void ReportReRouting(RunState& run, const NodeAddress& target) {
  // A rule file can re-route thousands of targets.
  run.console.WriteProgress(kMsgReRouting, AddressText(run, target));
}

}  // namespace weave
