// The file layer on DOS (DJGPP). Text files read as DOS text mode reads
// them: CRLF arrives as LF, a Ctrl-Z ends the file. What the program writes
// itself ends its lines with CRLF (TextLineEnd); the destination's own lines
// are copied as bytes. Paths may hold a drive and either separator; file
// names and wildcards are the system's own, letter case ignored. DOS cannot
// rename over an existing file, so the destination is replaced in three
// steps (replace_steps.h), and a run cut off between them is mended by the
// next one.
#include <crt0.h>
#include <dir.h>
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/device_names.h"
#include "platform/drive_paths.h"
#include "platform/file_system.h"
#include "platform/text_mode.h"
#include "platform/replace_steps.h"

// Arguments reach main() as they were typed: DOS programs expand no
// wildcards of their own, and a nodelist pattern is the program's to match.
extern "C" char** __crt0_glob_function(char*) { return nullptr; }

namespace weave {
namespace {

// The bit of a handle's device information that marks a device.
constexpr short kIsDevice = 0x80;

// A device that a driver adds under another name is told by its handle.
bool IsDeviceHandle(int fd) {
  short info = _get_dev_info(fd);
  return info == -1 || (info & kIsDevice) != 0;
}

// Reads all it asks for unless the file ends; -1 on a read error.
long ReadHandle(int fd, char* buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = read(fd, buffer + done, size - done);
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<long>(done);
}

class DosInputFile : public InputFile {
 public:
  DosInputFile(int fd, bool text, std::size_t size) : fd_(fd), text_(text), size_(size) {}
  ~DosInputFile() override { close(fd_); }

  long Read(char* buffer, std::size_t size) override {
    if (!text_) return ReadHandle(fd_, buffer, size);
    return textReader_.Read(buffer, size, [this](char* data, std::size_t n) {
      return ReadHandle(fd_, data, n);
    });
  }

  bool Rewind() override {
    textReader_.Restart();
    return lseek(fd_, 0, SEEK_SET) == 0;
  }

  // A text file gives fewer bytes than its size: only a hint.
  std::size_t SizeHint() const override { return size_; }

 private:
  int fd_;
  bool text_;
  std::size_t size_;
  TextModeReader textReader_;
};

// Opened denying others all access: where the system shares files (SHARE,
// a DOS box of Windows or OS/2) no other run can open the file while this
// one writes it. DOS renames no file that is open, so the hold ends when
// the writing does, just before the replace.
class DosOutputFile : public OutputFile {
 public:
  explicit DosOutputFile(int fd) : fd_(fd) {}
  ~DosOutputFile() override {
    if (fd_ >= 0) close(fd_);
  }

  bool Write(const char* data, std::size_t size) override {
    while (size > 0) {
      ssize_t n = write(fd_, data, size);
      // A full disk writes fewer bytes, or none, without an error.
      if (n <= 0) return false;
      data += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }

  bool Sync() override { return fsync(fd_) == 0; }

  bool Close() override {
    int fd = fd_;
    fd_ = -1;
    return close(fd) == 0;
  }

 private:
  int fd_;
};

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return !IsDeviceName(path) && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

class DosSteps : public RenameSteps {
 public:
  bool Exists(const std::string& path) override { return IsRegularFile(path); }
  bool Rename(const std::string& from, const std::string& to) override {
    // The system's own rename, which never deletes a file in the way.
    return _rename(from.c_str(), to.c_str()) == 0;
  }
  bool Remove(const std::string& path) override { return unlink(path.c_str()) == 0; }
};

class DosFileSystem : public FileSystem {
 public:
  std::unique_ptr<InputFile> OpenRead(const std::string& path) override {
    return Open(path, true);
  }

  std::unique_ptr<InputFile> OpenBytes(const std::string& path) override {
    return Open(path, false);
  }

  // When the destination is missing and NW$WEAVE.OLD stands beside it, an
  // earlier run was cut off while it replaced the file.
  std::string FindCutOffReplace(const std::string& path) override {
    DosSteps steps;
    return IsDeviceName(path) ? std::string() : FindOldCopy(steps, path);
  }

  bool RestoreCutOffReplace(const std::string& path) override {
    DosSteps steps;
    return !IsDeviceName(path) && RestoreFromOld(steps, path);
  }

