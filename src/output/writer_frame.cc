#include "output/writer_frame.h"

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

void WriteOutputLine(RunState& run, std::string_view text) {
  run.splice.output.WriteLine(text);
}

const char* PickFlavourWord(const LinkRecord& link, FlavourWordTable& table) {
  return table[static_cast<int>(PickFlavour(link.flags))];
}

void WriteFlavourLines(RunState& run, std::uint16_t mask, std::uint16_t value,
                       const char* label) {
  run.currentAddress = run.ownAddresses.Main();
  run.lineBuffer = label;
  run.linePrefix = label;
  for (std::uint16_t i = 0; i < run.links.count(); ++i) {
    const LinkRecord& link = run.links[i];
    if ((link.flags & mask) != value) continue;
    if (AppendPattern(run, link.address, run.lineBuffer, Form::kList) >= kWrapColumn) {
      WriteOutputLine(run, run.lineBuffer);
      run.lineBuffer = run.linePrefix;
      run.currentAddress = run.ownAddresses.Main();
    }
  }
  if (run.lineBuffer != run.linePrefix) WriteOutputLine(run, run.lineBuffer);
}

namespace {

// The walk lists the items routed via `parent` but links, own addresses and
// `parent` itself, each followed by what lies below it.
bool Listed(const RunState& run, std::uint16_t parent, std::uint16_t i) {
  return i != parent && !IsLinkItem(run, i) &&
         !run.ownAddresses.IsOwnAddress(run.routes[i].target);
}

}  // namespace

void PrepareWalkLevels(RunState& run) {
  const RouteTable& routes = run.routes;
  const std::size_t n = routes.count();
  std::vector<std::uint8_t>& levels = run.walkLevels;
  // Items out of reach of the roots keep every bit: never passed over.
  levels.assign(n, 0xFF);
  // Parents before children, from the roots down; then the other way up,
  // so that each item gathers its children's levels after they are known.
  std::vector<std::uint16_t> order;
  order.reserve(n);
  std::vector<bool> seen(n, false);
  for (std::uint16_t root : routes.RoutedVia(kNoItem)) {
    seen[root] = true;
    order.push_back(root);
  }
  for (std::size_t k = 0; k < order.size(); ++k) {
    for (std::uint16_t child : routes.RoutedVia(order[k])) {
      if (seen[child]) continue;
      seen[child] = true;
      order.push_back(child);
    }
  }
  for (std::size_t k = order.size(); k-- > 0;) {
    const std::uint16_t parent = order[k];
    std::uint8_t below = 0;
    for (std::uint16_t i : routes.RoutedVia(parent)) {
      if (!Listed(run, parent, i)) continue;
      below |= static_cast<std::uint8_t>((1u << WildcardCount(routes[i].target)) | levels[i]);
    }
    levels[parent] = below;
  }
}

void EndWalkLevels(RunState& run) { run.walkLevels.clear(); }

void WalkRoutedVia(RunState& run, std::uint16_t parent, Form form) {
  // Read only: the lists of RoutedVia stay built for the whole walk.
  const RouteTable& routes = run.routes;
  // Below an item that has nothing at this level, the walk would append
  // nothing and, the line being short of the wrap column, write nothing.
  if (form == Form::kList && parent != kNoItem && !run.format.unroutedListing &&
      parent < run.walkLevels.size() && run.sectionLevel < 8 &&
      (run.walkLevels[parent] & (1u << run.sectionLevel)) == 0 &&
      run.lineBuffer.size() < kWrapColumn) {
    return;
  }
  // The items routed via `parent`, in table order. Nothing in the walk
  // changes the table, so the list stays as it is throughout.
  for (const std::uint16_t i : routes.RoutedVia(parent)) {
    const RouteItem& item = routes[i];
    if (IsLinkItem(run, i) || run.ownAddresses.IsOwnAddress(item.target)) continue;
    if (parent == kNoItem ? item.viaOnly == 0 : i == parent) continue;
    if (AppendPattern(run, item.target, run.lineBuffer, form) >= kWrapColumn) {
      if (run.pendingVia.zone != 0) {
        AppendPattern(run, run.pendingVia, run.lineBuffer, Form::kHead);
        run.currentAddress = run.ownAddresses.Main();
      }
      WriteOutputLine(run, run.lineBuffer);
      run.lineBuffer = run.linePrefix;
      if (parent != kNoItem && run.pendingVia.zone == 0) {
        run.currentAddress = routes[parent].target;
      }
    }
    if (!run.format.unroutedListing) WalkRoutedVia(run, i, form);
  }
}

