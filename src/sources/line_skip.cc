#include "sources/line_skip.h"

#include <cassert>
#include <cstring>

#include "run/text.h"

// Most of a nodelist is passed over in blocks: one pass over a block counts
// its newlines and tells whether any of them begins a line that may be a
// keyword's (by one of its letters), with no call per line. Compilers turn
// that pass into vector code; on x86 a second copy of it is built for AVX2
// and chosen at run time.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define WEAVE_BLOCKS_FOR_AVX2 1
#define WEAVE_INLINE [[gnu::always_inline]] inline
#elif defined(__GNUC__)
#define WEAVE_INLINE [[gnu::always_inline]] inline
#else
#define WEAVE_INLINE inline
#endif

namespace weave {

namespace {

// Every block passed over holds a newline, so no line passed over in blocks
// is longer than two blocks: it is one piece.
constexpr std::size_t kBlock = 256;

// Counts the newlines of the kBlock bytes at `p` (modulo 256) and tells
// whether one of them is followed by a line with one of the K letters, in
// either case, at the starts' letter position; reads up to p[kBlock + 2]
// too.
template <int K>
WEAVE_INLINE bool ScanBlock(const LineStarts& starts, const unsigned char* p,
                            unsigned& newlines) {
  const unsigned char* letters = starts.letters();
  const unsigned char a = letters[0];
  const unsigned char b = letters[K > 1 ? 1 : 0];
  const unsigned char c = letters[K > 2 ? 2 : 0];
  const unsigned char* at = p + 1 + starts.position();
  unsigned char count = 0;
  unsigned char candidate = 0;
  for (std::size_t i = 0; i < kBlock; ++i) {
    const unsigned char newline = p[i] == '\n';
    // Or-ing 0x20 folds exactly the two cases of a letter onto one byte.
    const unsigned char letter = at[i] | 0x20;
    unsigned char wanted = letter == a;
    if constexpr (K > 1) wanted |= letter == b;
    if constexpr (K > 2) wanted |= letter == c;
    count += newline;
    candidate |= newline & wanted;
  }
  newlines = count;
  return candidate != 0;
}

// Passes over whole blocks from the piece at `p`, which is not wanted.
// Returns where it stopped, a piece start: a wanted line, or where blocks no
// longer tell (near the end of the data, or in a long line), with the pieces
// before it added to `pieces`. Returns `p` when not one block could be used.
template <int K>
WEAVE_INLINE const unsigned char* PassBlocksBody(const unsigned char* p,
                                                 const unsigned char* end,
                                                 const LineStarts& starts,
                                                 std::size_t pieceLength,
                                                 std::size_t& pieces) {
  const unsigned char* q = p;
  while (static_cast<std::size_t>(end - q) > kBlock + 2) {
    unsigned newlines;
    const bool candidate = ScanBlock<K>(starts, q, newlines);
    if (newlines == 0) break;
    if (candidate) {
      // The letters matched: look at this block's lines one by one.
      const unsigned char* blockEnd = q + kBlock;
      const unsigned char* r = q;
      std::size_t seen = 0;
      while (const void* newline = std::memchr(r, '\n', static_cast<std::size_t>(blockEnd - r))) {
        r = static_cast<const unsigned char*>(newline) + 1;
        ++seen;
        if (starts.StopsAt(reinterpret_cast<const char*>(r),
                           reinterpret_cast<const char*>(end), pieceLength)) {
          pieces += seen;
          return r;
        }
      }
    }
    pieces += newlines;
    q += kBlock;
  }
  if (q == p) return p;
  // Back to the start of the line the last block ended in: its newlines are
  // all counted, and the block held one.
  while (q[-1] != '\n') --q;
  return q;
}

using PassBlocksFunction = const unsigned char* (*)(const unsigned char*, const unsigned char*,
                                                    const LineStarts&, std::size_t,
                                                    std::size_t&);

template <int K>
const unsigned char* PassBlocks(const unsigned char* p, const unsigned char* end,
                                const LineStarts& starts, std::size_t pieceLength,
                                std::size_t& pieces) {
  return PassBlocksBody<K>(p, end, starts, pieceLength, pieces);
}

#ifdef WEAVE_BLOCKS_FOR_AVX2
template <int K>
[[gnu::target("avx2")]] const unsigned char* PassBlocksAvx2(const unsigned char* p,
                                                           const unsigned char* end,
                                                           const LineStarts& starts,
                                                           std::size_t pieceLength,
                                                           std::size_t& pieces) {
  return PassBlocksBody<K>(p, end, starts, pieceLength, pieces);
}
#endif

PassBlocksFunction ChoosePassBlocks(int keywords) {
#ifdef WEAVE_BLOCKS_FOR_AVX2
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) {
    if (keywords == 1) return PassBlocksAvx2<1>;
    if (keywords == 2) return PassBlocksAvx2<2>;
    return PassBlocksAvx2<3>;
  }
#endif
  if (keywords == 1) return PassBlocks<1>;
  if (keywords == 2) return PassBlocks<2>;
  return PassBlocks<3>;
}

}  // namespace

