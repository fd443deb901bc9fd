// The file layer: every file operation of a run goes through FileSystem, so
// that a test can put a faulty one in its place and the platforms differ in
// one file each (file_system_posix.cc, file_system_win32.cc,
// file_system_dos.cc, file_system_os2.cc).
#ifndef WEAVE_PLATFORM_FILE_SYSTEM_H_
#define WEAVE_PLATFORM_FILE_SYSTEM_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace weave {

// A file open for reading. Opened as text, it reads as the platform's text
// mode does (on Win32 CRLF arrives as LF and a Ctrl-Z ends the file); opened
// for its bytes, it reads them as they are on disk.
class InputFile {
 public:
  virtual ~InputFile() = default;
  // Reads up to `size` bytes into `buffer`. Returns the number of bytes read,
  // 0 at the end of the file, or -1 on a read error (which is never the end).
  virtual long Read(char* buffer, std::size_t size) = 0;
  // Goes back to the start of the file. False when that fails.
  virtual bool Rewind() = 0;
  // The size the file had when it was opened, where the platform knows it
  // without asking again; 0 when it does not. Only a hint for sizing a
  // buffer: the reads may give fewer bytes (text mode) or more (a file
  // that grows).
  virtual std::size_t SizeHint() const { return 0; }
};

// A file open for writing, held exclusively by this run until the object is
// destroyed. It takes bytes as they are; the line ends of text are the
// writer's business (TextLineEnd).
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  // Writes all `size` bytes; false when any of them could not be written.
  virtual bool Write(const char* data, std::size_t size) = 0;
  // Forces what was written to the disk.
  virtual bool Sync() = 0;
  // Closes the handle that writes. The hold stays until destruction, so the
  // file can still be renamed safely. No Write or Sync may follow. (Where
  // one handle is both, it stays open and only the writing ends.)
  virtual bool Close() = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Opens an existing file for reading as text. Null when it cannot be
  // opened. Only a regular file (or a symbolic link to one) is opened: a
  // directory, a FIFO, a device or a socket counts as a file that cannot be
  // opened, found out without waiting on it and before anything is read.
  virtual std::unique_ptr<InputFile> OpenRead(const std::string& path) = 0;

  // True when OpenRead would open `path` now: what a reader asks of a file
  // whose content it holds already, without opening it again where the
  // platform can tell.
  virtual bool Readable(const std::string& path) { return OpenRead(path) != nullptr; }

  // As OpenRead, but the file reads byte for byte, whatever the platform's
  // text mode would make of it. Where text is bytes, this is OpenRead.
  // (Only the destination is read so.)
  virtual std::unique_ptr<InputFile> OpenBytes(const std::string& path) {
    return OpenRead(path);
  }

  // Where the destination is replaced in steps (DOS, OS/2: replace_steps.h),
  // a run cut off between the first two leaves `path` missing and its old
  // content in NW$WEAVE.OLD beside it: the path of that file, found without
  // changing anything. Empty otherwise, and always where a replace is one
  // step.
  virtual std::string FindCutOffReplace(const std::string& path) {
    (void)path;
    return std::string();
  }

  // Gives the old content that FindCutOffReplace finds its name `path`
  // again. False when there is none or the rename fails.
  virtual bool RestoreCutOffReplace(const std::string& path) {
    (void)path;
    return false;
  }

  // Creates `path`, or opens it when it exists, takes the exclusive hold and
  // only then empties it. Null when the file cannot be created or opened,
  // when another run holds it, or when the name no longer refers to the file
  // held.
  virtual std::unique_ptr<OutputFile> OpenHeld(const std::string& path) = 0;

  // True when OpenHeld(path) could create or open the file and take its
  // hold now, found out without creating, emptying or holding it: what a
  // dry run asks in place of OpenHeld. (The answer may be out of date as
  // soon as it is given.)
  virtual bool CouldHold(const std::string& path) {
    (void)path;
    return true;
  }

  // The path of the file that `path` finally names when it is a symbolic
  // link, or a chain of them, each link's target taken from the link's own
  // directory; `path` itself when it is no link. A link that leads nowhere
  // gives the name it leads to, and a chain that never ends gives `path`:
  // neither can then be opened. (On Win32 it is the system's own full name
  // of the file `path` opens, or `path` when there is none.)
  virtual std::string FollowLinks(const std::string& path) { return path; }

  // True when both paths name one existing file.
  virtual bool SameFile(const std::string& a, const std::string& b) = 0;

  virtual bool Remove(const std::string& path) = 0;

  // Puts `from` in the place of `to` in one atomic step (on DOS and OS/2,
  // which have none, in three steps that a later run can finish).
  virtual bool Replace(const std::string& from, const std::string& to) = 0;

  // Gives `to` the permission bits (and, where allowed, the owner) of
  // `from`. Best effort: failures are not reported.
  virtual void CopyPermissions(const std::string& from,
                               const std::string& to) = 0;

  // The names of the regular files in `directory` (empty: the current
  // directory) whose whole name matches the wildcard `pattern`, in byte
  // order. False when the directory cannot be listed.
  virtual bool ListMatching(const std::string& directory,
                            const std::string& pattern,
                            std::vector<std::string>& names) = 0;
};

// The file system of the platform the program runs on.
FileSystem& HostFileSystem();

// The drive and directory of `path`, with its trailing separator; empty
// when the path names no directory.
std::string DirectoryPart(const std::string& path);

// The line end of text the program writes: "\r\n" where text files end
// their lines so (Win32, DOS, OS/2), "\n" elsewhere.
std::string_view TextLineEnd();

// Writes `text` to the standard error stream at once, all of it unless the
// stream fails (which stops nothing: the run goes on without its console).
void WriteStandardError(std::string_view text);

}  // namespace weave

#endif  // WEAVE_PLATFORM_FILE_SYSTEM_H_
