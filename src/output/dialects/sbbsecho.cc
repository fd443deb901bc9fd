// SBBSecho, the tosser of Synchronet: [node:ADDR] sections with a Route key,
// in a file of their own that sbbsecho.ini includes after the sysop's own
// sections. SBBSecho takes the most specific section that matches a
// destination (exact, then net, zone and all; the first of equals in the
// file) and routes one hop, by the Route of that section alone. So under
// each heading stand, in this order: the links that a wider section would
// otherwise take, alone, so that their mail goes to them; under Nodes the
// points of our own addresses, kept here; then each routed item with the
// link it goes via. Flavours are the sysop's, set in the links' own
// sections.
#include <cstdint>

#include "model/pattern_format.h"
#include "model/route_table.h"
#include "output/dialects/dialects.h"
#include "output/writer_frame.h"
#include "resolve/cover_search.h"
#include "run/run_state.h"

namespace weave {

namespace {

// Only the unrouted list writes through the formatter: full addresses,
// "All" and "World" for wildcards.
constexpr FormatSettings kSbbsechoFormat = {0, 0, 0, 1, 0, 0};

// The name of `address` as Synchronet's own configuration program writes
// it: 2:5020/545, 2:5020/ALL, 2:ALL, ALL. (A name without a zone would mean
// zone 1, and "*" is no wildcard there.) The address must be tidy.
void AppendSectionName(LineText& line, const NodeAddress& address) {
  if (address.zone == kWildcard) {
    line += "ALL";
    return;
  }
  line.AppendDecimal(address.zone);
  line += ':';
  if (address.net == kWildcard) {
    line += "ALL";
    return;
  }
  line.AppendDecimal(address.net);
  line += '/';
  if (address.node == kWildcard) {
    line += "ALL";
    return;
  }
  line.AppendDecimal(address.node);
}

// A wildcard zone with a wildcard net and node, or a wildcard net with a
// wildcard node: a pattern a section name can say.
bool IsTidy(const NodeAddress& address) {
  if (address.zone == kWildcard) return address.net == kWildcard && address.node == kWildcard;
  return address.net != kWildcard || address.node == kWildcard;
}

// True when item `i` gets a section with a Route: routed (neither a root nor
// left out by minimisation), neither a link nor one of our own addresses,
// and via a link that a Route can name: no pattern, which names no node to
// send to (what goes via one is left to a wider section), and none of ours.
bool IsRouted(const RunState& run, std::uint16_t i) {
  const RouteItem& item = run.routes[i];
  if (item.via == kNoItem || item.via == kCovered) return false;
  if (TargetIsLink(run, i) || TargetIsOwn(run, i)) return false;
  if (!TargetIsLink(run, item.via) || TargetIsOwn(run, item.via)) return false;
  return !IsPattern(run.routes[item.via].target);
}

// True when a routed pattern with more wildcards than `address` covers it:
// its section would take the mail for `address` unless a narrower one
// stands for it.
bool WiderSectionCovers(const RunState& run, const NodeAddress& address) {
  NodeAddress covers[8];
  const int count = CoveringTargets(address, covers);
  const int wildcards = WildcardCount(address);
  bool covered = false;
  for (int c = 0; c < count && !covered; ++c) {
    if (WildcardCount(covers[c]) <= wildcards) continue;
    run.routes.VisitTarget(covers[c], [&](std::uint16_t i) {
      if (!covered && IsRouted(run, i)) covered = true;
    });
  }
  return covered;
}

// True when link `k` is the first record, in table order, of its address.
bool IsFirstRecord(const RunState& run, std::uint16_t k) {
  std::uint16_t first = kNoItem;
  run.links.VisitAddress(run.links[k].address, [&](std::uint16_t r) {
    if (first == kNoItem) first = r;
  });
  return first == k;
}

// Puts "[node:<name><suffix>]" in LineBuffer.
void BuildSectionHeader(RunState& run, const NodeAddress& address, const char* suffix) {
  LineText& line = run.lineBuffer;
  line = "[node:";
  AppendSectionName(line, address);
  line += suffix;
  line += ']';
}

// A section of item `i` that names the link it goes via; `route` the Route
// key, else the header. Both lines list the item and the link.
void WriteRoutedLine(RunState& run, std::uint16_t i, bool route) {
  const NodeAddress& link = run.routes[run.routes[i].via].target;
  LineText& line = run.lineBuffer;
  if (route) {
    line = "Route = ";
    AppendSectionName(line, link);
  } else {
    BuildSectionHeader(run, run.routes[i].target, "");
  }
  line.Note(i);
  NoteLink(run, line, link);
  WriteOutputLine(run, line);
}

void WriteSbbsechoSection(RunState& run) {
  // 1. A link that a wider section covers gets one of its own, without a
  //    Route, so that its mail goes to it; none of our own addresses does,
  //    as a section for one stops SBBSecho.
  VisitSectionLinks(run, [&](std::uint16_t k) {
    const NodeAddress& link = run.links[k].address;
    if (!IsFirstRecord(run, k) || run.ownAddresses.IsOwnAddress(link) || !IsTidy(link)) return;
    if (!WiderSectionCovers(run, link)) return;
    BuildSectionHeader(run, link, "");
    NoteLink(run, run.lineBuffer, link);
    WriteOutputLine(run, run.lineBuffer);
  });
  // 2. SBBSecho sends the mail of a point without a section of its own by
  //    the sections that match the point; for our own points that would
  //    be a wider one, unless a section of the points stands for them.
  if (run.sectionLevel == 0) {
    const OwnAddressTable& own = run.ownAddresses;
    for (std::uint16_t a = 0; a < own.count(); ++a) {
      bool earlier = false;
      for (std::uint16_t b = 0; b < a; ++b) earlier = earlier || own[b] == own[a];
      if (earlier || IsPattern(own[a])) continue;
      if (!WiderSectionCovers(run, own[a])) continue;
      BuildSectionHeader(run, own[a], ".ALL");
      WriteOutputLine(run, run.lineBuffer);
    }
  }
  // 3. Each routed item and the link it goes via.
  VisitSectionItems(run, [&](std::uint16_t i) {
    if (!IsRouted(run, i)) return;
    WriteRoutedLine(run, i, false);
    WriteRoutedLine(run, i, true);
  });
}

}  // namespace

void WriteSbbsecho(RunState& run) {
  SetFormat(run, kSbbsechoFormat);
  run.commentChar = ';';
  WriteCommonHeader(run, "SBBSecho");
  WriteEachSection(run, SectionOrder::kNarrowestFirst, WriteSbbsechoSection);
}

}  // namespace weave
