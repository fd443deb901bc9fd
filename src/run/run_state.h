// Everything one run of the program knows: the tables, the settings read
// from the configuration, the splice and the writers' output state. Each
// piece has its home here, so a test starts from a fresh RunState.
#ifndef WEAVE_RUN_RUN_STATE_H_
#define WEAVE_RUN_RUN_STATE_H_

#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/link_table.h"
#include "model/node_address.h"
#include "model/own_address_table.h"
#include "model/pattern_format.h"
#include "model/route_table.h"
#include "platform/file_system.h"
#include "run/console.h"
#include "run/line_text.h"
#include "run/provenance.h"
#include "run/splice_files.h"

namespace weave {

struct NodelistIndex;

// What the three programs differ in.
struct Deliverable {
  const char* platformTag = "Win32";
  // The OS/2 build can only hold 8.3 names while it chooses a nodelist.
  bool shortNamesOnly = false;
};

// The tables as the writers see them, worked out once before the routing
// section is written (the tables do not change while it is).
struct WalkLists {
  // False while nothing is worked out: everything is then looked up anew.
  bool ready = false;
  // For each route item, kLinkTarget and kOwnTarget.
  static constexpr std::uint8_t kLinkTarget = 1;  // the address of a link
  static constexpr std::uint8_t kOwnTarget = 2;   // one of our own addresses
  std::vector<std::uint8_t> itemKind;
  // The links whose address has l wildcard fields are
  // levelLinks[levelStart[l] .. levelStart[l + 1]), in table order.
  std::uint16_t levelStart[5] = {};
  std::vector<std::uint16_t> levelLinks;
  // For the writers that go through the route table: the items whose
  // target has l wildcard fields are levelItems[itemStart[l] ..
  // itemStart[l + 1]), in table order.
  std::uint16_t itemStart[5] = {};
  std::vector<std::uint16_t> levelItems;
  // For each link, its walk; links of one address share one, and walk 0
  // lists nothing. What the walk below the item of walk w lists at section
  // level l is listed[start[4 * w + l] .. start[4 * w + l + 1]), in the
  // order of the walk.
  std::vector<std::uint16_t> linkWalk;
  std::vector<std::uint16_t> start;
  std::vector<std::uint16_t> listed;
  // For each link, bit l when its walk lists anything at section level l,
  // bit 4 + l when its own address has l wildcard fields.
  std::vector<std::uint8_t> linkLevels;
  // The item each walk goes below (kNoItem for walk 0), and for each route
  // item the walk that lists it (0 when none does).
  std::vector<std::uint16_t> walkItem;
  std::vector<std::uint16_t> itemWalk;
};

struct RunState {
  RunState() = default;
  RunState(const RunState&) = delete;
  RunState& operator=(const RunState&) = delete;

  // Reserves the fixed capacities of the tables and buffers. False when
  // memory is short.
  bool AllocateStorage();

  // Where the run meets the world.
  Console console;
  FileSystem* files = &HostFileSystem();
  Deliverable deliverable;
  std::time_t (*clock)() = [] { return std::time(nullptr); };

  // What the command line asked for besides the run itself: a dry run
  // changes nothing on disk; an explanation (a dry run too) then tells how
  // the address given is routed.
  bool dryRun = false;
  std::optional<std::string> explainAddress;

  // Addresses and tables.
  NodeAddress currentAddress;
  OwnAddressTable ownAddresses;
  LinkTable links;
  RouteTable routes;
  std::uint16_t defaultFlavorSetting = LinkFlags::kHold;
  // Where the routes came from and what became of them.
  Provenance provenance;

  // The configuration and what its pass-1 keywords set.
  std::string configPath;
  std::uint32_t configLineNumber = 0;
  // While the configuration reader runs the handler of a keyword that
  // looks ahead: the arguments of the later lines of that keyword, in file
  // order, so that the handler keeps only what they can want. Unknown when
  // a line is handled by itself.
  std::optional<std::span<const std::string_view>> laterArguments;
  std::uint16_t routeKind = 0;
  std::uint16_t tmailNamedForm = 0;
  // 1 on, 0 off, 2 not given (minimised as if on).
  std::uint16_t minimizeSetting = 2;
  std::string logFilePath;
  std::string beginMarker;
  std::string endMarker;

  Splice splice;

  // The nodelist spinner keeps turning from one Nodeweave line to the next.
  std::uint16_t spinnerPosition = 0;
  // The nodelist file read last, as its scans need it, for the next
  // Nodeweave line that chooses the same file.
  std::shared_ptr<const NodelistIndex> heldNodelist;

