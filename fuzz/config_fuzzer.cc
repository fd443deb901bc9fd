// A whole configuration file through the reader and the rest of the run,
// with fixed route, trust, nodelist and destination files held in memory.
// Afterwards the destination is either as it was or correctly spliced, and
// no other file has changed; a second run on the same files does exactly
// the same, so no state outlives its RunState.
#include <cstdint>
#include <map>
#include <string>

#include "driver/program.h"
#include "driver/splice.h"
#include "fuzz_support.h"
#include "run/run_state.h"

namespace {

const std::map<std::string, std::string>& Fixtures() {
  static const std::map<std::string, std::string> files = {
      {"dest", "head\nBEGIN old\nold\nEND old\ntail\n"},
      {"other", "a\n;BEGIN\n;END\n"},
      {"routes", "2:450/1 2:450/20 451/* 3:*/*\n> 2:450/10 2:450/30 2:452/*\n"
                 "2:450/2 World ; default\n"},
      {"trust", "2:453/* 2:450/1 2:450/2\n2:454/7 2:450/99\n"},
      {"nodelist.7", "Zone,2,Z\nHost,450,H\n,1,a\nHub,100,b\n,101,c\nPvt,102,d\n"
                     "Region,24,R\n,5,e\nHub,10,me\n,11,f\n"},
      {"nodelist.12", "Host,450,H\nHold,3,x\nDown,4,y\n"},
  };
  return files;
}

struct Outcome {
  int status;
  std::string console, destPath, begin, end;
  std::map<std::string, std::string> files;
  bool operator==(const Outcome&) const = default;
};

Outcome Run(const std::map<std::string, std::string>& files) {
  using namespace weave;
  fuzz::MemoryFileSystem memory;
  memory.files = files;
  RunState run;
  run.console.Capture();
  run.files = &memory;
  run.clock = [] { return std::time_t{0}; };
  const char* argv[] = {"weave32"};
  int status = RunProgram(run, 1, argv);
  return {status, run.console.captured(), run.splice.destPath, run.beginMarker,
          run.endMarker, memory.files};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace weave;
  std::map<std::string, std::string> before = Fixtures();
  before["weavegen.cfg"] = std::string(reinterpret_cast<const char*>(data), size);
  const Outcome outcome = Run(before);
  if (!(Run(before) == outcome)) fuzz::Fail("a second run came out differently");

  const int status = outcome.status;
  bool done = outcome.console.find("\nDone! Total of ") != std::string::npos;
  if (done != (status == 0)) fuzz::Fail("totals printed on failure or missing");
  if (status != 0 && status != 1) fuzz::Fail("unexpected exit status");
  const std::map<std::string, std::string>& after = outcome.files;
  if (status == 0 && after.count(kTempFileName) != 0) {
    fuzz::Fail("output file left after success");
  }
  for (const auto& [name, content] : before) {
    auto now = after.find(name);
    if (now == after.end()) fuzz::Fail("a file was lost");
    if (status == 0 && name == outcome.destPath) {
      if (!fuzz::IsCorrectSplice(content, now->second, outcome.begin, outcome.end)) {
        fuzz::Fail("destination spliced wrongly");
      }
    } else if (now->second != content) {
      fuzz::Fail("a file changed that was not the destination");
    }
  }
  for (const auto& [name, content] : after) {
    if (before.count(name) == 0 && name != kTempFileName) fuzz::Fail("a file appeared");
  }
  return 0;
}
