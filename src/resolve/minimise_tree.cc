#include "resolve/minimise_tree.h"

#include <algorithm>
#include <new>
#include <vector>

#include "model/link_table.h"
#include "resolve/cover_search.h"
#include "resolve/resolve_routing.h"
#include "run/messages.h"
#include "run/run_state.h"

namespace weave {

int ComparePatterns(const RouteItem& a, const RouteItem& b) {
  const NodeAddress& x = a.target;
  const NodeAddress& y = b.target;
  if (x.zone != y.zone) return x.zone < y.zone ? -1 : 1;
  if (x.net != y.net) return x.net < y.net ? -1 : 1;
  if (x.node != y.node) return x.node < y.node ? -1 : 1;
  return 0;
}

void MinimiseTree(RunState& run) {
  if (run.minimizeSetting == 0) return;
  RouteTable& routes = run.routes;
  // Copies, so that a pattern marked Covered below still decides for the
  // items under it by the route it had.
  std::vector<RouteItem> patterns;
  SortedPatternIndex covers;
  try {
    patterns.reserve(routes.count());
    covers.Reserve(routes.count());
  } catch (const std::bad_alloc&) {
    run.console.Write(kMsgCannotMinimize);
    return;
  }
  // Reads go through the const accessor; the other one counts a change.
  const RouteTable& items = routes;
  const std::uint16_t n = items.count();
  for (std::uint16_t i = 0; i < n; ++i) {
    if (IsPattern(items[i].target)) patterns.push_back(items[i]);
  }
  std::stable_sort(patterns.begin(), patterns.end(),
                   [](const RouteItem& a, const RouteItem& b) {
                     return ComparePatterns(a, b) < 0;
                   });
  covers.Build(patterns);
  for (std::uint16_t i = 0; i < n; ++i) {
    const RouteItem& item = items[i];
    if (item.via == kNoItem) continue;
    const RouteItem* cover = covers.FirstCover(item.target);
    // A pattern that is a link's address is sent to that link, not the way
    // its own item is routed, so it covers nothing.
    if (cover && cover->via == item.via && !IsLinkItem(run, i) &&
        !IsLink(run, cover->target)) {
      routes[i].via = kCovered;
    }
  }
}

}  // namespace weave
