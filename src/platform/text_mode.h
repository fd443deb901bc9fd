// Text mode as DOS, OS/2 and Win32 read a file: CR LF arrives as LF, and a
// Ctrl-Z ends the file.
#ifndef WEAVE_PLATFORM_TEXT_MODE_H_
#define WEAVE_PLATFORM_TEXT_MODE_H_

#include <cstddef>
#include <cstring>
#include <memory>

namespace weave {

class TextModeReader {
 public:
  // Fills `buffer` with up to `size` bytes of text taken from the raw
  // bytes that `readRaw(data, size)` reads (their count, 0 at the end of
  // the file, -1 on an error). Returns the count, or -1 on an error.
  template <typename ReadRaw>
  long Read(char* buffer, std::size_t size, ReadRaw&& readRaw) {
    std::size_t out = 0;
    while (out < size && !ended_) {
      bool error = false;
      if (next_ == filled_ && !Refill(error, readRaw)) {
        if (error) return -1;
        ended_ = true;
        break;
      }
      // The bytes up to the next CR or Ctrl-Z are text as they stand: found
      // in locals and copied in one go. (Every byte of a nodelist passes
      // here; on a 386 a loop that went back to the members for each one
      // cost more than reading the file.)
      const char* start = raw_.get() + next_;
      const std::size_t span = filled_ - next_ < size - out ? filled_ - next_ : size - out;
      const char* const spanEnd = start + span;
      // The Ctrl-Z after the chunk stops the search, so that most bytes,
      // those above Ctrl-Z, cost one comparison each.
      const char* stop = start;
      for (;;) {
        while (static_cast<unsigned char>(*stop) > kCtrlZ) ++stop;
        if (*stop == '\r' || *stop == kCtrlZ) break;
        ++stop;
      }
      if (stop > spanEnd) stop = spanEnd;
      const auto plain = static_cast<std::size_t>(stop - start);
      std::memcpy(buffer + out, start, plain);
      out += plain;
      next_ += plain;
      if (stop == spanEnd) continue;
      ++next_;
      if (*stop == kCtrlZ) {
        ended_ = true;
        break;
      }
      // A CR counts as part of a line end only when an LF follows it,
      // perhaps in the next chunk.
      char c = '\r';
      if (next_ == filled_ && !Refill(error, readRaw)) {
        if (error) return -1;
        ended_ = true;
      }
      if (next_ < filled_ && raw_[next_] == '\n') {
        c = '\n';
        ++next_;
      }
      buffer[out++] = c;
    }
    return static_cast<long>(out);
  }

  // Back to the start, as the file itself has gone back to its start.
  void Restart() {
    next_ = 0;
    filled_ = 0;
    ended_ = false;
  }

 private:
  static constexpr std::size_t kChunk = 1 << 14;
  static constexpr char kCtrlZ = '\x1a';

  // Fills the chunk with the next bytes of the file; false at its end, and
  // `error` set as well when the read failed.
  template <typename ReadRaw>
  bool Refill(bool& error, ReadRaw& readRaw) {
    // Only a file read as text has a chunk; its last byte is kept for the
    // Ctrl-Z after what was read.
    if (!raw_) raw_.reset(new char[kChunk]);
    long n = readRaw(raw_.get(), kChunk - 1);
    if (n < 0) error = true;
    filled_ = n > 0 ? static_cast<std::size_t>(n) : 0;
    raw_[filled_] = kCtrlZ;
    next_ = 0;
    return n > 0;
  }

  std::unique_ptr<char[]> raw_;
  std::size_t next_ = 0;
  std::size_t filled_ = 0;
  bool ended_ = false;
};

}  // namespace weave

#endif  // WEAVE_PLATFORM_TEXT_MODE_H_
