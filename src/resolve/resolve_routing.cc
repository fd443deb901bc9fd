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
    if (k == i) {
      if (run.provenance.recording) {
        NoteFor(run.provenance.refusedCover, routes.count(), i, best);
      }
      return;
    }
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

// Every item's via, as one step of resolution leaves them.
std::vector<std::uint16_t> Vias(const RouteTable& items) {
  std::vector<std::uint16_t> vias(items.count());
  for (std::uint16_t i = 0; i < items.count(); ++i) vias[i] = items[i].via;
  return vias;
}

// Loop detection made item `root` a root, found from the chain of `from`.
void NoteLoop(RunState& run, std::uint16_t root, std::uint16_t from) {
  if (!run.provenance.recording) return;
  NoteFor(run.provenance.loopFoundFrom, run.routes.count(), root, from);
}

// Step 3 for one item routed via a relay that is routed itself: skip
// relays until the item hangs directly below a root or a link that is no
// pattern; a chain that returns to the item, or never ends, makes it a
// root.
void ShortenChain(RunState& run, const std::vector<std::uint8_t>& marks, std::uint16_t i) {
  RouteTable& routes = run.routes;
  // Reads go through the const accessor; the other one counts a change.
  const RouteTable& items = routes;
  std::uint16_t via = items[i].via;
  const NodeAddress remembered = items[i].target;
  for (unsigned shortened = 0;;) {
    const RouteItem& relay = items[via];
    if (relay.via == kNoItem) return;
    if (relay.target.node != kWildcard && (marks[via] & kLinkItemMark) != 0) return;
    via = relay.via;
    routes[i].via = via;
    if (items[via].target == remembered) {
      PrintLoop(run, items[via].target);
      routes[via].via = kNoItem;
      NoteLoop(run, via, i);
      return;
    }
    if (++shortened > items.count()) {
      PrintLoop(run, remembered);
      routes[i].via = kNoItem;
      NoteLoop(run, i, i);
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

std::vector<std::uint8_t> MarkLinkItems(const RunState& run) {
  const RouteTable& items = run.routes;
  std::vector<std::uint8_t> marks(items.count(), 0);
  // A byte stored through the vector would make its place, and the link
  // table's, be read again after every mark.
  std::uint8_t* const mark = marks.data();
  const LinkTable& links = run.links;
  for (std::uint16_t k = 0, count = links.count(); k < count; ++k) {
    items.VisitTarget(links[k].address, [mark](std::uint16_t i) { mark[i] = kLinkItemMark; });
  }
  return marks;
}

bool ResolveRouting(RunState& run) {
  RouteTable& routes = run.routes;
  const RouteTable& items = routes;
  // Resolution adds links, never items.
  const std::uint16_t n = routes.count();
  // Which items are a link's, kept as the steps go: marked from the links
  // on the targets as read, which tidying leaves as they are unless they
  // are untidy patterns; those are looked up again once tidied.
  std::vector<std::uint8_t> marks = MarkLinkItems(run);
  Provenance& provenance = run.provenance;
  if (provenance.recording) provenance.ruleVia = Vias(items);
  for (std::uint16_t i = 0; i < n; ++i) {
    RouteItem& item = routes[i];
    const NodeAddress read = item.target;
    Tidy(item.target);
    if (!(item.target == read)) marks[i] = IsLinkItem(run, i) ? kLinkItemMark : 0;
    if (item.via == kNoItem && (marks[i] & kLinkItemMark) == 0) AttachToBestCover(run, i);
  }
  if (provenance.recording) provenance.coverVia = Vias(items);
  // The items of our own addresses, marked from the addresses once the
  // targets are tidy, rather than each relay compared with all of them.
  constexpr std::uint8_t kOwnMark = 2;
  for (std::uint16_t k = 0; k < run.ownAddresses.count(); ++k) {
    items.VisitTarget(run.ownAddresses[k], [&marks](std::uint16_t i) { marks[i] |= kOwnMark; });
  }
  for (std::uint16_t i = 0; i < n; ++i) {
    const RouteItem& item = items[i];
    if (item.via >= n || (marks[item.via] & kOwnMark) == 0) continue;
    if ((marks[i] & kLinkItemMark) != 0) continue;
    const NodeAddress target = item.target;
    if (!run.links.Add(LinkRecord{run.defaultFlavorSetting, target})) {
      run.console.Write(kMsgTooManyLinks);
      return false;
    }
    // The new link counts from now on, for every item of its address.
    items.VisitTarget(target, [&marks](std::uint16_t j) { marks[j] |= kLinkItemMark; });
    PrintNotice(run, kMsgRoutedViaUs, target);
  }
  for (std::uint16_t i = 0; i < n; ++i) {
    // Most items hang below a link's root item already.
    const std::uint16_t via = items[i].via;
    if (via != kNoItem && items[via].via != kNoItem) ShortenChain(run, marks, i);
  }
  if (provenance.recording) provenance.resolvedVia = Vias(items);
  return true;
}

}  // namespace weave
