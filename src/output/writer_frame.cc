#include "output/writer_frame.h"

#include <algorithm>
#include <vector>

#include "model/route_table.h"
#include "run/run_state.h"
#include "run/text.h"

namespace weave {

std::string TimeText(std::time_t time) {
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed",
                                          "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr",
                                            "May", "Jun", "Jul", "Aug",
                                            "Sep", "Oct", "Nov", "Dec"};
  std::tm local{};
#if defined(_WIN32)
  localtime_s(&local, &time);
#else
  localtime_r(&time, &local);
#endif
  return Format("%s %s%3d %02d:%02d:%02d %d\n", kDays[local.tm_wday % 7],
                kMonths[local.tm_mon % 12], local.tm_mday, local.tm_hour,
                local.tm_min, local.tm_sec, local.tm_year + 1900);
}

void SetFormat(RunState& run, const FormatSettings& settings) {
  run.format = settings;
}

void WriteCommonHeader(RunState& run, const char* dialectName) {
  const NodeAddress& main = run.ownAddresses.Main();
  char c = run.commentChar;
  run.splice.output.Write(Format(
      "%c %s routing for %d:%d/%d. Created by Nodeweave generator 1.28b\n"
      "%c %45s%c\n",
      c, dialectName, main.zone, main.net, main.node, c,
      TimeText(run.startTime).c_str(), c));
}

void WriteSectionHeading(RunState& run) {
  run.splice.output.Write(Format("%c *** %s\n", run.commentChar,
                                 kSectionLabels[run.sectionLevel]));
}

void RecordListedItems(RunState& run) {
  const std::uint64_t start = run.splice.output.position();
  for (const std::uint16_t item : run.lineBuffer.notes()) {
    if (item != kNoItem) run.provenance.listed.push_back({start, item});
  }
}

const char* PickFlavourWord(const LinkRecord& link, FlavourWordTable& table) {
  return table[static_cast<int>(PickFlavour(link.flags))];
}

void WriteFlavourLines(RunState& run, std::uint16_t mask, std::uint16_t value,
                       const char* label) {
  run.currentAddress = run.ownAddresses.Main();
  run.lineBuffer = label;
  run.linePrefix = label;
  auto list = [&run, mask, value](std::uint16_t k) {
    const LinkRecord& link = run.links[k];
    if ((link.flags & mask) != value) return;
    if (AppendLink(run, link.address, run.lineBuffer, Form::kList) >= kWrapColumn) {
      WriteOutputLine(run, run.lineBuffer);
      run.lineBuffer = run.linePrefix;
      run.currentAddress = run.ownAddresses.Main();
    }
  };
  // A link of another wildcard count appends nothing, so while the line
  // stays short of the wrap column only the links of the level count.
  if (run.lineBuffer.size() < kWrapColumn) {
    VisitSectionLinks(run, list);
  } else {
    for (std::uint16_t k = 0; k < run.links.count(); ++k) list(k);
  }
  if (LineHasEntries(run)) WriteOutputLine(run, run.lineBuffer);
}

