#include "driver/program.h"

#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "driver/config_reader.h"
#include "driver/explain.h"
#include "driver/splice.h"
#include "output/dialects/dialects.h"
#include "output/writer_frame.h"
#include "run/line_reader.h"
#include "run/messages.h"
#include "run/run_state.h"
#include "run/text_diff.h"

namespace weave {

namespace {

constexpr const char* kDefaultConfig = "weavegen.cfg";
constexpr const char* kMakersNotice =
    "Routing generator for FidoNet nodes. Free software, without warranty.";
constexpr const char* kHelpText =
    "\nUsage: Route [--dry-run] [--explain ADDRESS] [config]\n"
    "  config             the configuration file; weavegen.cfg when none is given\n"
    "  --dry-run          make the whole run, but write nothing: show the change to\n"
    "                     the destination as a unified diff on the standard output\n"
    "  --explain ADDRESS  make the same dry run, then tell on the standard output\n"
    "                     how mail for ADDRESS (zone:net/node[.point]) is routed,\n"
    "                     and why\n"
    "  --help             show this text\n";

bool IsHelpRequest(const char* argument) {
  return std::strcmp(argument, "?") == 0 || std::strcmp(argument, "-?") == 0 ||
         std::strcmp(argument, "/?") == 0;
}

// What the command line asks for. Only the exact option words are
// options; the first other argument names the configuration, and any
// after it are ignored.
struct CommandLine {
  bool help = false;
  bool dryRun = false;
  bool explain = false;
  bool explainMissing = false;
  std::string explainAddress;
  const char* config = nullptr;
};

CommandLine ReadCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--dry-run") {
      line.dryRun = true;
    } else if (argument == "--help") {
      line.help = true;
    } else if (argument == "--explain") {
      if (i + 1 < argc) {
        line.explain = true;
        line.explainAddress = argv[++i];
      } else {
        line.explainMissing = true;
      }
    } else if (line.config == nullptr) {
      line.config = argv[i];
    }
  }
  return line;
}

// What a dry run would change: the destination as it is (or as a real run
// would first restore it) against the one the run made in memory. False,
// after its message, when it cannot be read again.
bool ShowChange(RunState& run) {
  const Splice& splice = run.splice;
  std::string before;
  std::unique_ptr<InputFile> file = run.files->OpenBytes(splice.readPath);
  if (!file || !ReadWholeFile(*file, before)) {
    run.console.Write(kMsgCannotReadDest);
    return false;
  }
  const std::vector<std::string_view> a = SplitLines(before);
  const std::vector<std::string_view> b = SplitLines(splice.newText);
  // The header's time line is new in every run: a change of it alone is
  // no change.
  const std::size_t timeLine = splice.headLines + 1;
  const auto endsLine = [](const std::string& text) { return text.empty() || text.back() == '\n'; };
  bool changed = a.size() != b.size() || endsLine(before) != endsLine(splice.newText);
  for (std::size_t i = 0; !changed && i < a.size(); ++i) {
    if (i != timeLine && a[i] != b[i]) changed = true;
  }
  if (!changed) {
    run.console.WriteOutput(splice.destPath + ": no change\n");
    return true;
  }
  // After a cut-off replace the old side is the old content where it lies.
  const std::string& from = splice.readPath == splice.realPath ? splice.destPath : splice.readPath;
  run.console.WriteOutput(UnifiedDiff(before, splice.newText, from, splice.destPath + " (new)"));
  return true;
}

int Run(RunState& run, int argc, const char* const* argv) {
  run.console.Print("Nodeweave generator v.1.28b(%s) 10-Oct-1997\n%s\n",
                    run.deliverable.platformTag, kMakersNotice);
  const CommandLine line = ReadCommandLine(argc, argv);
  if (line.help) {
    run.console.Write(kHelpText);
    return 0;
  }
  if (line.config != nullptr && IsHelpRequest(line.config)) {
    run.console.Write("\nUsage: Route [config]\n");
    return 0;
  }
  // The address is checked before anything is read.
  if (line.explainMissing) {
    run.console.Write("\nThe option --explain needs an address (zone:net/node[.point]).");
    return 1;
  }
  if (line.explain) {
    if (!ExplainAddressIsWellFormed(line.explainAddress)) {
      run.console.Write("\nCannot explain \"" + line.explainAddress +
                        "\": not an address of the form zone:net/node[.point].");
      return 1;
    }
    run.explainAddress = line.explainAddress;
    run.provenance.recording = true;
    run.provenance.via.reserve(RouteTable::kCapacity);
    // The writers note which item each entry of a line came from.
    run.lineBuffer.NoteEntries(true);
    run.linePrefix.NoteEntries(true);
  }
  run.dryRun = line.dryRun || line.explain;
  run.currentAddress = NodeAddress{};
  if (!run.AllocateStorage()) {
    run.console.Write(kMsgCannotAllocate);
    return 2;
  }
  run.configPath = line.config != nullptr ? line.config : kDefaultConfig;
  if (!ReadConfiguration(run)) return 1;
  run.console.Write("\nWriting routing...");
  run.startTime = run.clock();
  WriteDialect(run);
  WriteUnroutedList(run);
  if (!FinishSplice(run)) return 1;
  if (!run.dryRun) {
    run.console.Print("\nDone! Total of %d links and %d items.",
                      static_cast<int>(run.links.count()),
                      static_cast<int>(run.routes.count()));
    return 0;
  }
  // Ends its line: what the standard output shows comes after it.
  run.console.Print("\nDry run: nothing written. Total of %d links and %d items.\n",
                    static_cast<int>(run.links.count()),
                    static_cast<int>(run.routes.count()));
  if (run.explainAddress) {
    Explain(run);
    return 0;
  }
  return ShowChange(run) ? 0 : 1;
}

}  // namespace

int RunProgram(RunState& run, int argc, const char* const* argv) {
  try {
    return Run(run, argc, argv);
  } catch (const std::bad_alloc&) {
    // Nothing has replaced the destination: the run simply stops.
    run.console.Write(kMsgCannotAllocate);
    return 2;
  }
}

}  // namespace weave
