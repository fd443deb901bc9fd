#include "driver/splice.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "run/config_line.h"
#include "run/messages.h"
#include "run/run_state.h"
#include "run/text.h"

namespace weave {

namespace {

constexpr std::size_t kDestPieceLength = 998;
// The destination is mostly copied through; a small buffer touches fewer
// fresh pages than a large one saves in reads.
constexpr std::size_t kDestBufferSize = 1 << 14;

// Tested on every line of the old section: most lines differ from the
// marker in their first character, which is looked at first.
bool BeginsWith(std::string_view line, std::string_view marker) {
  if (line.size() < marker.size()) return false;
  if (marker.empty()) return true;
  return line[0] == marker[0] &&
         std::memcmp(line.data() + 1, marker.data() + 1, marker.size() - 1) == 0;
}

// Ends a splice that cannot go on: the output file is deleted and nothing
// of the destination changes.
bool Abandon(RunState& run, const char* message) {
  Splice& splice = run.splice;
  run.console.Write(message);
  splice.destReader.reset();
  splice.destFile.reset();
  if (splice.output.is_open()) {
    // A dry run made no output file: one there is another run's.
    if (!run.dryRun) run.files->Remove(splice.tempPath);
    splice.output.Release();
  }
  return false;
}

}  // namespace

bool HandleWriteTo(RunState& run, const char* argument) {
  Splice& splice = run.splice;
  if (++splice.writeToLines > 1) {
    return ConfigError(run, kMsgDuplicateWriteTo);
  }
  splice.destPath = CopyFirstWord(argument);
  splice.realPath = run.files->FollowLinks(splice.destPath);
  splice.readPath = splice.realPath;
  // A replace in steps that an earlier run did not finish left the old
  // content beside the missing destination. A real run gives it its name
  // again; a dry run renames nothing and reads it where it is.
  const std::string old = run.files->FindCutOffReplace(splice.realPath);
  if (!old.empty() && run.dryRun) {
    splice.readPath = old;
    run.console.Write(FillIn(kMsgWouldRestoreDest, splice.realPath));
  } else if (!old.empty() && run.files->RestoreCutOffReplace(splice.realPath)) {
    run.console.Write(FillIn(kMsgRestoredDest, splice.realPath));
  }
  // Read as bytes: the head and tail go back into the file unchanged, line
  // ends included, whatever text mode would make of them.
  splice.destFile = run.files->OpenBytes(splice.readPath);
  if (!splice.destFile) {
    run.console.Write(kMsgCannotOpenDest);
    return false;
  }
  splice.destReader =
      std::make_unique<LineReader>(*splice.destFile, kDestBufferSize);
  splice.tempPath = DirectoryPart(splice.realPath) + kTempFileName;
  // Writing the output file would destroy the destination it is read from.
  if (run.files->SameFile(splice.realPath, splice.tempPath)) {
    return Abandon(run, kMsgCannotOpenTemp);
  }
  std::unique_ptr<OutputFile> file;
  if (run.dryRun) {
    // Nothing is made on disk: the run only asks whether it could hold
    // the output file, and keeps the new destination in memory.
    if (!run.files->CouldHold(splice.tempPath)) return Abandon(run, kMsgCannotOpenTemp);
    file = std::make_unique<MemoryOutputFile>(splice.newText);
  } else {
    file = run.files->OpenHeld(splice.tempPath);
  }
  if (!file) return Abandon(run, kMsgCannotOpenTemp);
  splice.output.Open(std::move(file));

  const std::string_view beginMarker = run.beginMarker;
  const std::string_view endMarker = run.endMarker;
  LineReader& reader = *splice.destReader;
  std::string_view line;
  // The head, copied through the begin-marker line.
  for (;;) {
    ReadStatus status = reader.Next(kDestPieceLength, line);
    if (status == ReadStatus::kError) return Abandon(run, kMsgCannotReadDest);
    if (status == ReadStatus::kEnd) return Abandon(run, kMsgMissingRouteBegin);
    splice.output.Copy(line);
    if (line.back() == '\n') ++splice.headLines;
    if (BeginsWith(line, beginMarker)) break;
  }
  // The old section up to the end marker, which may be the begin-marker
  // line itself (an empty end marker always is). Only the lines that begin
  // with the marker's first character are looked at; the others are passed
  // over in the reader's buffer.
  if (!BeginsWith(line, endMarker)) {
    const char first = endMarker[0];
    auto mayEnd = [first](std::string_view text) { return text[0] == first; };
    std::uint64_t passed = 0;
    do {
      ReadStatus status = reader.NextWanted(kDestPieceLength, mayEnd, passed, line);
      if (status == ReadStatus::kError) return Abandon(run, kMsgCannotReadDest);
      if (status == ReadStatus::kEnd) return Abandon(run, kMsgMissingRouteEnd);
    } while (!BeginsWith(line, endMarker));
  }
  if (!splice.output.good()) return Abandon(run, kMsgCannotWriteTemp);
  return true;
}

bool FinishSplice(RunState& run) {
  Splice& splice = run.splice;
  OutputStream& output = splice.output;
  output.WriteLine(run.endMarker);
  std::string_view line;
  for (;;) {
    ReadStatus status = splice.destReader->Next(kDestPieceLength, line);
    if (status == ReadStatus::kError) return Abandon(run, kMsgCannotReadDest);
    if (status == ReadStatus::kEnd) break;
    output.Copy(line);
  }
  splice.destReader.reset();
  splice.destFile.reset();
  if (run.dryRun) {
    const bool written = output.Commit();
    output.Release();
    return written || Abandon(run, kMsgCannotWriteTemp);
  }
  run.files->CopyPermissions(splice.realPath, splice.tempPath);
  if (!output.Commit()) return Abandon(run, kMsgCannotWriteTemp);
  bool replaced = run.files->Replace(splice.tempPath, splice.realPath);
  output.Release();
  if (!replaced) {
    run.console.Write(kMsgCannotReplaceDest);
    return false;
  }
  return true;
}

}  // namespace weave
