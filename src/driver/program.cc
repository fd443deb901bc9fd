/*
 * Takes one run from banner to exit status, with the steps sharing their results through RunState.
 * The configuration has to come first, because its WriteTo line opens the output file and copies
 * the destination's head into it. The writers run next, and FinishSplice then adds the tail and
 * replaces the destination.
 */
#include "driver/program.h"

#include <cstring>
#include <new>

#include "driver/config_reader.h"
#include "driver/splice.h"
#include "output/dialects/dialects.h"
#include "output/writer_frame.h"
#include "run/messages.h"
#include "run/run_state.h"

namespace weave {

namespace {

constexpr const char* kDefaultConfig = "weavegen.cfg";
constexpr const char* kMakersNotice =
    "Routing generator for FidoNet nodes. Free software, without warranty.";

bool IsHelpRequest(const char* argument) {
  return std::strcmp(argument, "?") == 0 || std::strcmp(argument, "-?") == 0 ||
         std::strcmp(argument, "/?") == 0;
}

int Run(RunState& run, int argc, const char* const* argv) {
  run.console.Print("Nodeweave generator v.1.28b(%s) 10-Oct-1997\n%s\n",
                    run.deliverable.platformTag, kMakersNotice);
  // Looks at the first argument alone, and answers before storage is reserved or the configuration
  // read.
  if (argc > 1 && IsHelpRequest(argv[1])) {
    run.console.Write("\nUsage: Route [config]\n");
    return 0;
  }
  run.currentAddress = NodeAddress{};
  if (!run.AllocateStorage()) {
    run.console.Write(kMsgCannotAllocate);
    return 2;
  }
  run.configPath = argc > 1 ? argv[1] : kDefaultConfig;
  // A failure must stop the run here: FinishSplice reads through the destination reader, which an
  // abandoned WriteTo has already reset.
  if (!ReadConfiguration(run)) return 1;
  run.console.Write("\nWriting routing...");
  run.startTime = run.clock();
  WriteDialect(run);
  WriteUnroutedList(run);
  if (!FinishSplice(run)) return 1;
  run.console.Print("\nDone! Total of %d links and %d items.",
                    static_cast<int>(run.links.count()),
                    static_cast<int>(run.routes.count()));
  return 0;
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
