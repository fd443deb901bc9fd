// Mail routed via a link whose address is a pattern that does not cover the
// mail's destination has no node to go to: the tossers leave it to a wider
// route, and the sysop is told which items that is.
#include <cstdint>

#include "model/route_table.h"
#include "output/dialects/dialects.h"
#include "output/writer_frame.h"
#include "resolve/resolve_routing.h"
#include "run/messages.h"
#include "run/run_state.h"
#include "run/text.h"

namespace weave {

bool RoutedViaUncoveringPatternLink(const RunState& run, std::uint16_t item) {
  const RouteItem& routed = run.routes[item];
  if (routed.via == kNoItem || routed.via == kCovered) return false;
  if (TargetIsLink(run, item) || TargetIsOwn(run, item)) return false;
  if (!TargetIsLink(run, routed.via)) return false;
  const NodeAddress& link = run.routes[routed.via].target;
  return IsPattern(link) && MatchScore(routed.target, link) == 0;
}

void WarnOfPatternLinkRoutes(RunState& run) {
  for (std::uint16_t i = 0; i < run.routes.count(); ++i) {
    if (!RoutedViaUncoveringPatternLink(run, i)) continue;
    const std::string item = AddressText(run, run.routes[i].target);
    const std::string link = AddressText(run, run.routes[run.routes[i].via].target);
    run.console.WriteProgress(Format(kMsgPatternLinkRoute, item.c_str(), link.c_str()));
  }
}

}  // namespace weave
