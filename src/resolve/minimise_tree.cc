#include "resolve/minimise_tree.h"

#include <algorithm>
#include <cassert>
#include <memory>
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

namespace {

#ifndef NDEBUG
// Debug builds, and so the tests, hold every decision to the sorted copy of
// the patterns that the search replaces.
void CheckCover(const std::vector<RouteItem>& sorted, const RouteTable& items,
                const NodeAddress& address, std::uint16_t cover) {
  const RouteItem* scanned = FirstSortedCover(sorted, address);
  assert((scanned == nullptr) == (cover == kNoItem));
  assert(scanned == nullptr ||
         (scanned->target == items[cover].target && scanned->via == items[cover].via));
  (void)scanned;
}
#endif

}  // namespace

void MinimiseTree(RunState& run) {
  if (run.minimizeSetting == 0) return;
  RouteTable& routes = run.routes;
  // Reads go through the const accessor; the other one counts a change.
  const RouteTable& items = routes;
  const std::uint16_t n = items.count();
  // The items to mark are all found before any is marked, so that a
  // pattern marked Covered still decides for the items under it by the
  // route it had. There is room for every item's decision, not filled in
  // advance.
  std::unique_ptr<std::uint16_t[]> covered;
  std::vector<std::uint8_t> linkItem;
  try {
    covered.reset(new std::uint16_t[n]);
    linkItem = MarkLinkItems(run);
  } catch (const std::bad_alloc&) {
    run.console.Write(kMsgCannotMinimize);
    return;
  }
#ifndef NDEBUG
  std::vector<RouteItem> sorted;
  for (std::uint16_t i = 0; i < n; ++i) {
    if (IsPattern(items[i].target)) sorted.push_back(items[i]);
  }
  std::stable_sort(sorted.begin(), sorted.end(), [](const RouteItem& a, const RouteItem& b) {
    return ComparePatterns(a, b) < 0;
  });
#endif
  const TableCoverSearch covers(items);
  // Read through local pointers, and the decisions kept in room reserved
  // for all of them: nothing in the loop then makes the table's or the
  // marks' place be read again.
  const RouteItem* const read = n != 0 ? &items[0] : nullptr;
  const std::uint8_t* const isLink = linkItem.data();
  std::uint16_t* const decided = covered.get();
  std::size_t count = 0;
  for (std::uint16_t i = 0; i < n; ++i) {
    const RouteItem& item = read[i];
    if (item.via == kNoItem) continue;
    const std::uint16_t cover = covers.FirstCover(item.target);
#ifndef NDEBUG
    CheckCover(sorted, items, item.target, cover);
#endif
    // A pattern that is a link's address is sent to that link, not the way
    // its own item is routed, so it covers nothing.
    if (cover != kNoItem && read[cover].via == item.via && (isLink[i] | isLink[cover]) == 0) {
      decided[count++] = i;
    }
  }
  if (count == 0) return;
  // Which pattern covers each item left out, for the operator who asks.
  if (run.provenance.recording) {
    std::vector<std::uint16_t>& coveredBy = run.provenance.coveredBy;
    coveredBy.assign(n, kNoItem);
    for (std::size_t k = 0; k < count; ++k) {
      coveredBy[decided[k]] = covers.FirstCover(read[decided[k]].target);
    }
  }
  // One change for all the marks: the table counts it before they are made
  // and nothing reads its lists in between.
  RouteItem* const write = &routes[0];
  for (std::size_t k = 0; k < count; ++k) write[decided[k]].via = kCovered;
}

}  // namespace weave
