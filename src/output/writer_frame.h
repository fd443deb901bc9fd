// The frame every dialect writer is built on: the common header, section
// headings, lines filled from a prefix and wrapped at WrapColumn, the tree
// walk below a link, the flavour lines and the unrouted list.
#ifndef WEAVE_OUTPUT_WRITER_FRAME_H_
#define WEAVE_OUTPUT_WRITER_FRAME_H_

#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "model/link_table.h"
#include "model/node_address.h"
#include "model/pattern_format.h"
#include "run/run_state.h"

namespace weave {

inline constexpr std::uint16_t kWrapColumn = 64;

inline constexpr const char* kSectionLabels[4] = {"Nodes", "Nets", "Zones",
                                                  "Default"};

// Four words each, in the order Crash, Direct, Hold, Normal.
using FlavourWordTable = const char* const[4];
inline constexpr FlavourWordTable kFlavourWords = {"Crash ", "Direct", "Hold  ",
                                                   "Normal"};
inline constexpr FlavourWordTable kFlavourShort = {"Crash", "Dir  ", "Hold ",
                                                   "     "};
inline constexpr FlavourWordTable kFlavourShortNorm = {"Crash", "Dir  ", "Hold ",
                                                       "Norm "};

// The 24-character local time, as in "Fri Oct 31 12:34:56 1997", and "\n".
std::string TimeText(std::time_t time);

// Sets all six format settings.
void SetFormat(RunState& run, const FormatSettings& settings);

// The three header lines, with the run's CommentChar and start time.
void WriteCommonHeader(RunState& run, const char* dialectName);

// "<CommentChar> *** <label of the SectionLevel>".
void WriteSectionHeading(RunState& run);

// Records that the line about to be written lists the items noted on
// LineBuffer.
void RecordListedItems(RunState& run);

// Writes one line of the routing section: LineBuffer, or a part of it. In
// a run that explains, the line is recorded as listing the items noted on
// LineBuffer (AppendItem, AppendLink, NoteLink).
inline void WriteOutputLine(RunState& run, std::string_view text) {
  if (run.lineBuffer.noting()) RecordListedItems(run);
  run.splice.output.WriteLine(text);
}

// The word of `table` for the link's flavour (Crash, Direct, Hold, Normal).
const char* PickFlavourWord(const LinkRecord& link, FlavourWordTable& table);

// Lists after `label` every link whose flags AND `mask` equal `value`.
void WriteFlavourLines(RunState& run, std::uint16_t mask, std::uint16_t value,
                       const char* label);

// Appends to LineBuffer the targets routed via item `parent` (kNoItem: the
// unrouted roots), each followed by what is routed via it, writing out and
// restarting the line from LinePrefix as it fills.
void WalkRoutedVia(RunState& run, std::uint16_t parent, Form form);

// Works out WalkLists from the tables as they stand: what the walk below
// each link lists with `linkWalks`, the items by wildcard count without.
// The tables must not change until EndWalkLists.
void PrepareWalkLists(RunState& run, bool linkWalks);
void EndWalkLists(RunState& run);

// Whether the target of route item `item` is a link's address (IsLinkItem),
// and whether it is one of our own addresses.
inline bool TargetIsLink(const RunState& run, std::uint16_t item) {
  if (run.walkLists.ready) return (run.walkLists.itemKind[item] & WalkLists::kLinkTarget) != 0;
  return IsLinkItem(run, item);
}
inline bool TargetIsOwn(const RunState& run, std::uint16_t item) {
  if (run.walkLists.ready) return (run.walkLists.itemKind[item] & WalkLists::kOwnTarget) != 0;
  return run.ownAddresses.IsOwnAddress(run.routes[item].target);
}

// Calls `visit` with the index of every link whose address has the
// SectionLevel's wildcard count, in table order: the links that a list-form
// entry writes.
template <typename Visit>
void VisitSectionLinks(const RunState& run, Visit visit) {
  const WalkLists& lists = run.walkLists;
  if (lists.ready) {
    if (run.sectionLevel > 3) return;
    for (std::uint16_t k = lists.levelStart[run.sectionLevel];
         k < lists.levelStart[run.sectionLevel + 1]; ++k) {
      visit(lists.levelLinks[k]);
    }
    return;
  }
  for (std::uint16_t k = 0; k < run.links.count(); ++k) {
    if (WildcardCount(run.links[k].address) == run.sectionLevel) visit(k);
  }
}

// Calls `visit` with the index of every route item whose target has the
// SectionLevel's wildcard count, in table order.
template <typename Visit>
void VisitSectionItems(const RunState& run, Visit visit) {
  const WalkLists& lists = run.walkLists;
  if (lists.ready && lists.levelItems.size() == run.routes.count()) {
    if (run.sectionLevel > 3) return;
    for (std::uint16_t k = lists.itemStart[run.sectionLevel];
         k < lists.itemStart[run.sectionLevel + 1]; ++k) {
      visit(lists.levelItems[k]);
    }
    return;
  }
  for (std::uint16_t i = 0; i < run.routes.count(); ++i) {
    if (WildcardCount(run.routes[i].target) == run.sectionLevel) visit(i);
  }
}

// The items that the walk below link `link` lists at the SectionLevel, in
// the walk's order, when WalkLists holds the walks; none otherwise.
std::optional<std::span<const std::uint16_t>> ListedBelowLink(const RunState& run,
                                                              std::uint16_t link);

// LinkLineListsAnything without WalkLists: true unless the link lists
// nothing itself and has no item to walk below.
bool LinkLineMayListAnything(const RunState& run, std::uint16_t link, bool listSelf);

// False when the line of link `link` would list nothing at this section
// level: not the link itself (with `listSelf`), nothing from the walk. Then
// the dialects whose link lines start from a prefix shorter than the wrap
// column write nothing for it, and what building the line leaves behind
// (LinePrefix, LineBuffer, CurrentAddress) is set anew before anything
// reads it, so they pass it over without building it.
inline bool LinkLineListsAnything(const RunState& run, std::uint16_t link, bool listSelf) {
  const WalkLists& lists = run.walkLists;
  if (lists.ready && lists.linkLevels.size() == run.links.count()) {
    if (run.sectionLevel > 3) return false;
    const unsigned levels = lists.linkLevels[link] >> run.sectionLevel;
    return (levels & (listSelf ? 0x11u : 0x01u)) != 0;
  }
  return LinkLineMayListAnything(run, link, listSelf);
}

// Calls `visit` with the index of every link, in table order, whose line
// lists anything at the SectionLevel (LinkLineListsAnything with
// `listSelf`). `visit` must not change the tables.
template <typename Visit>
void VisitListingLinks(const RunState& run, bool listSelf, Visit visit) {
  const WalkLists& lists = run.walkLists;
  const std::uint16_t count = run.links.count();
  if (lists.ready && lists.linkLevels.size() == count) {
    if (run.sectionLevel > 3) return;
    const unsigned mask = (listSelf ? 0x11u : 0x01u) << run.sectionLevel;
    for (std::uint16_t k = 0; k < count; ++k) {
      if ((lists.linkLevels[k] & mask) != 0) visit(k);
    }
    return;
  }
  for (std::uint16_t k = 0; k < count; ++k) {
    if (LinkLineListsAnything(run, k, listSelf)) visit(k);
  }
}

// True when entries follow LinePrefix in LineBuffer: the line begins as
// the prefix, entries only lengthen it, and a wrap begins it again.
inline bool LineHasEntries(const RunState& run) {
  return run.lineBuffer.size() != run.linePrefix.size();
}

// The link line of most dialects: LinePrefix as the caller built it, then,
// if `listSelf`, the address of link `link` in list form, then the walk
// below the link's item; written only when something was added.
void WriteLinkLine(RunState& run, std::uint16_t link, bool listSelf);

// The unrouted block that follows every dialect's section.
void WriteUnroutedList(RunState& run);

// One line of a block of flavour lines: `label` and the links whose flags
// AND `mask` equal `value`.
struct FlavourRow {
  const char* label;
  std::uint16_t mask;
  std::uint16_t value;
};

// WriteFlavourLines for each row, in order.
void WriteFlavourRows(RunState& run, std::span<const FlavourRow> rows);

// LinePrefix of a link line: `keyword`, the link's word of `table`, the link
// in head form (CurrentAddress then stands at the link), then `gap`.
void BuildLinkPrefix(RunState& run, const LinkRecord& link, std::string_view keyword,
                     FlavourWordTable& table, std::string_view gap);

// The line of link `link` in the dialects whose prefix is BuildLinkPrefix's:
// passed over when LinkLineListsAnything says it would list nothing, else
// built and written by WriteLinkLine.
// (Asked for every link at every level, most of which list nothing: inline,
// so that those cost only the question.)
inline void WriteKeywordLinkLine(RunState& run, std::uint16_t link, std::string_view keyword,
                                 FlavourWordTable& table, std::string_view gap, bool listSelf) {
  if (!LinkLineListsAnything(run, link, listSelf)) return;
  BuildLinkPrefix(run, run.links[link], keyword, table, gap);
  WriteLinkLine(run, link, listSelf);
}

// Fills LineBuffer as WriteLinkLine does but leaves the last line unwritten,
// for a dialect that ends it with more; true when anything follows
// LinePrefix.
bool FillLinkLine(RunState& run, std::uint16_t link, bool listSelf);

// The four sections, Nodes to Default: each one's heading, then, from Nets
// on, `block` (when given; Nodes gets its block before the sections), then
// `linkLines` for every link in table order whose line lists anything
// (LinkLineListsAnything with `listSelf`); the others are passed over.
void WriteSections(RunState& run, void (*block)(RunState& run),
                   void (*linkLines)(RunState& run, std::uint16_t link), bool listSelf);

enum class SectionOrder {
  kNarrowestFirst,  // Nodes, Nets, Zones, Default; SectionLevel ends at 4
  kWidestFirst,     // Default, Zones, Nets, Nodes; SectionLevel ends at 0
};

// The four sections in `order`: each one's heading, then `body`, for a
// dialect whose sections are more than a block and a line per link.
void WriteEachSection(RunState& run, SectionOrder order, void (*body)(RunState& run));

}  // namespace weave

#endif  // WEAVE_OUTPUT_WRITER_FRAME_H_
