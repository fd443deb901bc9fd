// The file layer on POSIX systems. Text files are plain bytes here; only
// "/" separates directories.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/file_system.h"

namespace weave {
namespace {

class PosixInputFile : public InputFile {
 public:
  PosixInputFile(int fd, std::size_t size) : fd_(fd), size_(size) {}
  ~PosixInputFile() override { close(fd_); }

  long Read(char* buffer, std::size_t size) override {
    for (;;) {
      ssize_t n = read(fd_, buffer, size);
      if (n >= 0) return static_cast<long>(n);
      if (errno == EINTR) continue;
      // The file was opened without waiting. A regular file reads alike
      // either way on the systems we know; one that would make us wait is
      // read waiting, as a file must be read.
      if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
      const int flags = fcntl(fd_, F_GETFL);
      if (flags < 0 || (flags & O_NONBLOCK) == 0 ||
          fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        return -1;
      }
    }
  }

  bool Rewind() override { return lseek(fd_, 0, SEEK_SET) == 0; }

  std::size_t SizeHint() const override { return size_; }

 private:
  int fd_;
  std::size_t size_;
};

class PosixOutputFile : public OutputFile {
 public:
  // `hold` carries the lock; `fd` writes. Closing `fd` leaves the lock in
  // place until the rename is done.
  PosixOutputFile(int fd, int hold) : fd_(fd), hold_(hold) {}
  ~PosixOutputFile() override {
    if (fd_ >= 0) close(fd_);
    close(hold_);
  }

  bool Write(const char* data, std::size_t size) override {
    while (size > 0) {
      ssize_t n = write(fd_, data, size);
      if (n < 0) {
        if (errno == EINTR) continue;
        return false;
      }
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
  int hold_;
};

// As many links as the system itself follows in one path.
constexpr int kMaxLinks = 40;

// The target of the symbolic link `path`; false when it is no link.
bool ReadLink(const std::string& path, std::string& target) {
  std::string buffer(256, '\0');
  for (;;) {
    ssize_t n = readlink(path.c_str(), buffer.data(), buffer.size());
    if (n < 0) return false;
    if (static_cast<std::size_t>(n) < buffer.size()) {
      target.assign(buffer.data(), static_cast<std::size_t>(n));
      return true;
    }
    buffer.resize(buffer.size() * 2);
  }
}

// Whether a directory entry is a regular file or a link to one. Most
// listings tell the entry's kind; only a link, or an entry whose kind the
// file system does not tell, is looked up.
bool IsRegularFile(const std::string& dir, const struct dirent& entry) {
#ifdef _DIRENT_HAVE_D_TYPE
  if (entry.d_type == DT_REG) return true;
  if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return false;
#endif
  struct stat st;
  return stat((dir + entry.d_name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

class PosixFileSystem : public FileSystem {
 public:
  std::unique_ptr<InputFile> OpenRead(const std::string& path) override {
    // Only a regular file is read: a FIFO or a device could hold the run
    // forever or feed it without end. A device is not even opened, as
    // opening some does something of its own. The open does not wait for a
    // FIFO's writer, and the file opened is looked at again, in case another
    // took the name in between. The file stays open without waiting, which
    // a regular file does not notice (see Read).
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      close(fd);
      return nullptr;
    }
    return std::make_unique<PosixInputFile>(fd, static_cast<std::size_t>(st.st_size));
  }

  bool Readable(const std::string& path) override {
    // What OpenRead would find, asked without opening: a regular file that
    // this run may read.
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) == 0;
  }

  std::unique_ptr<OutputFile> OpenHeld(const std::string& path) override {
    // Never truncate before the hold is ours: another run may be writing.
    // A symbolic link in the output file's place is refused.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC,
                  0600);
    if (fd < 0) return nullptr;
    int hold = dup(fd);
    if (hold < 0) {
      close(fd);
      return nullptr;
    }
    auto file = std::make_unique<PosixOutputFile>(fd, hold);
    if (flock(hold, LOCK_EX | LOCK_NB) != 0) return nullptr;
    // The holder before us may have renamed the file away while we waited
    // to open it: then the name is no longer the file we hold.
    struct stat held, named;
    if (fstat(fd, &held) != 0 || lstat(path.c_str(), &named) != 0 ||
        held.st_dev != named.st_dev || held.st_ino != named.st_ino) {
      return nullptr;
    }
    // A file just made is empty already, and has the bits it was made with.
    if (held.st_size != 0 && ftruncate(fd, 0) != 0) return nullptr;
    // The head of the destination may be secret; widen the bits only when
    // the destination's own are copied at the end.
    if ((held.st_mode & 07777) != 0600) fchmod(fd, 0600);
    return file;
  }

  bool CouldHold(const std::string& path) override {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) {
      // Not there: the directory must take a new file.
      const std::string directory = DirectoryPart(path);
      return errno == ENOENT &&
             faccessat(AT_FDCWD, directory.empty() ? "." : directory.c_str(), W_OK | X_OK,
                       AT_EACCESS) == 0;
    }
    // Opened for writing as OpenHeld opens it, but neither created nor
    // emptied; a shared hold for a moment tells whether another run holds
    // it.
    int fd = open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool free = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_SH | LOCK_NB) == 0;
    close(fd);
    return free;
  }