LineStarts::LineStarts(std::initializer_list<std::string_view> keywords,
                       std::initializer_list<std::string_view> lookAlikes) {
  for (std::string_view keyword : keywords) {
    assert(count_ < 3 && !keyword.empty());
    keywords_[count_++] = keyword;
  }
  // Where look-alikes begin like a keyword, the third letters tell the
  // lines apart (Host, Hub and Hold), when they differ and every keyword
  // has one; otherwise the first letters do.
  bool shared = false, thirdsDiffer = true;
  for (int k = 0; k < count_; ++k) {
    std::string_view keyword = keywords_[k];
    if (keyword.size() < 3) thirdsDiffer = false;
    for (std::string_view other : lookAlikes) {
      if (other.empty() || other[0] != keyword[0]) continue;
      shared = true;
      if (other.size() >= 3 && keyword.size() >= 3 && other[2] == keyword[2]) thirdsDiffer = false;
    }
  }
  position_ = shared && thirdsDiffer ? 2 : 0;
  for (int k = 0; k < count_; ++k) {
    letters_[k] = static_cast<unsigned char>(keywords_[k][position_]);
  }
}

void LineStarts::RequireNumber(std::string_view keyword, std::size_t offset,
                               std::uint16_t number) {
  for (int k = 0; k < count_; ++k) {
    if (keywords_[k] != keyword) continue;
    numbered_[k] = true;
    numberAt_[k] = offset;
    number_[k] = number;
  }
}

int LineStarts::MatchingKeyword(const char* piece, const char* end) const {
  if (piece >= end) return -2;
  const char first = FoldCase(*piece);
  for (int k = 0; k < count_; ++k) {
    std::string_view keyword = keywords_[k];
    if (first != keyword[0]) continue;
    for (std::size_t i = 1; i < keyword.size(); ++i) {
      if (piece + i >= end) return -2;
      if (FoldCase(piece[i]) != keyword[i]) return -1;
    }
    return k;
  }
  return -1;
}

bool LineStarts::Matches(const char* piece, const char* end) const {
  return MatchingKeyword(piece, end) != -1;
}

bool LineStarts::StopsAt(const char* piece, const char* end, std::size_t pieceLength) const {
  const int k = MatchingKeyword(piece, end);
  if (k == -1) return false;
  if (k == -2 || !numbered_[k]) return true;
  std::size_t span = static_cast<std::size_t>(end - piece);
  if (span > pieceLength) span = pieceLength;
  const void* newline = std::memchr(piece, '\n', span);
  if (newline == nullptr) return true;
  const std::size_t length =
      static_cast<std::size_t>(static_cast<const char*>(newline) - piece) + 1;
  return NumberAtColumn(std::string_view(piece, length), numberAt_[k]) == number_[k];
}

std::uint16_t NumberAtColumn(std::string_view line, std::size_t offset) {
  if (line.size() < offset || std::memchr(line.data(), '\0', offset) != nullptr) {
    return 0;
  }
  std::size_t p = offset;
  while (p < line.size() && IsSpace(line[p])) ++p;
  bool negative = false;
  if (p < line.size() && (line[p] == '+' || line[p] == '-')) negative = line[p++] == '-';
  std::uint32_t value = 0;
  for (; p < line.size() && line[p] >= '0' && line[p] <= '9'; ++p) {
    value = value * 10u + static_cast<std::uint32_t>(line[p] - '0');
  }
  return static_cast<std::uint16_t>(negative ? 0u - value : value);
}

std::size_t PassOverPieces(std::string_view data, const LineStarts& starts,
                           std::size_t pieceLength, std::size_t& pieces) {
  const auto* const begin = reinterpret_cast<const unsigned char*>(data.data());
  const auto* const end = begin + data.size();
  const char* const endText = data.data() + data.size();
  const bool blocks = starts.count() > 0 && pieceLength >= 2 * kBlock;
  const PassBlocksFunction passBlocks = blocks ? ChoosePassBlocks(starts.count()) : nullptr;
  const unsigned char* p = begin;
  std::size_t count = 0;
  while (p != end && !starts.StopsAt(reinterpret_cast<const char*>(p), endText, pieceLength)) {
    if (blocks) {
      const unsigned char* q = passBlocks(p, end, starts, pieceLength, count);
      if (q != p) {
        p = q;
        continue;
      }
    }
    // Where blocks do not tell: one piece the plain way.
    std::size_t span = static_cast<std::size_t>(end - p);
    if (span > pieceLength) span = pieceLength;
    const void* newline = std::memchr(p, '\n', span);
    if (newline == nullptr) break;
    p = static_cast<const unsigned char*>(newline) + 1;
    ++count;
  }
  pieces += count;
  return static_cast<std::size_t>(p - begin);
}

}  // namespace weave