  // The writers' output state.
  std::time_t startTime = 0;
  FormatSettings format;
  std::uint16_t sectionLevel = 0;
  LineText lineBuffer;
  LineText linePrefix;
  // The T-mail link that a wrapped line must end with; zone 0 when none.
  NodeAddress pendingVia;
  // What the writers would otherwise work out again for every section and
  // link, while the routing section is written.
  WalkLists walkLists;
  char commentChar = ';';
};

// The tables and the text form as the readers and writers use them, against
// the run's CurrentAddress, main address and format settings.

inline NodeAddress ParseAddress(RunState& run, const char*& cursor) {
  return ParseAddress(cursor, run.currentAddress, run.ownAddresses.Main());
}

inline std::uint16_t AppendPattern(RunState& run, const NodeAddress& address,
                                   std::string& line, Form form) {
  return AppendPattern(run.format,
                       PatternPlace{run.sectionLevel, run.currentAddress,
                                    run.ownAddresses.Main()},
                       address, line, form);
}

// The entry of `address` written in place at the end of `line`, whatever
// the section level; the line's new length.
inline std::uint16_t PutEntry(RunState& run, const NodeAddress& address, LineText& line,
                              Form form) {
  line.EndAt(PutPattern(run.format, run.currentAddress, address, form,
                        line.Room(kMaxEntryLength)));
  run.currentAddress = run.format.relativeToMain ? run.ownAddresses.Main() : address;
  return static_cast<std::uint16_t>(line.size());
}

// True when a list-form entry of `address` is written at this section
// level.
inline bool ListedHere(const RunState& run, const NodeAddress& address, Form form) {
  return form != Form::kList || WildcardCount(address) == run.sectionLevel;
}

// The same for the line being filled, whose entry is written in place.
inline std::uint16_t AppendPattern(RunState& run, const NodeAddress& address,
                                   LineText& line, Form form) {
  if (!ListedHere(run, address, form)) return static_cast<std::uint16_t>(line.size());
  return PutEntry(run, address, line, form);
}

inline std::string AddressText(const RunState& run, const NodeAddress& address) {
  return AddressText(run.format, address);
}

inline bool IsLink(const RunState& run, const NodeAddress& address) {
  return run.links.Has(address);
}

inline std::uint16_t FindRouteItem(const RunState& run, const NodeAddress& address) {
  return FindRouteItem(run.routes, address);
}

inline bool IsLinkItem(const RunState& run, std::uint16_t index) {
  return IsLinkItem(run.routes, run.links, index);
}

// The entry of route item `item` (its target, as AppendPattern writes it),
// noted on the line as the item's when it is written.
inline std::uint16_t AppendItem(RunState& run, std::uint16_t item, LineText& line, Form form) {
  const NodeAddress& target = std::as_const(run.routes)[item].target;
  if (!ListedHere(run, target, form)) return static_cast<std::uint16_t>(line.size());
  line.Note(item);
  return PutEntry(run, target, line, form);
}

// Notes on `line` an entry that names the link at `address`: as the item
// of that address, the link's own.
void NoteLinkItem(const RunState& run, LineText& line, const NodeAddress& address);
inline void NoteLink(const RunState& run, LineText& line, const NodeAddress& address) {
  if (line.noting()) NoteLinkItem(run, line, address);
}

// The entry of a link's address, noted as the link's (NoteLink) when it is
// written.
inline std::uint16_t AppendLink(RunState& run, const NodeAddress& address, LineText& line,
                                Form form) {
  if (!ListedHere(run, address, form)) return static_cast<std::uint16_t>(line.size());
  NoteLink(run, line, address);
  return PutEntry(run, address, line, form);
}

inline std::uint16_t AddVia(RunState& run, const NodeAddress& address) {
  return AddVia(run.routes, address);
}

// The message "Re-routing for" `target`.
void ReportReRouting(RunState& run, const NodeAddress& target);

// RouteVia on the run's tables, with the message "Re-routing for" when a
// real earlier route is replaced. (Rule files route thousands of targets:
// inline, but for the message.)
inline void RouteVia(RunState& run, std::uint16_t viaIndex, const NodeAddress& target) {
  std::uint16_t routed;
  if (RouteVia(run.routes, run.ownAddresses, viaIndex, target, routed)) {
    ReportReRouting(run, target);
  }
  if (routed != kNoItem) run.provenance.Record(routed);
}

}  // namespace weave

#endif  // WEAVE_RUN_RUN_STATE_H_
