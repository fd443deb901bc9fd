#include "sources/line_skip.h"

#include <cstring>

namespace weave {

std::size_t PassOverPieces(std::string_view data, const LineStarts& starts,
                           std::size_t pieceLength, std::size_t& pieces) {
  const char* const begin = data.data();
  const char* const end = begin + data.size();
  const char* p = begin;
  std::size_t count = 0;
  while (p != end && !starts.Matches(*p)) {
    std::size_t span = static_cast<std::size_t>(end - p);
    if (span > pieceLength) span = pieceLength;
    const char* newline = static_cast<const char*>(std::memchr(p, '\n', span));
    if (newline == nullptr) break;
    p = newline + 1;
    ++count;
  }
  pieces += count;
  return static_cast<std::size_t>(p - begin);
}

}  // namespace weave
