// Mail routed via a pattern link. A link whose address is a net, a zone or
// the world is a link to every node it covers; mail for anything else that
// the rules route via it has no node to go to, and the tossers that were
// tried fill the missing number from somewhere (Squish from our own
// address, CrashMail from the destination). Their sections leave such an
// item out, so that its mail goes by the next wider line, and the sysop is
// told.
#include <algorithm>
#include <cstdint>
#include <vector>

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
  const RouteTable& routes = run.routes;
  const std::uint16_t n = routes.count();
  // Marked from the few pattern links, not looked up for every item.
  std::vector<std::uint8_t> patternLinkItem(n + 1);
  bool any = false;
  for (std::uint16_t k = 0; k < run.links.count(); ++k) {
    if (!IsPattern(run.links[k].address)) continue;
    const std::uint16_t linkItem = FindRouteItem(run, run.links[k].address);
    if (linkItem == kNoItem) continue;
    patternLinkItem[linkItem] = 1;
    any = true;
  }
  if (!any) return;
  // The addresses read alike whatever the dialect's own form of them.
  const FormatSettings plain;
  for (std::uint16_t i = 0; i < n; ++i) {
    // kNoItem and kCovered mark the slot past the end.
    const std::uint16_t via = std::min(routes[i].via, n);
    if (patternLinkItem[via] == 0 || !RoutedViaUncoveringPatternLink(run, i)) continue;
    run.console.WriteProgress(Format(kMsgRoutedViaPatternLink,
                                     AddressText(plain, routes[i].target).c_str(),
                                     AddressText(plain, routes[via].target).c_str()));
  }
}

}  // namespace weave
