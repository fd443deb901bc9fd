// The file layer on Win32. Text files read as the C runtime's text mode
// reads them: CRLF arrives as LF, a Ctrl-Z ends the file. What the program
// writes itself ends its lines with CRLF (TextLineEnd); the destination's
// own lines are copied as bytes. Paths may hold a drive and either
// separator.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/drive_paths.h"
#include "platform/file_system.h"
#include "platform/text_mode.h"

namespace weave {
namespace {

// Reads all it asks for unless the file ends; -1 on a read error.
long ReadHandle(HANDLE handle, char* buffer, std::size_t size) {
  DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
  DWORD got = 0;
  if (!ReadFile(handle, buffer, want, &got, nullptr)) {
    // A pipe whose writer has gone is at its end, not broken.
    return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
  }
  return static_cast<long>(got);
}

class Win32InputFile : public InputFile {
 public:
  Win32InputFile(HANDLE handle, bool text) : handle_(handle), text_(text) {}
  ~Win32InputFile() override { CloseHandle(handle_); }

  long Read(char* buffer, std::size_t size) override {
    if (!text_) return ReadHandle(handle_, buffer, size);
    return textReader_.Read(buffer, size, [this](char* data, std::size_t n) {
      return ReadHandle(handle_, data, n);
    });
  }

  bool Rewind() override {
    textReader_.Restart();
    LARGE_INTEGER zero{};
    return SetFilePointerEx(handle_, zero, nullptr, FILE_BEGIN) != 0;
  }

 private:
  HANDLE handle_;
  bool text_;
  TextModeReader textReader_;
};

// One handle writes and holds: it shares nothing but deletion, so no other
// run can open the file while this one has it, and MoveFileEx can still
// rename it into the destination's place before the handle is closed.
class Win32OutputFile : public OutputFile {
 public:
  explicit Win32OutputFile(HANDLE handle) : handle_(handle) {}
  ~Win32OutputFile() override { CloseHandle(handle_); }

  bool Write(const char* data, std::size_t size) override {
    while (size > 0) {
      DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
      DWORD done = 0;
      if (!WriteFile(handle_, data, want, &done, nullptr) || done == 0) return false;
      data += done;
      size -= done;
    }
    return true;
  }

  bool Sync() override { return FlushFileBuffers(handle_) != 0; }

  // The writing ends here; the handle, which is the hold, stays open until
  // the file has taken the destination's place.
  bool Close() override { return true; }

 private:
  HANDLE handle_;
};

HANDLE OpenExisting(const std::string& path, DWORD access, DWORD flags) {
  return CreateFileA(path.c_str(), access,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, flags, nullptr);
}

class Win32FileSystem : public FileSystem {
 public:
  std::unique_ptr<InputFile> OpenRead(const std::string& path) override {
    return Open(path, true);
  }

  std::unique_ptr<InputFile> OpenBytes(const std::string& path) override {
    return Open(path, false);
  }

  std::unique_ptr<OutputFile> OpenHeld(const std::string& path) override {
    // Opened without write sharing: when another run holds the file this
    // fails before anything of it is touched. Only then is it emptied.
    HANDLE handle = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE,
                                nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    auto file = std::make_unique<Win32OutputFile>(handle);
    if (GetFileType(handle) != FILE_TYPE_DISK || !SetEndOfFile(handle)) return nullptr;
    return file;
  }

  bool CouldHold(const std::string& path) override {
    // A file that is not there would be made. One that is there is opened
    // for writing with every sharing allowed, as no run that holds it
    // allows: that fails while another run holds it. Nothing is written.
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) return true;
    HANDLE handle = CreateFileA(path.c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    const bool disk = GetFileType(handle) == FILE_TYPE_DISK;
    CloseHandle(handle);
    return disk;
  }

  // The system follows the links when the file is opened, and names the
  // file it reached.
  std::string FollowLinks(const std::string& path) override {
    HANDLE handle = OpenExisting(path, FILE_READ_ATTRIBUTES, FILE_ATTRIBUTE_NORMAL);
    if (handle == INVALID_HANDLE_VALUE) return path;
    std::string name(MAX_PATH, '\0');
    DWORD length = GetFinalPathNameByHandleA(handle, name.data(),
                                             static_cast<DWORD>(name.size()), 0);
    if (length >= name.size()) {
      name.resize(length);
      length = GetFinalPathNameByHandleA(handle, name.data(),
                                         static_cast<DWORD>(name.size()), 0);
    }
    CloseHandle(handle);
    if (length == 0 || length >= name.size()) return path;
    name.resize(length);
    return name;
  }

  bool SameFile(const std::string& a, const std::string& b) override {
    BY_HANDLE_FILE_INFORMATION ia, ib;
    return Identify(a, ia) && Identify(b, ib) &&
           ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
           ia.nFileIndexHigh == ib.nFileIndexHigh &&
           ia.nFileIndexLow == ib.nFileIndexLow;
  }

  bool Remove(const std::string& path) override {
    return DeleteFileA(path.c_str()) != 0;
  }

  bool Replace(const std::string& from, const std::string& to) override {
    return MoveFileExA(from.c_str(), to.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  }

  // The new file takes the access rules of the directory it was made in,
  // as any file created there does.
  void CopyPermissions(const std::string&, const std::string&) override {}

  bool ListMatching(const std::string& directory, const std::string& pattern,
                    std::vector<std::string>& names) override {
    names.clear();
    std::string query = directory + pattern;
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA(query.c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) {
      // Nothing matched is an empty listing; anything else (no such
      // directory, no access) is a listing that failed.
      return GetLastError() == ERROR_FILE_NOT_FOUND;
    }
    do {
      if ((entry.dwFileAttributes &
           (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0) {
        names.emplace_back(entry.cFileName);
      }
    } while (FindNextFileA(find, &entry));
    bool complete = GetLastError() == ERROR_NO_MORE_FILES;
    FindClose(find);
    std::sort(names.begin(), names.end());
    return complete;
  }

 private:
  std::unique_ptr<InputFile> Open(const std::string& path, bool text) {
    // Without backup semantics a directory cannot be opened at all. Only a
    // file on a disk is read: a pipe or a device (NUL, CON, a port) could
    // hold the run forever or feed it without end.
    HANDLE handle = OpenExisting(path, GENERIC_READ, FILE_ATTRIBUTE_NORMAL);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    if (GetFileType(handle) != FILE_TYPE_DISK) {
      CloseHandle(handle);
      return nullptr;
    }
    return std::make_unique<Win32InputFile>(handle, text);
  }

  bool Identify(const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
    HANDLE handle = OpenExisting(path, FILE_READ_ATTRIBUTES, FILE_FLAG_BACKUP_SEMANTICS);
    if (handle == INVALID_HANDLE_VALUE) return false;
    bool known = GetFileInformationByHandle(handle, &info) != 0;
    CloseHandle(handle);
    return known;
  }
};

}  // namespace

FileSystem& HostFileSystem() {
  static Win32FileSystem files;
  return files;
}

std::string DirectoryPart(const std::string& path) { return DriveDirectoryPart(path); }

std::string_view TextLineEnd() { return "\r\n"; }

void WriteStandardError(std::string_view text) {
  // Through the C runtime, whose text mode ends the console's lines with
  // CRLF.
  std::fwrite(text.data(), 1, text.size(), stderr);
  // Some C runtimes buffer stderr when it is not a terminal; progress
  // must show when it happens, also in a batch job's log.
  std::fflush(stderr);
}

}  // namespace weave
