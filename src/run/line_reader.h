// Reads a text file in pieces of at most a given length, as the readers of
// the configuration, route, trust, nodelist and destination files need: a
// piece ends after a newline or when it has reached the length, so a longer
// line arrives in several pieces. Pieces may hold any byte, NUL included.
#ifndef WEAVE_RUN_LINE_READER_H_
#define WEAVE_RUN_LINE_READER_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace weave {

enum class ReadStatus { kPiece, kEnd, kError };

class LineReader {
 public:
  // `bufferSize` must be at least the longest piece ever asked for.
  LineReader(InputFile& file, std::size_t bufferSize);

  // The next piece of at most `maxLength` bytes. The view stays valid until
  // the next call. After kError every call returns kError.
  ReadStatus Next(std::size_t maxLength, std::string_view& piece) {
    // Most lines end inside what the buffer holds: found here, inline.
    std::size_t available = end_ - begin_;
    std::size_t span = available < maxLength ? available : maxLength;
    const char* start = buffer_.get() + begin_;
    const void* newline = failed_ ? nullptr : std::memchr(start, '\n', span);
    if (newline == nullptr) return NextFromFile(maxLength, piece);
    std::size_t length =
        static_cast<std::size_t>(static_cast<const char*>(newline) - start) + 1;
    piece = std::string_view(start, length);
    begin_ += length;
    return ReadStatus::kPiece;
  }

  // The next piece, as Next gives it, that `wanted` takes; the pieces
  // before it are passed over and only counted in `passed`. `wanted` is
  // shown what the buffer holds from a piece's first byte on (at least
  // that byte; it may run past the piece's end): it may take a piece that
  // is not wanted, but must never refuse one that is. At kEnd `passed` has
  // counted every piece that was left. A reader that looks for a few
  // lines of a large file spends most of its time here, so the buffer's
  // place is kept in registers and a piece passed over costs one search
  // for its end.
  template <typename Wanted>
  ReadStatus NextWanted(std::size_t maxLength, Wanted&& wanted, std::uint64_t& passed,
                        std::string_view& piece) {
    if (failed_) return ReadStatus::kError;
    const char* start = buffer_.get() + begin_;
    const char* end = buffer_.get() + end_;
    std::uint64_t count = passed;
    for (;;) {
      for (; start != end; ++count) {
        const std::size_t available = static_cast<std::size_t>(end - start);
        if (wanted(std::string_view(start, available))) {
          begin_ = static_cast<std::size_t>(start - buffer_.get());
          passed = count;
          return Next(maxLength, piece);
        }
        const void* newline =
            std::memchr(start, '\n', available < maxLength ? available : maxLength);
        if (newline == nullptr) break;
        start = static_cast<const char*>(newline) + 1;
      }
      // The piece does not end inside what the buffer holds.
      begin_ = static_cast<std::size_t>(start - buffer_.get());
      passed = count;
      const ReadStatus status = NextFromFile(maxLength, piece);
      if (status != ReadStatus::kPiece) return status;
      end = buffer_.get() + end_;
      if (wanted(std::string_view(piece.data(), static_cast<std::size_t>(end - piece.data())))) {
        return status;
      }
      ++count;
      start = buffer_.get() + begin_;
    }
  }

  // The next piece as a zero-terminated text in `line` (a NUL byte in the
  // piece ends the text early, as it would for any C string).
  ReadStatus NextText(std::size_t maxLength, std::string& line);

 private:
  // Next when the buffer holds no whole line: refills it from the file.
  ReadStatus NextFromFile(std::size_t maxLength, std::string_view& piece);

  InputFile& file_;
  // Not cleared: only bytes read into it are ever looked at.
  std::unique_ptr<char[]> buffer_;
  std::size_t bufferSize_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool atEnd_ = false;
  bool failed_ = false;
};

// Takes the next piece of at most `maxLength` bytes off the front of
// `text`, a file's whole content in memory, cut where LineReader would cut
// it. `text` must not be empty.
std::string_view TakePiece(std::string_view& text, std::size_t maxLength);

// Reads the rest of `file` into `text`. False on a read error, which is
// never taken for the end of the file.
bool ReadWholeFile(InputFile& file, std::string& text);

}  // namespace weave

#endif  // WEAVE_RUN_LINE_READER_H_