namespace {

// The walk passes over links, own addresses and `parent` itself, and
// everything below them.
bool Passed(const RunState& run, std::uint16_t parent, std::uint16_t i) {
  if (i == parent) return true;
  if (run.walkLists.ready) return run.walkLists.itemKind[i] != 0;
  return IsLinkItem(run, i) || run.ownAddresses.IsOwnAddress(run.routes[i].target);
}

// Appends to `order` what the walk below `item` lists, in the walk's order:
// each listed item, then what is listed below it.
void AppendWalkOrder(const RunState& run, std::uint16_t item,
                     std::vector<std::uint16_t>& pending, std::vector<std::uint16_t>& order) {
  const RouteTable& routes = run.routes;
  pending.clear();
  // Children go on the stack last first, so the first is taken first. Each
  // item is routed via one item only and the walk never goes below a link,
  // so no item is met twice.
  auto push = [&](std::uint16_t parent) {
    std::span<const std::uint16_t> children = routes.RoutedVia(parent);
    for (std::size_t c = children.size(); c-- > 0;) {
      if (!Passed(run, parent, children[c])) pending.push_back(children[c]);
    }
  };
  push(item);
  while (!pending.empty()) {
    const std::uint16_t next = pending.back();
    pending.pop_back();
    order.push_back(next);
    push(next);
  }
}

// The items that the walk below link `link`'s item lists at the section
// level, in walk order; empty above level 3.
std::span<const std::uint16_t> ListedAt(const RunState& run, std::uint16_t link) {
  const WalkLists& lists = run.walkLists;
  if (run.sectionLevel > 3) return {};
  const std::size_t at = 4 * std::size_t{lists.linkWalk[link]} + run.sectionLevel;
  return {lists.listed.data() + lists.start[at],
          static_cast<std::size_t>(lists.start[at + 1] - lists.start[at])};
}

// True when the link lines take what they list from WalkLists: worked out,
// the walk descending, and the line short of the wrap column, so that an
// entry of another level, which appends nothing, cannot wrap it either.
bool ListsReady(const RunState& run) {
  return run.walkLists.ready && run.walkLists.linkWalk.size() == run.links.count() &&
         !run.format.unroutedListing && run.lineBuffer.size() < kWrapColumn;
}

// An entry brought the line to the wrap column: it is written out (ending
// in PendingVia when set) and begun again from LinePrefix, the next entry
// abbreviated against `parent` (the item the entry is routed via).
void WrapLine(RunState& run, std::uint16_t parent) {
  if (run.pendingVia.zone != 0) {
    AppendLink(run, run.pendingVia, run.lineBuffer, Form::kHead);
    run.currentAddress = run.ownAddresses.Main();
  }
  WriteOutputLine(run, run.lineBuffer);
  run.lineBuffer = run.linePrefix;
  if (parent != kNoItem && run.pendingVia.zone == 0) {
    run.currentAddress = run.routes[parent].target;
  }
}

// Puts 0 .. count - 1 into `grouped` by their level (0 to 3), each group
// in index order: group l is grouped[start[l] .. start[l + 1]). A counting
// sort, as `start` comes zeroed. Returns each index's level.
template <typename LevelOf>
std::vector<std::uint8_t> GroupByLevel(std::uint16_t count, LevelOf levelOf,
                                       std::uint16_t (&start)[5],
                                       std::vector<std::uint16_t>& grouped) {
  std::vector<std::uint8_t> level(count);
  for (std::uint16_t i = 0; i < count; ++i) {
    level[i] = static_cast<std::uint8_t>(levelOf(i));
    ++start[level[i] + 1];
  }
  for (int l = 1; l <= 4; ++l) start[l] += start[l - 1];
  grouped.resize(count);
  std::uint16_t next[4] = {start[0], start[1], start[2], start[3]};
  for (std::uint16_t i = 0; i < count; ++i) grouped[next[level[i]]++] = i;
  return level;
}

}  // namespace

