// The C runtime beneath the OS/2 program. Its C++ is compiled by GCC for a
// bare 386 and uses that compiler's C and C++ libraries; what they ask of a
// system is answered here through os2_calls.h: the heap is OpenWatcom's C
// library's, the standard streams are the system's handles 1 and 2 in text
// mode, the clock is the system's. The start of OpenWatcom's C library
// calls weave_os2_main, which readies the exception frames and the
// constructors that the linker gathered (cmake/os2-object.ld) and runs the
// program.
#include <reent.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/os2_calls.h"

extern "C" {

// Gathered by the linker: the start of the exception frames (ended by a
// zero word) and the table of constructors.
extern const char weave_eh_frame_start[];
extern void (*const weave_init_array_start[])();
extern void (*const weave_init_array_end[])();

// The unwinder's own registration of a table of exception frames.
void __register_frame_info(const void* frames, void* object);

// The program's main(), which C++ allows no one to call by its name.
int weave_program_main(int argc, char** argv) __asm__("main");

// The handle of this module, for the destructors of static objects.
void* __dso_handle = nullptr;

// The system calls the stack only 4-byte aligned; GCC's code expects more.
__attribute__((force_align_arg_pointer)) int WEAVE_OS2_CALL weave_os2_main(int argc,
                                                                           char** argv) {
  // Room for the unwinder's record of the table (six words).
  alignas(8) static std::uint32_t frames[8];
  __register_frame_info(weave_eh_frame_start, frames);
  for (auto* construct = weave_init_array_start; construct != weave_init_array_end; ++construct) {
    (*construct)();
  }
  // Runs the destructors and flushes the streams.
  std::exit(weave_program_main(argc, argv));
}

// What the linker gives calls that can never happen (cmake/os2-object.ld).
void weave_os2_unreachable() { std::abort(); }

}  // extern "C"

namespace {

// Every block is aligned as GCC's code expects of the heap; the block the
// heap gave and the size asked for stand just before it.
constexpr std::size_t kAlignment = 16;
struct BlockHead {
  void* given;
  std::size_t size;
};

void* Allocate(std::size_t size) {
  const std::size_t extra = kAlignment + sizeof(BlockHead);
  if (size > SIZE_MAX - extra) return nullptr;
  void* given = weave_os2_malloc(size + extra);
  if (given == nullptr) return nullptr;
  std::uintptr_t at = reinterpret_cast<std::uintptr_t>(given) + sizeof(BlockHead);
  at = (at + kAlignment - 1) & ~static_cast<std::uintptr_t>(kAlignment - 1);
  BlockHead* head = reinterpret_cast<BlockHead*>(at) - 1;
  head->given = given;
  head->size = size;
  return reinterpret_cast<void*>(at);
}

BlockHead* HeadOf(void* block) { return static_cast<BlockHead*>(block) - 1; }

void Release(void* block) {
  if (block != nullptr) weave_os2_free(HeadOf(block)->given);
}

void* Resize(void* block, std::size_t size) {
  if (block == nullptr) return Allocate(size);
  if (size == 0) {
    Release(block);
    return nullptr;
  }
  void* moved = Allocate(size);
  if (moved == nullptr) return nullptr;
  const std::size_t old = HeadOf(block)->size;
  std::memcpy(moved, block, old < size ? old : size);
  Release(block);
  return moved;
}

void* AllocateZeroed(std::size_t count, std::size_t size) {
  if (size != 0 && count > SIZE_MAX / size) return nullptr;
  void* block = Allocate(count * size);
  if (block != nullptr) std::memset(block, 0, count * size);
  return block;
}

// Days from 1970-01-01 to the given day of the Gregorian calendar.
long DaysFromCivil(long year, unsigned month, unsigned day) {
  year -= month <= 2;
  const long era = (year >= 0 ? year : year - 399) / 400;
  const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
  const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + static_cast<long>(dayOfEra) - 719468;
}

}  // namespace

extern "C" {

void* malloc(std::size_t size) { return Allocate(size); }
void free(void* block) { Release(block); }
void* realloc(void* block, std::size_t size) { return Resize(block, size); }
void* calloc(std::size_t count, std::size_t size) { return AllocateZeroed(count, size); }
void* _malloc_r(struct _reent*, std::size_t size) { return Allocate(size); }
void _free_r(struct _reent*, void* block) { Release(block); }
void* _realloc_r(struct _reent*, void* block, std::size_t size) { return Resize(block, size); }
void* _calloc_r(struct _reent*, std::size_t count, std::size_t size) {
  return AllocateZeroed(count, size);
}

// The standard streams in text mode: every LF goes out as CR LF.
_READ_WRITE_RETURN_TYPE write(int fd, const void* data, std::size_t size) {
  const char* bytes = static_cast<const char*>(data);
  char buffer[512];
  std::size_t used = 0;
  auto flush = [&]() {
    unsigned long done = 0;
    const bool ok = weave_os2_write(static_cast<unsigned long>(fd), buffer, used, &done) == 0 &&
                    done == used;
    used = 0;
    return ok;
  };
  for (std::size_t i = 0; i < size; ++i) {
    if (used + 2 > sizeof(buffer) && !flush()) {
      errno = EIO;
      return -1;
    }
    if (bytes[i] == '\n') buffer[used++] = '\r';
    buffer[used++] = bytes[i];
  }
  if (used > 0 && !flush()) {
    errno = EIO;
    return -1;
  }
  return static_cast<int>(size);
}

_READ_WRITE_RETURN_TYPE read(int fd, void* buffer, std::size_t size) {
  unsigned long done = 0;
  if (weave_os2_read(static_cast<unsigned long>(fd), buffer, size, &done) != 0) {
    errno = EIO;
    return -1;
  }
  return static_cast<int>(done);
}

int close(int) { return 0; }

off_t lseek(int, off_t, int) {
  errno = ESPIPE;
  return -1;
}

int isatty(int fd) {
  int kind = kOs2File;
  return weave_os2_handle_kind(static_cast<unsigned long>(fd), &kind) == 0 && kind == kOs2Device;
}

int fstat(int fd, struct stat* status) {
  std::memset(status, 0, sizeof(*status));
  status->st_mode = isatty(fd) ? S_IFCHR : S_IFREG;
  return 0;
}

// The heap is the C library's (above): nothing grows a break.
void* sbrk(std::ptrdiff_t) {
  errno = ENOMEM;
  return reinterpret_cast<void*>(-1);
}

// The system's clock is local time; it is taken as the time of the
// program's own zone, which it reads as UTC (no TZ), so that localtime()
// shows the system's clock.
int gettimeofday(struct timeval* now, void*) {
  WeaveOs2Time local{};
  if (weave_os2_local_time(&local) != 0) {
    errno = EIO;
    return -1;
  }
  const long days = DaysFromCivil(local.year, static_cast<unsigned>(local.month),
                                  static_cast<unsigned>(local.day));
  now->tv_sec = days * 86400L + local.hours * 3600L + local.minutes * 60L + local.seconds;
  now->tv_usec = local.hundredths * 10000L;
  return 0;
}

int getentropy(void*, std::size_t) {
  errno = ENOSYS;
  return -1;
}

pid_t getpid() { return 1; }

// Only abort() sends a signal: the run ends as an abort ends on OS/2.
int kill(int, int) {
  weave_os2_exit(3);
  return 0;
}

void _exit(int status) {
  weave_os2_exit(status);
  for (;;) {
  }
}

}  // extern "C"
