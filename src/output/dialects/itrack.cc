// iTrack: one line per link and section, the link's flavour and address
// followed by everything routed through it, the link itself included, all
// written in full with ".*" for the points.
#include "output/dialects/dialects.h"
#include "output/writer_frame.h"
#include "run/run_state.h"

namespace weave {

namespace {

constexpr FormatSettings kITrackFormat = {1, 1, 0, 1, 0, 0};

void WriteITrackLinkLine(RunState& run, std::uint16_t link) {
  WriteKeywordLinkLine(run, link, "", kFlavourShort, "  ", true);
}

}  // namespace

void WriteITrack(RunState& run) {
  SetFormat(run, kITrackFormat);
  WriteCommonHeader(run, "iTrack");
  WriteSections(run, nullptr, WriteITrackLinkLine, true);
}

}  // namespace weave
