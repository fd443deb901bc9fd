#include "sources/line_skip.h"

#include <cstring>

namespace weave {

std::size_t PassOverPieces(std::string_view data, const LineStarts& starts,
                           std::size_t pieceLength, std::size_t& pieces) {
  std::size_t position = 0;
  while (position < data.size() && !starts.Matches(data[position])) {
    std::size_t span = data.size() - position;
    if (span > pieceLength) span = pieceLength;
    const void* newline = std::memchr(data.data() + position, '\n', span);
    if (newline == nullptr) break;
    position = static_cast<std::size_t>(static_cast<const char*>(newline) - data.data()) + 1;
    ++pieces;
  }
  return position;
}

}  // namespace weave
