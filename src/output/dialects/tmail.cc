// T-mail: the links declared by flavour, then per link and section a mail
// statement, and a files statement for links that take files. The link
// ends every statement, after its destinations, wrapped lines included.
#include "output/dialects/dialects.h"
#include "output/writer_frame.h"
#include "run/run_state.h"

namespace weave {

namespace {

constexpr FormatSettings kTMailFormat = {1, 0, 1, 0, 0, 1};

// Each flavour on a line of its own, the links with their points.
constexpr FlavourRow kTMailDirectRows[] = {
    {"Direct ", 0x02, 0x02},
    {"Direct ", 0x01, 0x01},
    {"Direct ", 0x10, 0x10},
    {"Direct ", 0x04, 0x04},
};

constexpr FlavourRow kTMailFlavourRows[] = {
    {"Priority ", 0x02, 0x02},
    {"Hold ", 0x04, 0x04},
};

struct TMailLabels {
  const char* mail;
  const char* files;
};

// By TMailNamedForm.
constexpr TMailLabels kTMailLabels[] = {
    {"Mail  ", "Files "},
    {"Mail-For  ", "Files-For "},
};

void WriteTMailStatement(RunState& run, std::uint16_t link, const char* label) {
  // LinePrefix and PendingVia are set anew before anything reads them again.
  if (!LinkLineListsAnything(run, link, false)) return;
  run.linePrefix = label;
  run.pendingVia = run.links[link].address;
  if (FillLinkLine(run, link, false)) {
    AppendLink(run, run.pendingVia, run.lineBuffer, Form::kHead);
    WriteOutputLine(run, run.lineBuffer);
  }
}

void WriteTMailLinkLines(RunState& run, std::uint16_t link) {
  const TMailLabels& labels = kTMailLabels[run.tmailNamedForm ? 1 : 0];
  WriteTMailStatement(run, link, labels.mail);
  if (run.links[link].flags & LinkFlags::kFiles) WriteTMailStatement(run, link, labels.files);
}

}  // namespace

void WriteTMailDirectBlock(RunState& run) {
  run.currentAddress = run.ownAddresses.Main();
  run.format.pointWildcard = 1;
  WriteFlavourRows(run, kTMailDirectRows);
  run.format.pointWildcard = 0;
  WriteFlavourRows(run, kTMailFlavourRows);
}

void WriteTMail(RunState& run) {
  SetFormat(run, kTMailFormat);
  WriteCommonHeader(run, "T-mail");
  run.splice.output.Write("; *** Direct links\n");
  WriteTMailDirectBlock(run);
  WriteSections(run, WriteTMailDirectBlock, WriteTMailLinkLines, false);
  // Nothing written after the section may end in a link.
  run.pendingVia = NodeAddress{};
}

}  // namespace weave
