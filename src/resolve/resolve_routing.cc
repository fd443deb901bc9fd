#include "resolve/resolve_routing.h"

#include <vector>

#include "model/pattern_format.h"
#include "model/route_table.h"
#include "resolve/cover_search.h"
#include "run/messages.h"
#include "run/run_state.h"
#include "run/text.h"

namespace weave {

namespace {

// A chain longer than this, met while attaching a relay, is taken as clear
// of the relay.
constexpr int kChainCheckLength = 10;

void Tidy(NodeAddress& target) {
  if (target.zone == kWildcard) target.net = kWildcard;
  if (target.net == kWildcard) target.node = kWildcard;
}

// Step 1 for one item: a root that is no link goes under the first most
// specific routed pattern covering it, unless that would close a loop.
void AttachToBestCover(RunState& run, std::uint16_t i) {
  RouteTable& routes = run.routes;
  std::uint16_t best = BestRoutedCover(routes, routes[i].target);
  if (best == kNoItem) return;
  std::uint16_t k = best;
  for (int n = 0; n < kChainCheckLength && k != kNoItem; ++n) {
    if (k == i) return;
    k = routes[k].via;
  }
  routes[i].via = best;
}

// Resolution's notices can come by the hundred: no system call for each.
void PrintNotice(RunState& run, const char* message, const NodeAddress& target) {
  run.console.WriteProgress(FillIn(message, AddressText(run, target)));
}

void PrintLoop(RunState& run, const NodeAddress& target) {
  PrintNotice(run, kMsgRouteLoop, target);
}

// Step 3 for one routed item: skip relays until the item hangs directly
// below a root or a link that is no pattern; a chain that returns to the
// item, or never ends, makes it a root.
void ShortenChain(RunState& run, std::uint16_t i) {
  RouteTable& routes = run.routes;
  // Reads go through the const accessor; the other one counts a change.
  const RouteTable& items = routes;
  std::uint16_t via = items[i].via;
  // Most items hang below a link's root item already.
  if (items[via].via == kNoItem) return;
  const NodeAddress remembered = items[i].target;
  for (unsigned shortened = 0;;) {
    const RouteItem& relay = items[via];
    if (relay.via == kNoItem) return;
    if (relay.target.node != kWildcard && IsLinkItem(run, via)) return;
    via = relay.via;
    routes[i].via = via;
    if (items[via].target == remembered) {
      PrintLoop(run, items[via].target);
      routes[via].via = kNoItem;
      return;
    }
    if (++shortened > items.count()) {
      PrintLoop(run, remembered);
      routes[i].via = kNoItem;
      return;
    }
  }
}

}  // namespace

std::uint16_t MatchScore(const NodeAddress& address, const NodeAddress& pattern) {
  struct Field {
    std::uint16_t address, pattern, wildcardScore, numberScore;
  };
  const Field fields[] = {{address.zone, pattern.zone, 1, 2},
                          {address.net, pattern.net, 10, 20},
                          {address.node, pattern.node, 100, 200}};
  std::uint16_t score = 0;
  for (const Field& field : fields) {
    if (field.pattern == kWildcard) {
      score = static_cast<std::uint16_t>(score + field.wildcardScore);
    } else if (field.pattern == field.address) {
      score = static_cast<std::uint16_t>(score + field.numberScore);
    } else {
      return 0;
    }
  }
  return score;
}

bool ResolveRouting(RunState& run) {
  RouteTable& routes = run.routes;
  const RouteTable& items = routes;
  // Resolution adds links, never items.
  const std::uint16_t n = routes.count();
  for (std::uint16_t i = 0; i < n; ++i) {
    RouteItem& item = routes[i];
    Tidy(item.target);
    if (item.via == kNoItem && !IsLinkItem(run, i)) AttachToBestCover(run, i);
  }
  // The items of our own addresses, marked from the addresses once the
  // targets are tidy, rather than each relay compared with all of them.
  std::vector<bool> own(n, false);
  for (std::uint16_t k = 0; k < run.ownAddresses.count(); ++k) {
    items.VisitTarget(run.ownAddresses[k], [&own](std::uint16_t i) { own[i] = true; });
  }
  for (std::uint16_t i = 0; i < n; ++i) {
    const RouteItem& item = items[i];
    if (item.via >= n || !own[item.via]) continue;
    if (IsLinkItem(run, i)) continue;
    if (!run.links.Add(LinkRecord{run.defaultFlavorSetting, item.target})) {
      run.console.Write(kMsgTooManyLinks);
      return false;
    }
    PrintNotice(run, kMsgRoutedViaUs, item.target);
  }
  for (std::uint16_t i = 0; i < n; ++i) {
    if (items[i].via != kNoItem) ShortenChain(run, i);
  }
  return true;
}

}  // namespace weave
