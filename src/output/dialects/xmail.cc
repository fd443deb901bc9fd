// Xmail: the direct links one per line, then one statement per routed
// destination, "<destination> VIA  <link> /NC", section by section.
#include <string_view>

#include "model/route_table.h"
#include "output/dialects/dialects.h"
#include "output/writer_frame.h"
#include "run/run_state.h"

namespace weave {

namespace {

constexpr FormatSettings kXmailFormat = {0, 0, 0, 1, 0, 0};

// LineBuffer without the blank that begins every entry.
void WriteEntryLine(RunState& run) {
  WriteOutputLine(run, std::string_view(run.lineBuffer).substr(1));
}

// Every link whose address has the SectionLevel's wildcard count, in full.
void WriteXmailLinks(RunState& run) {
  VisitSectionLinks(run, [&run](std::uint16_t k) {
    run.lineBuffer.clear();
    AppendLink(run, run.links[k].address, run.lineBuffer, Form::kList);
    if (!run.lineBuffer.empty()) WriteEntryLine(run);
  });
}

void WriteXmailSection(RunState& run) {
  if (run.sectionLevel != 0) WriteXmailLinks(run);
  const RouteTable& routes = run.routes;
  // Each section holds the targets of its own wildcard count only.
  VisitSectionItems(run, [&](std::uint16_t i) {
    const RouteItem& item = routes[i];
    if (item.via == kNoItem || item.via == kCovered || TargetIsLink(run, i)) return;
    // Mail for this node itself is never sent on, whatever rule covers it.
    if (TargetIsOwn(run, i)) return;
    if (WildcardCount(item.target) != run.sectionLevel) return;
    LineText& line = run.lineBuffer;
    line.clear();
    AppendItem(run, i, line, Form::kList);
    line += " VIA ";
    AppendLink(run, routes[item.via].target, line, Form::kHead);
    line += " /NC";
    WriteEntryLine(run);
  });
}

}  // namespace

void WriteXmail(RunState& run) {
  SetFormat(run, kXmailFormat);
  run.commentChar = ';';
  WriteCommonHeader(run, "Xmail");
  run.splice.output.Write("; *** Directs\n");
  run.sectionLevel = 0;
  WriteXmailLinks(run);
  WriteEachSection(run, SectionOrder::kNarrowestFirst, WriteXmailSection);
}

}  // namespace weave
