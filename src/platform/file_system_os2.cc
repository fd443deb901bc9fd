// The file layer on OS/2, on the system's own calls (os2_calls.h). Text
// files read as DOS and Win32 text mode reads them: CRLF arrives as LF, a
// Ctrl-Z ends the file. What the program writes itself ends its lines with
// CRLF (TextLineEnd); the destination's own lines are copied as bytes.
// Paths may hold a drive and either separator; file names and wildcards
// are the file system's own, letter case kept and ignored. DosMove
// replaces no file, so the destination is replaced in the three steps of
// DOS (replace_steps.h), and a run cut off between them is mended by the
// next one.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/ascii.h"
#include "platform/device_names.h"
#include "platform/drive_paths.h"
#include "platform/file_system.h"
#include "platform/os2_calls.h"
#include "platform/replace_steps.h"
#include "platform/text_mode.h"

namespace weave {
namespace {

// The devices of every OS/2 system; others are told by their handle.
bool IsOs2DeviceName(const std::string& path) {
  return IsDeviceName(path, {"kbd$", "mouse$", "screen$", "pointer$"});
}

// `path` with the system's separator: OS/2 takes either, but its own is
// the one every file system and emulation of it knows.
std::string SystemPath(const std::string& path) {
  std::string name = path;
  std::replace(name.begin(), name.end(), '/', '\\');
  return name;
}

// The kind of what `path` names on a disk; false when it names nothing.
bool PathKind(const std::string& path, int& kind) {
  return weave_os2_path_kind(SystemPath(path).c_str(), &kind) == 0;
}

bool IsRegularFile(const std::string& path) {
  int kind = kOs2Directory;
  return !IsOs2DeviceName(path) && PathKind(path, kind) && kind == kOs2File;
}

bool IsFileHandle(unsigned long handle) {
  int kind = kOs2Device;
  return weave_os2_handle_kind(handle, &kind) == 0 && kind == kOs2File;
}

// Reads all it asks for unless the file ends; -1 on a read error.
long ReadHandle(unsigned long handle, char* buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    unsigned long got = 0;
    if (weave_os2_read(handle, buffer + done, size - done, &got) != 0) return -1;
    if (got == 0) break;
    done += got;
  }
  return static_cast<long>(done);
}

class Os2InputFile : public InputFile {
 public:
  Os2InputFile(unsigned long handle, bool text, std::size_t size)
      : handle_(handle), text_(text), size_(size) {}
  ~Os2InputFile() override { weave_os2_close(handle_); }

  long Read(char* buffer, std::size_t size) override {
    if (!text_) return ReadHandle(handle_, buffer, size);
    return textReader_.Read(buffer, size, [this](char* data, std::size_t n) {
      return ReadHandle(handle_, data, n);
    });
  }

  bool Rewind() override {
    textReader_.Restart();
    return weave_os2_seek(handle_, 0) == 0;
  }

  // A text file gives fewer bytes than its size: only a hint.
  std::size_t SizeHint() const override { return size_; }

 private:
  unsigned long handle_;
  bool text_;
  std::size_t size_;
  TextModeReader textReader_;
};

// Opened denying others all access: no other run can open the file while
// this one writes it. DosMove renames no file that is open, so the hold
// ends when the writing does, just before the replace.
class Os2OutputFile : public OutputFile {
 public:
  explicit Os2OutputFile(unsigned long handle) : handle_(handle), open_(true) {}
  ~Os2OutputFile() override {
    if (open_) weave_os2_close(handle_);
  }

  bool Write(const char* data, std::size_t size) override {
    while (size > 0) {
      unsigned long done = 0;
      // A full disk writes fewer bytes, or none, without an error.
      if (weave_os2_write(handle_, data, size, &done) != 0 || done == 0) return false;
      data += done;
      size -= done;
    }
    return true;
  }

  // DosResetBuffer: the file's buffers go to the disk.
  bool Sync() override { return weave_os2_flush(handle_) == 0; }

  bool Close() override {
    open_ = false;
    return weave_os2_close(handle_) == 0;
  }

 private:
  unsigned long handle_;
  bool open_;
};

class Os2Steps : public RenameSteps {
 public:
  bool Exists(const std::string& path) override { return IsRegularFile(path); }
  bool Rename(const std::string& from, const std::string& to) override {
    return weave_os2_move(SystemPath(from).c_str(), SystemPath(to).c_str()) == 0;
  }
  bool Remove(const std::string& path) override {
    return weave_os2_delete(SystemPath(path).c_str()) == 0;
  }
};

// The fully qualified name of `path` as the system forms it: the drive and
// directory it is taken from, "." and ".." gone, one separator, letter case
// folded (the file systems of OS/2 ignore it). Empty when the current
// directory cannot be known.
std::string FullName(const std::string& path) {
  std::string name = SystemPath(path);
  int drive = 0;
  if (name.size() >= 2 && name[1] == ':') {
    drive = FoldCase(name[0]) - 'a' + 1;
    name.erase(0, 2);
  }
  // "C:\FIDO": the directory a relative name starts from; of an absolute
  // one only the drive counts.
  char current[300];
  if (weave_os2_current_directory(drive, current, sizeof current) != 0) return "";
  const std::string full = !name.empty() && name[0] == '\\' ? std::string(current, 2) + name
                                                             : std::string(current) + "\\" + name;
  std::vector<std::string> parts;
  std::string part;
  for (std::size_t i = 2; i <= full.size(); ++i) {
    if (i < full.size() && full[i] != '\\') {
      part += FoldCase(full[i]);
      continue;
    }
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    part.clear();
  }
  std::string result(1, FoldCase(full[0]));
  result += ':';
  for (const std::string& each : parts) result += "\\" + each;
  return result;
}

// `path` with its file's name as the directory holds it; `path` itself
// when there is no such file.
std::string StoredName(const std::string& path) {
  if (path.find_first_of("*?") != std::string::npos) return path;
  unsigned long search = 0;
  char name[300];
  if (weave_os2_find_first(SystemPath(path).c_str(), &search, name, sizeof name) != 0) {
    return path;
  }
  weave_os2_find_close(search);
  return DriveDirectoryPart(path) + name;
}

class Os2FileSystem : public FileSystem {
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
    Os2Steps steps;
    return IsOs2DeviceName(path) ? std::string() : FindOldCopy(steps, path);
  }

