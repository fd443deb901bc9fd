// CrashMail: one ROUTE statement per destination, narrowest first, because
// CrashMail takes the first statement whose pattern matches.
#include <cstring>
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

// PutEntry as a quoted entry: the quote takes the place of the blank that
// begins every entry.
char* PutQuotedEntry(RunState& run, const NodeAddress& address, Form form, char* out) {
  char* const end = PutEntry(run, address, form, out);
  *out = '"';
  return end;
}

// Writes ROUTE "<destination>" "<relay>.0" <main> when `destination` has
// the SectionLevel's wildcard count. A relay that is a pattern becomes a
// CrashMail destination pattern (2:244/*.0 sends to the node itself).
void WriteRouteStatement(RunState& run, const NodeAddress& destination,
                         const NodeAddress& relay, std::string_view mainText) {
  if (WildcardCount(destination) != run.sectionLevel) return;
  // Built in the line buffer in one room: thousands of statements, none of
  // them formatted or allocated on its own, nor put together piece by piece.
  LineText& line = run.lineBuffer;
  line.clear();
  char* out = line.Room(6 + 2 * kMaxEntryLength + 2 + 4 + mainText.size());
  std::memcpy(out, "ROUTE ", 6);
  out = PutQuotedEntry(run, destination, Form::kList, out + 6);
  std::memcpy(out, "\" ", 2);
  out = PutQuotedEntry(run, relay, Form::kHead, out + 2);
  std::memcpy(out, ".0\" ", 4);
  std::memcpy(out + 4, mainText.data(), mainText.size());
  line.EndAt(out + 4 + mainText.size());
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
      WriteRouteStatement(run, run.links[k].address, run.links[k].address, mainText);
    });
    const RouteTable& routes = run.routes;
    // Each section holds the targets of its own wildcard count only.
    VisitSectionItems(run, [&](std::uint16_t i) {
      const RouteItem& item = routes[i];
      if (item.via == kNoItem || item.via == kCovered || TargetIsLink(run, i)) return;
      // A statement for our own address would send our points' mail away.
      if (TargetIsOwn(run, i)) return;
      WriteRouteStatement(run, item.target, routes[item.via].target, mainText);
    });
  }
}

}  // namespace weave
