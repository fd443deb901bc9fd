// BiP: per section and link a Route<flavour> statement, and a File<flavour>
// statement for links that take files, naming the link and then the link
// itself and its destinations, abbreviated against the main address. The
// sections run from the widest to the narrowest.
#include "output/dialects/dialects.h"
#include "output/writer_frame.h"
#include "run/run_state.h"

namespace weave {

namespace {

constexpr FormatSettings kBiPFormat = {1, 1, 1, 0, 0, 0};

void WriteBiPSection(RunState& run) {
  // Only the links whose lines list anything at this level.
  VisitListingLinks(run, true, [&run](std::uint16_t i) {
    WriteKeywordLinkLine(run, i, "Route", kFlavourShortNorm, "  ", true);
    if (run.links[i].flags & LinkFlags::kFiles) {
      WriteKeywordLinkLine(run, i, "File", kFlavourShortNorm, "  ", true);
    }
  });
}

}  // namespace

void WriteBiP(RunState& run) {
  SetFormat(run, kBiPFormat);
  WriteCommonHeader(run, "BiP");
  WriteEachSection(run, SectionOrder::kWidestFirst, WriteBiPSection);
}

}  // namespace weave
