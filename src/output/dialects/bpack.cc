// BPack: the links declared by flavour, with a statement of their own for
// those that take mail unpacked, then one Route statement per link and
// section, every address in full.
#include "output/dialects/dialects.h"
#include "output/writer_frame.h"
#include "run/run_state.h"

namespace weave {

namespace {

constexpr FormatSettings kBPackFormat = {1, 0, 0, 1, 0, 0};

constexpr FlavourRow kBPackDirectBlock[] = {
    {"Direct crash  ", 0x02, 0x02},
    {"Direct direct ", 0x01, 0x01},
    {"Direct        ", 0x10, 0x10},
    {"Direct hold   ", 0x04, 0x04},
    {"NoArcSend     ", 0x40, 0x40},
};

void WriteBPackRouteLine(RunState& run, std::uint16_t link) {
  WriteKeywordLinkLine(run, link, "Route ", kFlavourWords, " ", false);
}

}  // namespace

void WriteBPackDirectBlock(RunState& run) {
  run.currentAddress = run.ownAddresses.Main();
  WriteFlavourRows(run, kBPackDirectBlock);
}

void WriteBPack(RunState& run) {
  SetFormat(run, kBPackFormat);
  WriteCommonHeader(run, "BPack");
  run.splice.output.Write("; *** Direct links\n");
  WriteBPackDirectBlock(run);
  WriteSections(run, WriteBPackDirectBlock, WriteBPackRouteLine, false);
}

}  // namespace weave
