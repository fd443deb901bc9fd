// CrashMail: one ROUTE statement per destination, narrowest first, because
// CrashMail takes the first statement whose pattern matches.
#include <cstddef>
#include <string_view>

#include "model/route_table.h"
#include "output/dialects/dialects.h"
#include "output/writer_frame.h"
#include "run/run_state.h"
#include "run/text.h"

namespace weave {

namespace {

// List-form entries are then CrashMail node patterns: 2:240/11.*, 2:241/*.*,
// 3:*/*.*, *:*/*.*.
constexpr FormatSettings kCrashMailFormat = {1, 1, 0, 1, 0, 0};

// Appends the entry of `address` in quotes: the quote takes the place of
// the blank that begins every entry.
void AppendQuotedEntry(RunState& run, const NodeAddress& address, Form form, LineText& line) {
  const std::size_t quote = line.size();
  AppendPattern(run, address, line, form);
  line[quote] = '"';
}

// Writes ROUTE "<destination>" "<relay>.0" <main> when `destination` has
// the SectionLevel's wildcard count. A relay that is a pattern becomes a
// CrashMail destination pattern (2:244/*.0 sends to the node itself).
// `destination` is the target of route item `item`, or, with kNoItem, the
// link `relay` itself.
void WriteRouteStatement(RunState& run, std::uint16_t item, const NodeAddress& destination,
                         const NodeAddress& relay, std::string_view mainText) {
  if (WildcardCount(destination) != run.sectionLevel) return;
  LineText& line = run.lineBuffer;
  line = "ROUTE ";
  if (item != kNoItem) line.Note(item);
  NoteLink(run, line, relay);
  AppendQuotedEntry(run, destination, Form::kList, line);
  line += "\" ";
  AppendQuotedEntry(run, relay, Form::kHead, line);
  line += ".0\" ";
  line += mainText;
  WriteOutputLine(run, line);
}

}  // namespace

void WriteCrashMail(RunState& run) {
  SetFormat(run, kCrashMailFormat);
  run.commentChar = ';';
  WriteCommonHeader(run, "CrashMail");
  const NodeAddress& main = run.ownAddresses.Main();
  const std::string mainText = Format("%d:%d/%d", main.zone, main.net, main.node);
  for (run.sectionLevel = 0; run.sectionLevel <= 3; ++run.sectionLevel) {
    WriteSectionHeading(run);
    // Mail for a link goes to it, never to a wider pattern below.
    VisitSectionLinks(run, [&](std::uint16_t k) {
      WriteRouteStatement(run, kNoItem, run.links[k].address, run.links[k].address, mainText);
    });
    const RouteTable& routes = run.routes;
    // Each section holds the targets of its own wildcard count only.
    VisitSectionItems(run, [&](std::uint16_t i) {
      const RouteItem& item = routes[i];
      if (item.via == kNoItem || item.via == kCovered || TargetIsLink(run, i)) return;
      // A statement for our own address would send our points' mail away.
      if (TargetIsOwn(run, i)) return;
      // CrashMail fills the relay's wildcards from the destination: via a
      // pattern that does not cover it, the mail would go to a node nobody
      // named.
      if (RoutedViaUncoveringPatternLink(run, i)) return;
      WriteRouteStatement(run, i, item.target, routes[item.via].target, mainText);
    });
  }
}

}  // namespace weave
