#include "run/line_reader.h"

#include <cstring>

namespace weave {

LineReader::LineReader(InputFile& file, std::size_t bufferSize)
    : file_(file), buffer_(new char[bufferSize]), bufferSize_(bufferSize) {}

ReadStatus LineReader::NextFromFile(std::size_t maxLength, std::string_view& piece) {
  if (failed_) return ReadStatus::kError;
  for (;;) {
    std::size_t available = end_ - begin_;
    std::size_t span = available < maxLength ? available : maxLength;
    const char* start = buffer_.get() + begin_;
    if (const void* newline = std::memchr(start, '\n', span)) {
      std::size_t length =
          static_cast<std::size_t>(static_cast<const char*>(newline) - start) + 1;
      piece = std::string_view(start, length);
      begin_ += length;
      return ReadStatus::kPiece;
    }
    if (available >= maxLength || (atEnd_ && available > 0)) {
      piece = std::string_view(start, span);
      begin_ += span;
      return ReadStatus::kPiece;
    }
    if (atEnd_) return ReadStatus::kEnd;
    if (begin_ > 0) {
      std::memmove(buffer_.get(), start, available);
      begin_ = 0;
      end_ = available;
    }
    long n = file_.Read(buffer_.get() + end_, bufferSize_ - end_);
    if (n < 0) {
      failed_ = true;
      return ReadStatus::kError;
    }
    if (n == 0) atEnd_ = true;
    end_ += static_cast<std::size_t>(n);
  }
}

ReadStatus LineReader::NextText(std::size_t maxLength, std::string& line) {
  std::string_view piece;
  ReadStatus status = Next(maxLength, piece);
  if (status == ReadStatus::kPiece) {
    line.assign(piece.data(), piece.size());
  } else {
    line.clear();
  }
  return status;
}

std::string_view TakePiece(std::string_view& text, std::size_t maxLength) {
  std::size_t span = text.size() < maxLength ? text.size() : maxLength;
  const void* newline = std::memchr(text.data(), '\n', span);
  std::size_t length =
      newline ? static_cast<std::size_t>(static_cast<const char*>(newline) - text.data()) + 1
              : span;
  std::string_view piece = text.substr(0, length);
  text.remove_prefix(length);
  return piece;
}

bool ReadWholeFile(InputFile& file, std::string& text) {
  // Read straight into the text, sized by what the file held when it was
  // opened and a byte more, so that the read that finds the end needs no
  // room of its own: no memory is touched but what the text fills, and
  // nothing is copied. A file that has grown doubles the room.
  constexpr std::size_t kUnknownSize = 1 << 14;
  const std::size_t hint = file.SizeHint();
  text.resize(hint > 0 ? hint + 1 : kUnknownSize);
  std::size_t filled = 0;
  for (;;) {
    if (filled == text.size()) text.resize(2 * text.size());
    long n = file.Read(text.data() + filled, text.size() - filled);
    if (n <= 0) {
      text.resize(filled);
      return n == 0;
    }
    filled += static_cast<std::size_t>(n);
  }
}

}  // namespace weave
