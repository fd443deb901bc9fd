// One whole run in-process on real files in a scratch directory: the
// configuration, a route file, a trust file, a nodelist and the destination
// are the five parts of the input, separated by lines "%%". A dry run and
// an explanation before it change no file and end as it ends. Afterwards
// the destination is either as it was or correctly spliced, and no other
// file has changed.
#include <dirent.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "driver/program.h"
#include "driver/splice.h"
#include "fuzz_support.h"
#include "run/run_state.h"

namespace {

// Made on the first call and kept for the whole process, so all inputs share one directory.
// mkdtemp fills in the X's in place, which is why the pattern is a modifiable string.
const std::string& ScratchDirectory() {
  static const std::string path = [] {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/weave-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) weave::fuzz::Fail("no scratch directory");
    return pattern;
  }();
  return path;
}

// Takes a snapshot of names and bytes, which lets two states of the directory be compared after
// the files themselves have changed.
std::map<std::string, std::string> ReadAll(const std::string& directory) {
  std::map<std::string, std::string> files;
  DIR* handle = opendir(directory.c_str());
  if (handle == nullptr) weave::fuzz::Fail("scratch directory gone");
  while (struct dirent* entry = readdir(handle)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    std::ifstream in(directory + "/" + name, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    files[name] = content.str();
  }
  closedir(handle);
  return files;
}

void Clear(const std::string& directory) {
  // The listing is complete before the first unlink, so no entry is removed while readdir is still
  // walking the directory.
  for (const auto& [name, content] : ReadAll(directory)) {
    unlink((directory + "/" + name).c_str());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace weave;
  const std::string& directory = ScratchDirectory();
  Clear(directory);
  static const char* const kNames[] = {"weavegen.cfg", "routes", "trust",
                                       "nodelist.3", "dest"};
  std::vector<std::string> parts =
      fuzz::SplitParts(std::string_view(reinterpret_cast<const char*>(data), size), 5);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::ofstream out(directory + "/" + kNames[i], std::ios::binary);
    out << parts[i];
  }
  const std::map<std::string, std::string> before = ReadAll(directory);

  fuzz::ConfinedFileSystem files(directory);
  // A dry run and an explanation first: neither may change any file, and
  // each must end as the run itself does.
  int dryStatus[2];
  for (int k = 0; k < 2; ++k) {
    RunState run;
    run.console.Capture();
    run.files = &files;
    const char* dryRun[] = {"weave32", "--dry-run", "weavegen.cfg"};
    const char* explain[] = {"weave32", "--explain", "1", "weavegen.cfg"};
    dryStatus[k] = k == 0 ? RunProgram(run, 3, dryRun) : RunProgram(run, 4, explain);
    if (ReadAll(directory) != before) fuzz::Fail("a dry run changed a file");
    bool said = run.console.captured().find("\nDry run: nothing written. ") != std::string::npos;
    if (said != (dryStatus[k] == 0)) fuzz::Fail("dry run's last line printed on failure or missing");
  }
  int status;
  std::string destPath, begin, end;
  {
    RunState run;
    run.console.Capture();
    run.files = &files;
    const char* argv[] = {"weave32", "weavegen.cfg"};
    status = RunProgram(run, 2, argv);
    destPath = run.splice.destPath;
    begin = run.beginMarker;
    end = run.endMarker;
    bool done = run.console.captured().find("\nDone! Total of ") != std::string::npos;
    if (done != (status == 0)) fuzz::Fail("totals printed on failure or missing");
  }
  if (status != 0 && status != 1) fuzz::Fail("unexpected exit status");
  if (dryStatus[0] != status || dryStatus[1] != status) {
    fuzz::Fail("a dry run ended otherwise than the run");
  }
  const std::map<std::string, std::string> after = ReadAll(directory);
  if (status == 0 && after.count(kTempFileName) != 0) {
    fuzz::Fail("output file left after success");
  }
  for (const auto& [name, content] : before) {
    auto now = after.find(name);
    if (now == after.end()) fuzz::Fail("a file was lost");
    if (status == 0 && name == destPath) {
      if (!fuzz::IsCorrectSplice(content, now->second, begin, end)) {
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
