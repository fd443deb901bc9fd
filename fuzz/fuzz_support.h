// Shared pieces of the fuzz targets: a file system held in memory, one that
// confines a real run to its scratch directory, and the check that a
// destination was spliced correctly.
#ifndef WEAVE_FUZZ_FUZZ_SUPPORT_H_
#define WEAVE_FUZZ_FUZZ_SUPPORT_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace weave::fuzz {

// Files as strings, by name. Opening a name that is not there fails; the
// output file is written into the map when it is committed.
class MemoryFileSystem : public FileSystem {
 public:
  std::map<std::string, std::string> files;

  std::unique_ptr<InputFile> OpenRead(const std::string& path) override;
  std::unique_ptr<OutputFile> OpenHeld(const std::string& path) override;
  bool SameFile(const std::string& a, const std::string& b) override;
  bool Remove(const std::string& path) override;
  bool Replace(const std::string& from, const std::string& to) override;
  void CopyPermissions(const std::string&, const std::string&) override {}
  bool ListMatching(const std::string& directory, const std::string& pattern,
                    std::vector<std::string>& names) override;
};

// The host file system restricted to plain names, which it finds in
// `root`: a path with a directory in it counts as a file that cannot be
// opened, so that fuzzed configurations never reach outside their scratch
// directory.
class ConfinedFileSystem : public FileSystem {
 public:
  explicit ConfinedFileSystem(std::string root) : root_(std::move(root)) {}

  std::unique_ptr<InputFile> OpenRead(const std::string& path) override;
  std::unique_ptr<OutputFile> OpenHeld(const std::string& path) override;
  bool CouldHold(const std::string& path) override;
  bool SameFile(const std::string& a, const std::string& b) override;
  bool Remove(const std::string& path) override;
  bool Replace(const std::string& from, const std::string& to) override;
  void CopyPermissions(const std::string& from, const std::string& to) override;
  bool ListMatching(const std::string& directory, const std::string& pattern,
                    std::vector<std::string>& names) override;

 private:
  std::string In(const std::string& name) const { return root_ + "/" + name; }

  FileSystem& host_ = HostFileSystem();
  std::string root_;
};

// Splits `data` at each occurrence of the line "%%\n" into at most `count`
// parts (the last takes the rest); missing parts are empty.
std::vector<std::string> SplitParts(std::string_view data, std::size_t count);

// True when `after` is `before` with the routing section between the
// markers replaced: the head through the first piece that begins with
// `begin`, any section, `end` and a newline, then everything after the
// first piece from there on that begins with `end`. Pieces are lines of at
// most 998 bytes, as the splice reads them.
bool IsCorrectSplice(const std::string& before, const std::string& after,
                     const std::string& begin, const std::string& end);

// Aborts with `what` on standard error, so that the fuzzer records the input.
[[noreturn]] void Fail(const char* what);

}  // namespace weave::fuzz

#endif  // WEAVE_FUZZ_FUZZ_SUPPORT_H_