  std::unique_ptr<OutputFile> OpenHeld(const std::string& path) override {
    if (IsDeviceName(path)) return nullptr;
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_BINARY | SH_DENYRW, S_IRUSR | S_IWUSR);
    if (fd < 0) return nullptr;
    auto file = std::make_unique<DosOutputFile>(fd);
    // Only emptied once it is ours.
    if (IsDeviceHandle(fd) || ftruncate(fd, 0) != 0) return nullptr;
    return file;
  }

  // A file that is there is opened for writing with every sharing allowed,
  // which fails while another run holds it (where the system keeps holds,
  // as SHARE and Windows do); nothing is written. One that is not there
  // would be made.
  bool CouldHold(const std::string& path) override {
    if (IsDeviceName(path)) return false;
    if (access(path.c_str(), F_OK) != 0) return true;
    int fd = open(path.c_str(), O_WRONLY | O_BINARY | SH_DENYNO);
    if (fd < 0) return false;
    const bool file = !IsDeviceHandle(fd);
    close(fd);
    return file;
  }

  // DOS names one file by one full name, letter case aside.
  bool SameFile(const std::string& a, const std::string& b) override {
    char nameA[FILENAME_MAX], nameB[FILENAME_MAX];
    return IsRegularFile(b) && IsRegularFile(a) && _truename(a.c_str(), nameA) != nullptr &&
           _truename(b.c_str(), nameB) != nullptr &&
           std::string(nameA) == std::string(nameB);
  }

  bool Remove(const std::string& path) override {
    return !IsDeviceName(path) && unlink(path.c_str()) == 0;
  }

  bool Replace(const std::string& from, const std::string& to) override {
    DosSteps steps;
    return ReplaceThroughOld(steps, from, to);
  }

  // A DOS file has attributes, not permissions: the new file is a plain one.
  void CopyPermissions(const std::string&, const std::string&) override {}

  bool ListMatching(const std::string& directory, const std::string& pattern,
                    std::vector<std::string>& names) override {
    names.clear();
    std::string query = directory + pattern;
    struct ffblk entry;
    int found = findfirst(query.c_str(), &entry, FA_RDONLY | FA_HIDDEN | FA_SYSTEM | FA_ARCH);
    if (found != 0) {
      // Nothing matched is an empty listing; a directory that is not there
      // is a listing that failed.
      return DirectoryExists(directory);
    }
    for (; found == 0; found = findnext(&entry)) {
      // Some systems list a device whose name the pattern matches.
      if ((entry.ff_attrib & (FA_DIREC | FA_LABEL)) == 0 && !IsDeviceName(entry.ff_name)) {
        names.emplace_back(entry.ff_name);
      }
    }
    std::sort(names.begin(), names.end());
    return true;
  }

 private:
  std::unique_ptr<InputFile> Open(const std::string& path, bool text) {
    // Only a file on a disk is read: a device (CON, NUL, a port) could hold
    // the run forever or feed it without end. The common ones are known by
    // name and never opened; any other is told by its handle before a read.
    struct stat st;
    if (IsDeviceName(path) || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
      return nullptr;
    }
    int fd = open(path.c_str(), O_RDONLY | O_BINARY);
    if (fd < 0) return nullptr;
    if (IsDeviceHandle(fd)) {
      close(fd);
      return nullptr;
    }
    return std::make_unique<DosInputFile>(fd, text, static_cast<std::size_t>(st.st_size));
  }

  static bool DirectoryExists(const std::string& directory) {
    if (directory.empty()) return true;
    std::string name = directory;
    // "C:\" and "\" are roots; any other directory is named without its
    // trailing separator.
    if (name.size() > 1 && IsSeparator(name.back()) && name[name.size() - 2] != ':') {
      name.pop_back();
    }
    struct stat st;
    return stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }
};

}  // namespace

FileSystem& HostFileSystem() {
  static DosFileSystem files;
  return files;
}

std::string DirectoryPart(const std::string& path) { return DriveDirectoryPart(path); }

std::string_view TextLineEnd() { return "\r\n"; }

void WriteStandardError(std::string_view text) {
  // Straight to the handle, in text mode, which ends the console's lines
  // with CRLF as it puts the text into the transfer buffer: one DOS call
  // for the text. (The C library's stream, unbuffered, makes one DOS call
  // for each character, each costing a switch out of protected mode: a
  // flood of spinner marks or re-routing notices took seconds on a 386.)
  // DOS writes all of it, or fails, as on a full disk.
  if (!text.empty()) (void)write(STDERR_FILENO, text.data(), text.size());
}

}  // namespace weave
