// CrashMail: one ROUTE statement per destination, narrowest first, because
// CrashMail takes the first statement whose pattern matches.
#include "driver/run_state.h"
#include "driver/text.h"
#include "model/route_table.h"
#include "output/dialects/dialects.h"
#include "output/writer_frame.h"

namespace weave {

namespace {

// List-form entries are then CrashMail node patterns: 2:240/11.*, 2:241/*.*,
// 3:*/*.*, *:*/*.*.
constexpr FormatSettings kCrashMailFormat = {1, 1, 0, 1, 0, 0};

// Writes ROUTE "<destination>" "<relay>.0" <main> when `destination` has
// the SectionLevel's wildcard count. A relay that is a pattern becomes a
// CrashMail destination pattern (2:244/*.0 sends to the node itself).
void WriteRouteStatement(RunState& run, const NodeAddress& destination,
                         const NodeAddress& relay) {
  std::string entry;
  if (AppendPattern(run, destination, entry, Form::kList) == 0) return;
  std::string via;
  AppendPattern(run, relay, via, Form::kHead);
  const NodeAddress& main = run.ownAddresses.Main();
  WriteOutputLine(run, Format("ROUTE \"%s\" \"%s.0\" %d:%d/%d", entry.c_str() + 1,
                              via.c_str() + 1, main.zone, main.net, main.node));
}

}  // namespace

void WriteCrashMail(RunState& run) {
  SetFormat(run, kCrashMailFormat);
  run.commentChar = ';';
  WriteCommonHeader(run, "CrashMail");
  for (run.sectionLevel = 0; run.sectionLevel <= 3; ++run.sectionLevel) {
    WriteSectionHeading(run);
    // Mail for a link goes to it, never to a wider pattern below.
    for (std::uint16_t i = 0; i < run.links.count(); ++i) {
      WriteRouteStatement(run, run.links[i].address, run.links[i].address);
    }
    for (std::uint16_t i = 0; i < run.routes.count(); ++i) {
      const RouteItem& item = run.routes[i];
      if (item.via == kNoItem || item.via == kCovered || IsLinkItem(run, i)) continue;
      // A statement for our own address would send our points' mail away.
      if (run.ownAddresses.IsOwnAddress(item.target)) continue;
      WriteRouteStatement(run, item.target, run.routes[item.via].target);
    }
  }
}

}  // namespace weave