void PrepareWalkLists(RunState& run, bool linkWalks) {
  WalkLists& lists = run.walkLists;
  const RouteTable& routes = run.routes;
  const LinkTable& links = run.links;
  lists = WalkLists{};
  const std::uint16_t n = routes.count();
  const std::uint16_t linkCount = links.count();
  std::vector<std::uint8_t>& kind = lists.itemKind;
  kind.assign(n, 0);
  // Marked from the few links and own addresses, not looked up per item.
  // The first item met is the item of the link (the lowest of its target);
  // one marked already is that of an earlier link of the same address.
  constexpr std::uint16_t kEarlierLink = 0xFFFE;
  std::vector<std::uint16_t> linkItem(linkCount, kNoItem);
  for (std::uint16_t k = 0; k < linkCount; ++k) {
    std::uint16_t& first = linkItem[k];
    routes.VisitTarget(links[k].address, [&kind, &first](std::uint16_t i) {
      if (first == kNoItem) first = (kind[i] & WalkLists::kLinkTarget) != 0 ? kEarlierLink : i;
      kind[i] |= WalkLists::kLinkTarget;
    });
  }
  for (std::uint16_t k = 0; k < run.ownAddresses.count(); ++k) {
    routes.VisitTarget(run.ownAddresses[k],
                       [&kind](std::uint16_t i) { kind[i] |= WalkLists::kOwnTarget; });
  }
  // The links grouped by wildcard count, each group in table order.
  const std::vector<std::uint8_t> linkLevel = GroupByLevel(
      linkCount, [&links](std::uint16_t k) { return WildcardCount(links[k].address); },
      lists.levelStart, lists.levelLinks);
  lists.ready = true;
  if (!linkWalks) {
    GroupByLevel(n, [&routes](std::uint16_t i) { return WildcardCount(routes[i].target); },
                 lists.itemStart, lists.levelItems);
    return;
  }
  // Walk w (from 1) is the walk below the item of the w-th link address;
  // links of one address share it, and walk 0, that of the links whose item
  // was tidied away, lists nothing.
  lists.linkWalk.assign(linkCount, 0);
  lists.walkItem.assign(1, kNoItem);
  for (std::uint16_t k = 0; k < linkCount; ++k) {
    if (linkItem[k] == kEarlierLink) {
      std::uint16_t first = k;
      links.VisitAddress(links[k].address,
                         [&first](std::uint16_t j) { first = std::min(first, j); });
      lists.linkWalk[k] = lists.linkWalk[first];
    } else if (linkItem[k] != kNoItem) {
      lists.linkWalk[k] = static_cast<std::uint16_t>(lists.walkItem.size());
      lists.walkItem.push_back(linkItem[k]);
    }
  }
  const std::size_t walks = lists.walkItem.size();
  // The head items' walks first. An item that a walk lists is never a
  // link's own, so a slot holds the one or the other.
  std::vector<std::uint16_t>& itemWalk = lists.itemWalk;
  itemWalk.assign(n, 0);
  for (std::size_t w = 1; w < walks; ++w) {
    itemWalk[lists.walkItem[w]] = static_cast<std::uint16_t>(w);
  }
  // Each item a walk lists, in the order the walk lists it, and its group
  // 4 * walk + level.
  std::vector<std::uint16_t> order;
  std::vector<std::uint16_t> group;
  auto take = [&](std::size_t w, std::uint16_t i) {
    itemWalk[i] = static_cast<std::uint16_t>(w);
    order.push_back(i);
    group.push_back(static_cast<std::uint16_t>(4 * w + WildcardCount(routes[i].target)));
  };
  // The walk goes below an item it lists only when something is routed via
  // an item that is routed itself and is no link: resolution leaves none.
  // Without one, a walk lists what is routed via its link's item, in table
  // order, all walks in one pass over the table.
  bool deeper = false;
  for (std::uint16_t i = 0; i < n; ++i) {
    const std::uint16_t parent = routes[i].via;
    if (parent >= n || parent == i || kind[i] != 0) continue;
    if (kind[parent] == 0) {
      const std::uint16_t above = routes[parent].via;
      if (above < n && above != parent) {
        deeper = true;
        break;
      }
      continue;
    }
    // A later item of a link's address heads no walk: its slot holds 0.
    if ((kind[parent] & WalkLists::kLinkTarget) == 0) continue;
    if (const std::uint16_t w = itemWalk[parent]; w != 0) take(w, i);
  }
  if (deeper) {
    order.clear();
    group.clear();
    std::vector<std::uint16_t> walkOrder;
    std::vector<std::uint16_t> pending;
    for (std::size_t w = 1; w < walks; ++w) {
      walkOrder.clear();
      AppendWalkOrder(run, lists.walkItem[w], pending, walkOrder);
      for (const std::uint16_t i : walkOrder) take(w, i);
    }
  }
  for (std::size_t w = 1; w < walks; ++w) itemWalk[lists.walkItem[w]] = 0;
  // Each walk's items grouped by level: a counting sort, so each level
  // keeps the walk's order.
  std::vector<std::uint16_t>& start = lists.start;
  start.assign(4 * walks + 1, 0);
  for (const std::uint16_t g : group) ++start[g + 1];
  for (std::size_t g = 1; g <= 4 * walks; ++g) start[g] += start[g - 1];
  std::vector<std::uint16_t> next(start.begin(), start.end() - 1);
  lists.listed.resize(order.size());
  for (std::size_t k = 0; k < order.size(); ++k) lists.listed[next[group[k]]++] = order[k];
  lists.linkLevels.resize(linkCount);
  for (std::uint16_t k = 0; k < linkCount; ++k) {
    const std::size_t at = 4 * std::size_t{lists.linkWalk[k]};
    unsigned levels = 1u << (4 + linkLevel[k]);
    for (unsigned l = 0; l < 4; ++l) {
      if (start[at + l + 1] != start[at + l]) levels |= 1u << l;
    }
    lists.linkLevels[k] = static_cast<std::uint8_t>(levels);
  }
}

void EndWalkLists(RunState& run) { run.walkLists = WalkLists{}; }

