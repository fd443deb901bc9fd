#include "resolve/resolve_routing.h"

#include "model/pattern_format.h"
#include "model/route_table.h"
#include "resolve/cover_search.h"
#include "run/messages.h"
#include "run/run_state.h"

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

void PrintLoop(RunState& run, const NodeAddress& target) {
  run.console.Print(kMsgRouteLoop, AddressText(run, target).c_str());
}

// Step 3 for one routed item: skip relays until the item hangs directly
// below a root or a link that is no pattern; a chain that returns to the
// item, or never ends, makes it a root.
void ShortenChain(RunState& run, std::uint16_t i) {
  RouteTable& routes = run.routes;
  const NodeAddress remembered = routes[i].target;
  for (unsigned shortened = 0;;) {
    const RouteItem& relay = routes[routes[i].via];
    if (relay.via == kNoItem) return;
    if (relay.target.node != kWildcard && IsLinkItem(run, routes[i].via)) return;
    routes[i].via = relay.via;
    RouteItem& now = routes[routes[i].via];
    if (now.target == remembered) {
      PrintLoop(run, now.target);
      now.via = kNoItem;
      return;
    }
    if (++shortened > routes.count()) {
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
  for (std::uint16_t i = 0; i < routes.count(); ++i) {
    Tidy(routes[i].target);
    if (routes[i].via == kNoItem && !IsLinkItem(run, i)) AttachToBestCover(run, i);
  }
  for (std::uint16_t i = 0; i < routes.count(); ++i) {
    const RouteItem& item = routes[i];
    if (item.via == kNoItem) continue;
    if (!run.ownAddresses.IsOwnAddress(routes[item.via].target)) continue;
    if (IsLinkItem(run, i)) continue;
    if (!run.links.Add(LinkRecord{run.defaultFlavorSetting, item.target})) {
      run.console.Write(kMsgTooManyLinks);
      return false;
    }
    run.console.Print(kMsgRoutedViaUs, AddressText(run, item.target).c_str());
  }
  for (std::uint16_t i = 0; i < routes.count(); ++i) {
    if (routes[i].via != kNoItem) ShortenChain(run, i);
  }
  return true;
}

}  // namespace weave
