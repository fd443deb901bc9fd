// Text mode as DOS and Win32 read a file: CR LF arrives as LF, and a
// Ctrl-Z ends the file.
#ifndef WEAVE_PLATFORM_TEXT_MODE_H_
#define WEAVE_PLATFORM_TEXT_MODE_H_

#include <cstddef>
#include <vector>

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
      if (next_ == raw_.size() && !Refill(error, readRaw)) {
        if (error) return -1;
        ended_ = true;
        break;
      }
      char c = raw_[next_++];
      if (c == kCtrlZ) {
        ended_ = true;
        break;
      }
      if (c == '\r') {
        // A CR counts as part of a line end only when an LF follows it,
        // perhaps in the next chunk.
        if (next_ == raw_.size() && !Refill(error, readRaw)) {
          if (error) return -1;
          ended_ = true;
        }
        if (next_ < raw_.size() && raw_[next_] == '\n') {
          c = '\n';
          ++next_;
        }
      }
      buffer[out++] = c;
    }
    return static_cast<long>(out);
  }

  // Back to the start, as the file itself has gone back to its start.
  void Restart() {
    raw_.clear();
    next_ = 0;
    ended_ = false;
  }

 private:
  static constexpr std::size_t kChunk = 1 << 14;
  static constexpr char kCtrlZ = '\x1a';

  // Fills `raw_` with the next chunk of the file; false at its end, and
  // `error` set as well when the read failed.
  template <typename ReadRaw>
  bool Refill(bool& error, ReadRaw& readRaw) {
    raw_.resize(kChunk);
    long n = readRaw(raw_.data(), raw_.size());
    if (n < 0) error = true;
    raw_.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    next_ = 0;
    return n > 0;
  }

  std::vector<char> raw_;
  std::size_t next_ = 0;
  bool ended_ = false;
};

}  // namespace weave

#endif  // WEAVE_PLATFORM_TEXT_MODE_H_
