// Squish: Send statements naming the links by flavour, then one Route
// statement per link and section. A link that is a pattern has Send
// statements instead: Squish takes no pattern as the target of a Route
// statement.
#include "model/route_table.h"
#include "output/dialects/dialects.h"
#include "output/writer_frame.h"
#include "resolve/resolve_routing.h"
#include "run/run_state.h"

namespace weave {

namespace {

constexpr FormatSettings kSquishFormat = {0, 0, 0, 0, 0, 0};

constexpr FlavourRow kSquishSendBlock[] = {
    {"Send Crash  ", 0x42, 0x02},       {"Send Direct ", 0x41, 0x01},
    {"Send Hold   ", 0x44, 0x04},       {"Send Normal ", 0x50, 0x10},
    {"Send Crash  NoArc ", 0x42, 0x42}, {"Send Direct NoArc ", 0x41, 0x41},
    {"Send Hold   NoArc ", 0x44, 0x44}, {"Send Normal NoArc ", 0x50, 0x50},
};

}  // namespace

void BuildSquishRoutePrefix(RunState& run, const LinkRecord& link) {
  LineText& prefix = run.linePrefix;
  prefix = "Route ";
  prefix += PickFlavourWord(link, kFlavourWords);
  prefix += (link.flags & LinkFlags::kFiles) ? " file" : "     ";
  prefix += (link.flags & LinkFlags::kNoArc) ? " NoArc" : "      ";
  AppendLink(run, link.address, prefix, Form::kHead);
  prefix += ' ';
}

void WriteSquishSendBlock(RunState& run) { WriteFlavourRows(run, kSquishSendBlock); }

namespace {

// The Send line that gives the mail of a link address its flavour: the
// first row that lists one of its records.
const FlavourRow& FirstSendRow(const RunState& run, const NodeAddress& address) {
  for (const FlavourRow& row : kSquishSendBlock) {
    bool listed = false;
    run.links.VisitAddress(address, [&](std::uint16_t k) {
      if ((run.links[k].flags & row.mask) == row.value) listed = true;
    });
    if (listed) return row;
  }
  return kSquishSendBlock[3];
}

// What is routed via pattern link `link` and covered by it goes to the node
// itself, as the link's own mail does: a Send line of the link's flavour in
// the section of its own wildcard count, so that no wider line of another
// link takes it before the link's Send line does. What the pattern does not
// cover gets no line: it has no node to go to.
void WriteCoveredSendLine(RunState& run, std::uint16_t link) {
  const NodeAddress& pattern = run.links[link].address;
  const std::uint16_t linkItem = FindRouteItem(run, pattern);
  if (linkItem == kNoItem) return;
  bool first = true;
  run.links.VisitAddress(pattern, [&](std::uint16_t k) { first = first && k >= link; });
  if (!first) return;
  const char* label = FirstSendRow(run, pattern).label;
  run.linePrefix = label;
  // Its lines carry the mail routed through the link.
  run.linePrefix.Note(linkItem);
  run.lineBuffer = run.linePrefix;
  run.currentAddress = run.ownAddresses.Main();
  const RouteTable& routes = run.routes;
  auto list = [&](std::uint16_t i) {
    if (routes[i].via != linkItem || TargetIsLink(run, i) || TargetIsOwn(run, i)) return;
    if (MatchScore(routes[i].target, pattern) == 0) return;
    if (AppendItem(run, i, run.lineBuffer, Form::kList) >= kWrapColumn) {
      WriteOutputLine(run, run.lineBuffer);
      run.lineBuffer = run.linePrefix;
      run.currentAddress = run.ownAddresses.Main();
    }
  };
  // What the link's walk lists, where that is known: below a pattern
  // link's item the tree is one level deep.
  if (const auto listed = ListedBelowLink(run, link)) {
    for (std::uint16_t i : *listed) list(i);
  } else {
    VisitSectionItems(run, list);
  }
  if (LineHasEntries(run)) WriteOutputLine(run, run.lineBuffer);
}

}  // namespace

std::uint16_t SquishSendFlags(const RunState& run, const NodeAddress& address) {
  return FirstSendRow(run, address).value;
}

namespace {

// WriteSections calls it only for a link whose line lists anything.
void WriteSquishRouteLine(RunState& run, std::uint16_t link) {
  // Squish puts our own node number into the wildcards of a Route line's
  // target.
  if (IsPattern(run.links[link].address)) return WriteCoveredSendLine(run, link);
  BuildSquishRoutePrefix(run, run.links[link]);
  WriteLinkLine(run, link, false);
}

}  // namespace

void WriteSquish(RunState& run) {
  SetFormat(run, kSquishFormat);
  WarnOfHandedOnNormalLinks(run);
  WriteCommonHeader(run, "Squish");
  run.splice.output.Write("; *** Direct links\n;\n");
  WriteSquishSendBlock(run);
  run.splice.output.Write(";\n; *** Route\n;\n");
  WriteSections(run, WriteSquishSendBlock, WriteSquishRouteLine, false);
}

}  // namespace weave