void WalkRoutedVia(RunState& run, std::uint16_t parent, Form form) {
  // Read only: the lists of RoutedVia stay built for the whole walk.
  const RouteTable& routes = run.routes;
  auto walk = [&](std::uint16_t i) {
    const RouteItem& item = routes[i];
    if (parent == kNoItem ? item.viaOnly == 0 : i == parent) return;
    if (Passed(run, parent, i)) return;
    if (AppendItem(run, i, run.lineBuffer, form) >= kWrapColumn) {
      WrapLine(run, parent);
    }
    if (!run.format.unroutedListing) WalkRoutedVia(run, i, form);
  };
  if (parent == kNoItem) {
    // The roots in table order, found without grouping the whole table.
    for (std::uint16_t i = 0, n = routes.count(); i < n; ++i) {
      if (routes[i].via == kNoItem) walk(i);
    }
    return;
  }
  // The items routed via `parent`, in table order. Nothing in the walk
  // changes the table, so the list stays as it is throughout.
  for (const std::uint16_t i : routes.RoutedVia(parent)) walk(i);
}

std::optional<std::span<const std::uint16_t>> ListedBelowLink(const RunState& run,
                                                              std::uint16_t link) {
  if (!ListsReady(run)) return std::nullopt;
  return ListedAt(run, link);
}

bool LinkLineMayListAnything(const RunState& run, std::uint16_t link, bool listSelf) {
  const NodeAddress& address = run.links[link].address;
  if (listSelf && WildcardCount(address) == run.sectionLevel) return true;
  return FindRouteItem(run, address) != kNoItem;
}

void WriteLinkLine(RunState& run, std::uint16_t link, bool listSelf) {
  if (FillLinkLine(run, link, listSelf)) WriteOutputLine(run, run.lineBuffer);
}

void WriteUnroutedList(RunState& run) {
  run.format.unroutedListing = 1;
  run.format.fullAddresses = 1;
  char c = run.commentChar;
  run.splice.output.Write(Format("%c\n%c !!! Unrouted !!!\n%c ----------------\n", c, c, c));
  run.sectionLevel = 0;
  run.linePrefix = std::string_view(&c, 1);
  run.linePrefix += " >>> ";
  run.lineBuffer = run.linePrefix;
  WalkRoutedVia(run, kNoItem, Form::kList);
  if (LineHasEntries(run)) WriteOutputLine(run, run.lineBuffer);
}

void WriteFlavourRows(RunState& run, std::span<const FlavourRow> rows) {
  for (const FlavourRow& row : rows) WriteFlavourLines(run, row.mask, row.value, row.label);
}

void BuildLinkPrefix(RunState& run, const LinkRecord& link, std::string_view keyword,
                     FlavourWordTable& table, std::string_view gap) {
  run.linePrefix = keyword;
  run.linePrefix += PickFlavourWord(link, table);
  AppendLink(run, link.address, run.linePrefix, Form::kHead);
  run.linePrefix += gap;
}

bool FillLinkLine(RunState& run, std::uint16_t link, bool listSelf) {
  const NodeAddress& address = run.links[link].address;
  run.lineBuffer = run.linePrefix;
  if (listSelf) AppendLink(run, address, run.lineBuffer, Form::kList);
  if (ListsReady(run)) {
    // What the walk would write at this level, without the rest of it.
    for (const std::uint16_t i : ListedAt(run, link)) {
      if (AppendItem(run, i, run.lineBuffer, Form::kList) >= kWrapColumn) {
        WrapLine(run, run.routes[i].via);
      }
    }
  } else {
    // A link written as an untidy pattern has lost its item to tidying; its
    // lines then list nothing from the walk, never the unrouted roots.
    std::uint16_t item = FindRouteItem(run, address);
    if (item != kNoItem) WalkRoutedVia(run, item, Form::kList);
  }
  return LineHasEntries(run);
}

void WriteSections(RunState& run, void (*block)(RunState& run),
                   void (*linkLines)(RunState& run, std::uint16_t link), bool listSelf) {
  for (std::uint16_t level = 0; level <= 3; ++level) {
    run.sectionLevel = level;
    WriteSectionHeading(run);
    if (run.sectionLevel != 0 && block != nullptr) block(run);
    VisitListingLinks(run, listSelf, [&run, linkLines](std::uint16_t k) { linkLines(run, k); });
  }
}

void WriteEachSection(RunState& run, SectionOrder order, void (*body)(RunState& run)) {
  for (std::uint16_t step = 0; step <= 3; ++step) {
    run.sectionLevel = order == SectionOrder::kNarrowestFirst ? step : 3 - step;
    WriteSectionHeading(run);
    body(run);
  }
  if (order == SectionOrder::kNarrowestFirst) run.sectionLevel = 4;
}

}  // namespace weave
