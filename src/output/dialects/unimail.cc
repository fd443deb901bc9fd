// Unimail: per section and link a Route<flavour> statement naming the link,
// then the link itself and its destinations in full with ".*"; the wider
// sections begin with Send statements for the pattern links of that width.
#include "output/dialects/dialects.h"
#include "output/writer_frame.h"
#include "run/run_state.h"

namespace weave {

namespace {

constexpr FormatSettings kUnimailFormat = {1, 1, 0, 1, 0, 0};

constexpr FlavourRow kUnimailSendBlock[] = {
    {"SendCrash  ", 0x02, 0x02},
    {"SendDirect ", 0x01, 0x01},
    {"SendHold   ", 0x04, 0x04},
    {"SendNormal ", 0x10, 0x10},
};

void WriteUnimailRouteLine(RunState& run, std::uint16_t link) {
  WriteKeywordLinkLine(run, link, "Route", kFlavourWords, "", true);
}

}  // namespace

void WriteUnimailSendBlock(RunState& run) {
  // Send statements name links without the points suffix.
  run.format.pointWildcard = 0;
  WriteFlavourRows(run, kUnimailSendBlock);
  run.format.pointWildcard = 1;
}

void WriteUnimail(RunState& run) {
  SetFormat(run, kUnimailFormat);
  WriteCommonHeader(run, "Unimail");
  run.splice.output.Write(";\n; *** Route\n;\n");
  // Ordinary links are named in no Send statement: there is no send block
  // before the Nodes section.
  WriteSections(run, WriteUnimailSendBlock, WriteUnimailRouteLine, true);
}

}  // namespace weave