bool LinkLineListsAnything(const RunState& run, const LinkRecord& link, bool listSelf) {
  if (listSelf && WildcardCount(link.address) == run.sectionLevel) return true;
  const std::uint16_t item = FindRouteItem(run, link.address);
  if (item == kNoItem) return false;
  if (item >= run.walkLevels.size() || run.sectionLevel >= 8) return true;
  return (run.walkLevels[item] & (1u << run.sectionLevel)) != 0;
}

void WriteLinkLine(RunState& run, const LinkRecord& link, bool listSelf) {
  if (FillLinkLine(run, link, listSelf)) WriteOutputLine(run, run.lineBuffer);
}

void WriteUnroutedList(RunState& run) {
  run.format.unroutedListing = 1;
  run.format.fullAddresses = 1;
  char c = run.commentChar;
  run.splice.output.Write(Format("%c\n%c !!! Unrouted !!!\n%c ----------------\n", c, c, c));
  run.sectionLevel = 0;
  run.linePrefix = std::string(1, c) + " >>> ";
  run.lineBuffer = run.linePrefix;
  WalkRoutedVia(run, kNoItem, Form::kList);
  if (run.lineBuffer != run.linePrefix) WriteOutputLine(run, run.lineBuffer);
}

void WriteFlavourRows(RunState& run, std::span<const FlavourRow> rows) {
  for (const FlavourRow& row : rows) WriteFlavourLines(run, row.mask, row.value, row.label);
}

void BuildLinkPrefix(RunState& run, const LinkRecord& link, const char* keyword,
                     FlavourWordTable& table, const char* gap) {
  run.linePrefix = keyword;
  run.linePrefix += PickFlavourWord(link, table);
  AppendPattern(run, link.address, run.linePrefix, Form::kHead);
  run.linePrefix += gap;
}

void WriteKeywordLinkLine(RunState& run, const LinkRecord& link, const char* keyword,
                          FlavourWordTable& table, const char* gap, bool listSelf) {
  if (!LinkLineListsAnything(run, link, listSelf)) return;
  BuildLinkPrefix(run, link, keyword, table, gap);
  WriteLinkLine(run, link, listSelf);
}

bool FillLinkLine(RunState& run, const LinkRecord& link, bool listSelf) {
  run.lineBuffer = run.linePrefix;
  if (listSelf) AppendPattern(run, link.address, run.lineBuffer, Form::kList);
  // A link written as an untidy pattern has lost its item to tidying; its
  // lines then list nothing from the walk, never the unrouted roots.
  std::uint16_t item = FindRouteItem(run, link.address);
  if (item != kNoItem) WalkRoutedVia(run, item, Form::kList);
  return run.lineBuffer != run.linePrefix;
}

void WriteSections(RunState& run, void (*block)(RunState& run),
                   void (*linkLines)(RunState& run, const LinkRecord& link)) {
  for (std::uint16_t level = 0; level <= 3; ++level) {
    run.sectionLevel = level;
    WriteSectionHeading(run);
    if (run.sectionLevel != 0 && block != nullptr) block(run);
    for (std::uint16_t i = 0; i < run.links.count(); ++i) linkLines(run, run.links[i]);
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
