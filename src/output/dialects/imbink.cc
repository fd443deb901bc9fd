// Imbink: the links that take files, the links that take packed mail, then
// one Static statement per link and section naming the link itself and
// what is routed through it. Comments begin with '#'.
#include "output/dialects/dialects.h"
#include "output/writer_frame.h"
#include "run/run_state.h"

namespace weave {

namespace {

constexpr FormatSettings kImbinkFormat = {1, 1, 0, 0, 0, 0};

constexpr FlavourRow kImbinkLinkLists[] = {
    {"FSENDTO ", 0x20, 0x20},
    {"Compress ZIP ", 0x40, 0x00},
};

void WriteImbinkStaticLine(RunState& run, std::uint16_t link) {
  WriteKeywordLinkLine(run, link, "Static ", kFlavourWords, "  ", true);
}

}  // namespace

void WriteImbink(RunState& run) {
  SetFormat(run, kImbinkFormat);
  // Kept for the rest of the run: the unrouted list follows in this syntax.
  run.commentChar = '#';
  WriteCommonHeader(run, "Imbink");
  WriteFlavourRows(run, kImbinkLinkLists);
  WriteSections(run, nullptr, WriteImbinkStaticLine, true);
}

}  // namespace weave
