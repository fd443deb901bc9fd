// A seam in the file layer: wraps a FileSystem, records every file
// operation of a run in order, and makes chosen ones fail the way a real
// disk does (a failed write leaves half its bytes behind).
#ifndef WEAVE_TESTS_SUPPORT_FAULTY_FILE_SYSTEM_H_
#define WEAVE_TESTS_SUPPORT_FAULTY_FILE_SYSTEM_H_

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "run/console.h"

namespace weave::test {

enum class FileOp { kOpen, kRead, kRewind, kWrite, kFlush, kClose, kRename, kList };

const char* FileOpName(FileOp op);

struct FileOpRecord {
  FileOp op;
  std::string path;
  // How much the console held when the operation was tried.
  std::size_t consoleLength;
};

class FaultyFileSystem : public FileSystem {
 public:
  explicit FaultyFileSystem(FileSystem& inner = HostFileSystem()) : inner_(inner) {}

  // Makes operation number `index` (from 0, in the order of operations())
  // fail; -1 for none.
  void FailAt(long index) { failAt_ = index; }
  // Makes every operation of this kind fail.
  void FailEvery(FileOp op) { failEvery_ = static_cast<int>(op); }
  // Where the console length of each record is read; may be null.
  void WatchConsole(const Console* console) { console_ = console; }

  const std::vector<FileOpRecord>& operations() const { return operations_; }

  std::unique_ptr<InputFile> OpenRead(const std::string& path) override;
  std::unique_ptr<InputFile> OpenBytes(const std::string& path) override;
  // Recorded and made to fail as an open.
  bool Readable(const std::string& path) override;
  std::unique_ptr<OutputFile> OpenHeld(const std::string& path) override;
  std::string FollowLinks(const std::string& path) override {
    return inner_.FollowLinks(path);
  }
  bool SameFile(const std::string& a, const std::string& b) override {
    return inner_.SameFile(a, b);
  }
  bool Remove(const std::string& path) override { return inner_.Remove(path); }
  bool Replace(const std::string& from, const std::string& to) override;
  void CopyPermissions(const std::string& from, const std::string& to) override {
    inner_.CopyPermissions(from, to);
  }
  bool ListMatching(const std::string& directory, const std::string& pattern,
                    std::vector<std::string>& names) override;

  // Records one operation; true when it is to fail.
  bool Attempt(FileOp op, const std::string& path);

 private:
  FileSystem& inner_;
  long failAt_ = -1;
  int failEvery_ = -1;
  const Console* console_ = nullptr;
  std::vector<FileOpRecord> operations_;
};

}  // namespace weave::test

#endif  // WEAVE_TESTS_SUPPORT_FAULTY_FILE_SYSTEM_H_