  bool RestoreCutOffReplace(const std::string& path) override {
    Os2Steps steps;
    return !IsOs2DeviceName(path) && RestoreFromOld(steps, path);
  }

  std::unique_ptr<OutputFile> OpenHeld(const std::string& path) override {
    if (IsOs2DeviceName(path)) return nullptr;
    unsigned long handle = 0;
    if (weave_os2_open_held(SystemPath(path).c_str(), &handle) != 0) return nullptr;
    auto file = std::make_unique<Os2OutputFile>(handle);
    // Only emptied once it is ours.
    if (!IsFileHandle(handle) || weave_os2_set_size(handle, 0) != 0) return nullptr;
    return file;
  }

  // A file that is there is opened for writing with every sharing allowed,
  // which fails while another run holds it; nothing is written. One that
  // is not there would be made.
  bool CouldHold(const std::string& path) override {
    if (IsOs2DeviceName(path)) return false;
    int kind = kOs2File;
    if (!PathKind(path, kind)) return true;
    if (kind != kOs2File) return false;
    unsigned long handle = 0;
    if (weave_os2_open_shared(SystemPath(path).c_str(), &handle) != 0) return false;
    const bool file = IsFileHandle(handle);
    weave_os2_close(handle);
    return file;
  }

  // OS/2 names one file by one full name, letter case aside.
  bool SameFile(const std::string& a, const std::string& b) override {
    if (!IsRegularFile(a) || !IsRegularFile(b)) return false;
    const std::string nameA = FullName(a);
    return !nameA.empty() && nameA == FullName(b);
  }

  bool Remove(const std::string& path) override {
    return !IsOs2DeviceName(path) && weave_os2_delete(SystemPath(path).c_str()) == 0;
  }

  // The new file takes the old one's name as the file system keeps it,
  // letter case and all, whatever case the configuration names it in.
  bool Replace(const std::string& from, const std::string& to) override {
    Os2Steps steps;
    return ReplaceThroughOld(steps, from, StoredName(to));
  }

  // An OS/2 file has attributes, not permissions: the new file is a plain
  // one.
  void CopyPermissions(const std::string&, const std::string&) override {}

  bool ListMatching(const std::string& directory, const std::string& pattern,
                    std::vector<std::string>& names) override {
    names.clear();
    const std::string query = SystemPath(directory + pattern);
    unsigned long search = 0;
    char name[300];
    if (weave_os2_find_first(query.c_str(), &search, name, sizeof name) != 0) {
      // Nothing matched is an empty listing; a directory that is not there
      // is a listing that failed.
      return DirectoryExists(directory);
    }
    do {
      if (!IsOs2DeviceName(name)) names.emplace_back(name);
    } while (weave_os2_find_next(search, name, sizeof name) == 0);
    weave_os2_find_close(search);
    std::sort(names.begin(), names.end());
    return true;
  }

 private:
  std::unique_ptr<InputFile> Open(const std::string& path, bool text) {
    // Only a file on a disk is read: a device (CON, a port, a pipe) could
    // hold the run forever or feed it without end. The common ones are
    // known by name and never opened; any other is told by its handle
    // before a read.
    if (!IsRegularFile(path)) return nullptr;
    unsigned long handle = 0;
    if (weave_os2_open_read(SystemPath(path).c_str(), &handle) != 0) return nullptr;
    unsigned long size = 0;
    if (!IsFileHandle(handle) || weave_os2_handle_size(handle, &size) != 0) {
      weave_os2_close(handle);
      return nullptr;
    }
    return std::make_unique<Os2InputFile>(handle, text, size);
  }

  static bool DirectoryExists(const std::string& directory) {
    if (directory.empty()) return true;
    std::string name = directory;
    // "C:\" and "\" are roots; any other directory is named without its
    // trailing separator.
    if (name.size() > 1 && IsSeparator(name.back()) && name[name.size() - 2] != ':') {
      name.pop_back();
    }
    int kind = kOs2File;
    return PathKind(name, kind) && kind == kOs2Directory;
  }
};

}  // namespace

FileSystem& HostFileSystem() {
  static Os2FileSystem files;
  return files;
}

std::string DirectoryPart(const std::string& path) { return DriveDirectoryPart(path); }

std::string_view TextLineEnd() { return "\r\n"; }

void WriteStandardError(std::string_view text) {
  // Through the C library's stream, whose text mode ends the console's
  // lines with CRLF; written out at once, also into a redirected log.
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace weave
