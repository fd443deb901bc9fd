// The least a run could cost: one process that reads each of its input
// files once and writes the new destination durably, as the program does
// (the output file beside the destination, flushed to the disk, renamed
// over it, and the directory flushed).
//
//   weave_floor FILE... DEST
//
// reads every FILE once through a 64 KiB buffer, then copies DEST into
// NW$WEAVE.$$$ beside it, which takes DEST's place. DEST keeps its bytes,
// so the floor can run again on the same workload. Built for DOS (DJGPP),
// it reads each FILE as the program must, as DOS text (the C library's
// read() in text mode, which drops the CR of each CR LF), copies DEST as
// bytes, as the program does, and puts the copy in place as the DOS
// program does, in three steps through NW$WEAVE.OLD, since DOS renames no
// file over another and has no directory to flush.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

// Text and bytes differ only on DOS.
#ifndef O_TEXT
#define O_TEXT 0
#endif
#ifndef O_BINARY
#define O_BINARY 0
#endif
#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif

namespace {

constexpr std::size_t kBuffer = 65536;
char buffer[kBuffer];

bool ReadThrough(const char* path, int mode, int out = -1) {
  int fd = open(path, O_RDONLY | mode | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = true;
  for (;;) {
    ssize_t n = read(fd, buffer, kBuffer);
    if (n == 0) break;
    if (n < 0 || (out >= 0 && write(out, buffer, static_cast<std::size_t>(n)) != n)) {
      ok = false;
      break;
    }
  }
  close(fd);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: weave_floor FILE... DEST\n");
    return 2;
  }
  for (int i = 1; i < argc - 1; ++i) {
    if (!ReadThrough(argv[i], O_TEXT)) {
      std::perror(argv[i]);
      return 1;
    }
  }
  const std::string dest = argv[argc - 1];
  const std::size_t slash = dest.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : dest.substr(0, slash);
  const std::string temp = directory + "/NW$WEAVE.$$$";
  int out = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_BINARY | O_CLOEXEC, 0644);
  if (out < 0 || !ReadThrough(dest.c_str(), O_BINARY, out) || fsync(out) != 0 || close(out) != 0) {
    std::perror(dest.c_str());
    return 1;
  }
#ifdef __DJGPP__
  const std::string old = directory + "/NW$WEAVE.OLD";
  if (_rename(dest.c_str(), old.c_str()) != 0 || _rename(temp.c_str(), dest.c_str()) != 0 ||
      unlink(old.c_str()) != 0) {
    std::perror(dest.c_str());
    return 1;
  }
#else
  if (rename(temp.c_str(), dest.c_str()) != 0) {
    std::perror(dest.c_str());
    return 1;
  }
  int dir = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0 || fsync(dir) != 0) {
    std::perror(directory.c_str());
    return 1;
  }
  close(dir);
#endif
  return 0;
}
