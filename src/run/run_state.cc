#include "run/run_state.h"

#include <cstring>
#include <new>
#include <string_view>

#include "run/messages.h"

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

namespace {

// The notice in two parts around the address, split once.
constexpr std::string_view kReRoutingText = kMsgReRouting;
constexpr std::size_t kReRoutingAt = kReRoutingText.find("%s");
static_assert(kReRoutingAt != std::string_view::npos);
constexpr std::string_view kReRoutingBefore = kReRoutingText.substr(0, kReRoutingAt);
constexpr std::string_view kReRoutingAfter = kReRoutingText.substr(kReRoutingAt + 2);

}  // namespace

void NoteLinkItem(const RunState& run, LineText& line, const NodeAddress& address) {
  line.Note(FindRouteItem(run, address));
}

void ReportReRouting(RunState& run, const NodeAddress& target) {
  // A rule file can re-route thousands of targets: each notice is put
  // together here, the address as AddressText writes it, and held in one
  // step.
  char notice[kReRoutingBefore.size() + kMaxEntryLength + kReRoutingAfter.size()];
  std::memcpy(notice, kReRoutingBefore.data(), kReRoutingBefore.size());
  char* end = PutPattern(run.format, NodeAddress{}, target, Form::kHead,
                         notice + kReRoutingBefore.size());
  std::memcpy(end, kReRoutingAfter.data(), kReRoutingAfter.size());
  end += kReRoutingAfter.size();
  run.console.WriteProgress(std::string_view(notice, static_cast<std::size_t>(end - notice)));
}

}  // namespace weave
