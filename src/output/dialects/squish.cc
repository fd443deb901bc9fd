// Squish: Send statements naming the links by flavour, then one Route
// statement per link and section.
#include "output/dialects/dialects.h"
#include "output/writer_frame.h"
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

// WriteSections calls it only for a link whose line lists anything.
void WriteSquishRouteLine(RunState& run, std::uint16_t link) {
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
