// Mail routed via a pattern link. A link whose address is a net, a zone or
// the world is a link to every node it covers; mail for anything else that
// the rules route via it has no node to go to, and the tossers that were
// tried fill the missing number from somewhere (Squish from our own
// address, CrashMail from the destination). Their sections leave such an
// item out, so that its mail goes by the next wider line, and the sysop is
// told.
#include <cstdint>

#include "model/node_address.h"
#include "model/pattern_format.h"
#include "model/route_table.h"
#include "output/dialects/dialects.h"
#include "output/writer_frame.h"
#include "resolve/resolve_routing.h"
#include "run/messages.h"
#include "run/run_state.h"
#include "run/text.h"

namespace weave {

bool RoutedViaUncoveringPatternLink(const RunState& run, std::uint16_t item) {
  const RouteItem& route = run.routes[item];
  if (route.via == kNoItem || route.via == kCovered || route.via >= run.routes.count()) {
    return false;
  }
  const NodeAddress& link = run.routes[route.via].target;
  if (!IsPattern(link) || !TargetIsLink(run, route.via)) return false;
  if (TargetIsLink(run, item) || TargetIsOwn(run, item)) return false;
  return MatchScore(route.target, link) == 0;
}

void WarnOfPatternLinkRoutes(RunState& run) {
  // The addresses read alike whatever the dialect's own form of them.
  const FormatSettings plain;
  for (std::uint16_t i = 0; i < run.routes.count(); ++i) {
    if (!RoutedViaUncoveringPatternLink(run, i)) continue;
    const RouteItem& route = run.routes[i];
    run.console.WriteProgress(Format(kMsgRoutedViaPatternLink,
                                     AddressText(plain, route.target).c_str(),
                                     AddressText(plain, run.routes[route.via].target).c_str()));
  }
}

}  // namespace weave