  std::string FollowLinks(const std::string& path) override {
    std::string current = path;
    std::string target;
    for (int links = 0; ReadLink(current, target); ++links) {
      // A chain longer than the system follows (a loop): the path stands
      // as it is and cannot be opened.
      if (links == kMaxLinks) return path;
      bool absolute = !target.empty() && target[0] == '/';
      current = absolute ? target : DirectoryPart(current) + target;
    }
    return current;
  }

  bool SameFile(const std::string& a, const std::string& b) override {
    // `b` first: asked of the output file, which is seldom there.
    struct stat sa, sb;
    return stat(b.c_str(), &sb) == 0 && stat(a.c_str(), &sa) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  }

  bool Remove(const std::string& path) override {
    return unlink(path.c_str()) == 0;
  }

  bool Replace(const std::string& from, const std::string& to) override {
    if (rename(from.c_str(), to.c_str()) != 0) return false;
    // Make the new name itself durable.
    std::string directory = DirectoryPart(to);
    int fd = open(directory.empty() ? "." : directory.c_str(),
                  O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
      fsync(fd);
      close(fd);
    }
    return true;
  }

  void CopyPermissions(const std::string& from,
                       const std::string& to) override {
    struct stat st;
    if (stat(from.c_str(), &st) != 0) return;
    // Only root may give the file away; for anyone else this keeps what it
    // can (a group the user belongs to) and fails quietly otherwise.
    if (chown(to.c_str(), st.st_uid, st.st_gid) != 0) {
      if (chown(to.c_str(), static_cast<uid_t>(-1), st.st_gid) != 0) {
        // Not allowed: the file keeps this user's group.
      }
    }
    chmod(to.c_str(), st.st_mode & 07777);
  }

  bool ListMatching(const std::string& directory, const std::string& pattern,
                    std::vector<std::string>& names) override {
    names.clear();
    std::string dir = directory.empty() ? std::string("./") : directory;
    DIR* handle = opendir(dir.c_str());
    if (handle == nullptr) return false;
    while (struct dirent* entry = readdir(handle)) {
      if (fnmatch(pattern.c_str(), entry->d_name, FNM_NOESCAPE) != 0) continue;
      if (IsRegularFile(dir, *entry)) names.emplace_back(entry->d_name);
    }
    closedir(handle);
    std::sort(names.begin(), names.end());
    return true;
  }
};

}  // namespace

FileSystem& HostFileSystem() {
  static PosixFileSystem files;
  return files;
}

std::string DirectoryPart(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string_view TextLineEnd() { return "\n"; }

void WriteStandardError(std::string_view text) {
  // Straight to the descriptor: the C library's stream would only pass the
  // bytes on, unbuffered, and costs its own code being brought in at the
  // first message.
  const char* data = text.data();
  std::size_t size = text.size();
  while (size > 0) {
    ssize_t n = write(STDERR_FILENO, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

}  // namespace weave
