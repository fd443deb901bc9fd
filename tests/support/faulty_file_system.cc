/*
 * Passes file operations on to a wrapped file system, but first hands each recorded one to
 * Attempt, which logs it and decides whether it fails. The open methods wrap the files they
 * return, so later reads, writes and closes come back to the same Attempt and share one numbering
 * across all files of a run. The wrapped files refer back to the FaultyFileSystem that made them,
 * so it must outlive them.
 */
#include "support/faulty_file_system.h"

namespace weave::test {

namespace {

class FaultyInput : public InputFile {
 public:
  FaultyInput(FaultyFileSystem& files, std::unique_ptr<InputFile> file, std::string path)
      : files_(files), file_(std::move(file)), path_(std::move(path)) {}

  long Read(char* buffer, std::size_t size) override {
    // The call is refused before the real file is touched, so its position does not move.
    if (files_.Attempt(FileOp::kRead, path_)) return -1;
    return file_->Read(buffer, size);
  }
  bool Rewind() override {
    return !files_.Attempt(FileOp::kRewind, path_) && file_->Rewind();
  }

 private:
  FaultyFileSystem& files_;
  std::unique_ptr<InputFile> file_;
  std::string path_;
};

class FaultyOutput : public OutputFile {
 public:
  FaultyOutput(FaultyFileSystem& files, std::unique_ptr<OutputFile> file, std::string path)
      : files_(files), file_(std::move(file)), path_(std::move(path)) {}

  bool Write(const char* data, std::size_t size) override {
    if (files_.Attempt(FileOp::kWrite, path_)) {
      // A disk that fills up takes part of the data before it refuses.
      file_->Write(data, size / 2);
      return false;
    }
    return file_->Write(data, size);
  }
  // On a chosen failure the real Sync is not called.
  bool Sync() override { return !files_.Attempt(FileOp::kFlush, path_) && file_->Sync(); }
  bool Close() override {
    // Asked before the real close, so that the operation is recorded in any case; the result is
    // held back until the handle is released.
    bool fail = files_.Attempt(FileOp::kClose, path_);
    // Even a close that reports an error has let go of the handle.
    bool closed = file_->Close();
    return !fail && closed;
  }

 private:
  FaultyFileSystem& files_;
  std::unique_ptr<OutputFile> file_;
  std::string path_;
};

}  // namespace

// The names are found by position, so they must stand in the order of the FileOp values. A new
// kind needs its name at the same place here.
const char* FileOpName(FileOp op) {
  static constexpr const char* kNames[] = {"open",  "read",  "rewind", "write",
                                           "flush", "close", "rename", "list"};
  return kNames[static_cast<int>(op)];
}

bool FaultyFileSystem::Attempt(FileOp op, const std::string& path) {
  // The number is the length of the log before this entry, so it counts from 0: FailAt(2) hits the
  // third operation. Failed attempts are logged and counted too. With both settings at -1 nothing
  // fails, since neither an index nor a kind is negative.
  long index = static_cast<long>(operations_.size());
  operations_.push_back({op, path, console_ ? console_->captured().size() : 0});
  return index == failAt_ || static_cast<int>(op) == failEvery_;
}

std::unique_ptr<InputFile> FaultyFileSystem::OpenRead(const std::string& path) {
  if (Attempt(FileOp::kOpen, path)) return nullptr;
  std::unique_ptr<InputFile> file = inner_.OpenRead(path);
  // A file that really cannot be opened gives null as well, and its attempt stays in the log.
  if (!file) return file;
  return std::make_unique<FaultyInput>(*this, std::move(file), path);
}

std::unique_ptr<InputFile> FaultyFileSystem::OpenBytes(const std::string& path) {
  if (Attempt(FileOp::kOpen, path)) return nullptr;
  std::unique_ptr<InputFile> file = inner_.OpenBytes(path);
  if (!file) return file;
  return std::make_unique<FaultyInput>(*this, std::move(file), path);
}

bool FaultyFileSystem::Readable(const std::string& path) {
  return !Attempt(FileOp::kOpen, path) && inner_.Readable(path);
}

std::unique_ptr<OutputFile> FaultyFileSystem::OpenHeld(const std::string& path) {
  // A refused open never reaches the real file system, so nothing is created or changed on disk.
  if (Attempt(FileOp::kOpen, path)) return nullptr;
  std::unique_ptr<OutputFile> file = inner_.OpenHeld(path);
  if (!file) return file;
  return std::make_unique<FaultyOutput>(*this, std::move(file), path);
}

bool FaultyFileSystem::Replace(const std::string& from, const std::string& to) {
  // Logged under the source path only.
  return !Attempt(FileOp::kRename, from) && inner_.Replace(from, to);
}

bool FaultyFileSystem::ListMatching(const std::string& directory,
                                    const std::string& pattern,
                                    std::vector<std::string>& names) {
  if (Attempt(FileOp::kList, directory + pattern)) {
    // Names left from an earlier call are dropped, so a failed listing cannot pass for a result.
    names.clear();
    return false;
  }
  return inner_.ListMatching(directory, pattern, names);
}

}  // namespace weave::test
