#include "sources/line_skip.h"

#include <cstring>

#include "driver/text.h"

// Most of a nodelist is passed over in blocks: one pass over a block counts
// its newlines and tells whether any of them is followed by a keyword's
// first letter, with no call per line. Compilers turn that pass into vector
// code; on x86 a second copy of it is built for AVX2 and chosen at run time.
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
// whether one of them is followed by one of the K letters, in either case;
// reads p[kBlock] too.
template <int K>
WEAVE_INLINE bool ScanBlock(const unsigned char* p, const unsigned char* letters,
                            unsigned& newlines) {
  const unsigned char a = letters[0];
  const unsigned char b = letters[K > 1 ? 1 : 0];
  const unsigned char c = letters[K > 2 ? 2 : 0];
  unsigned char count = 0;
  unsigned char candidate = 0;
  for (std::size_t i = 0; i < kBlock; ++i) {
    const unsigned char newline = p[i] == '\n';
    // Or-ing 0x20 folds exactly the two cases of a letter onto one byte.
    const unsigned char next = p[i + 1] | 0x20;
    unsigned char wanted = next == a;
    if constexpr (K > 1) wanted |= next == b;
    if constexpr (K > 2) wanted |= next == c;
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
                                                 std::size_t& pieces) {
  const unsigned char* q = p;
  while (static_cast<std::size_t>(end - q) > kBlock) {
    unsigned newlines;
    const bool candidate = ScanBlock<K>(q, starts.letters(), newlines);
    if (newlines == 0) break;
    if (candidate) {
      // A first letter matched: look at this block's lines one by one.
      const unsigned char* blockEnd = q + kBlock;
      const unsigned char* r = q;
      std::size_t seen = 0;
      while (const void* newline = std::memchr(r, '\n', static_cast<std::size_t>(blockEnd - r))) {
        r = static_cast<const unsigned char*>(newline) + 1;
        ++seen;
        if (starts.Matches(reinterpret_cast<const char*>(r),
                           reinterpret_cast<const char*>(end))) {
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
                                                    const LineStarts&, std::size_t&);

template <int K>
const unsigned char* PassBlocks(const unsigned char* p, const unsigned char* end,
                                const LineStarts& starts, std::size_t& pieces) {
  return PassBlocksBody<K>(p, end, starts, pieces);
}

#ifdef WEAVE_BLOCKS_FOR_AVX2
template <int K>
[[gnu::target("avx2")]] const unsigned char* PassBlocksAvx2(const unsigned char* p,
                                                           const unsigned char* end,
                                                           const LineStarts& starts,
                                                           std::size_t& pieces) {
  return PassBlocksBody<K>(p, end, starts, pieces);
}
#endif

PassBlocksFunction ChoosePassBlocks(int letters) {
#ifdef WEAVE_BLOCKS_FOR_AVX2
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) {
    if (letters == 1) return PassBlocksAvx2<1>;
    if (letters == 2) return PassBlocksAvx2<2>;
    return PassBlocksAvx2<3>;
  }
#endif
  if (letters == 1) return PassBlocks<1>;
  if (letters == 2) return PassBlocks<2>;
  return PassBlocks<3>;
}

}  // namespace

LineStarts::LineStarts(std::initializer_list<std::string_view> keywords) {
  for (std::string_view keyword : keywords) {
    if (count_ == 3 || keyword.empty()) break;
    keywords_[count_] = keyword;
    letters_[count_] = static_cast<unsigned char>(keyword[0]);
    ++count_;
  }
}

bool LineStarts::Matches(const char* piece, const char* end) const {
  if (piece >= end) return true;
  const char first = FoldCase(*piece);
  for (int k = 0; k < count_; ++k) {
    std::string_view keyword = keywords_[k];
    if (first != keyword[0]) continue;
    for (std::size_t i = 1; i < keyword.size(); ++i) {
      if (piece + i >= end) return true;
      if (FoldCase(piece[i]) != keyword[i]) return false;
    }
    return true;
  }
  return false;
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
  while (p != end && !starts.Matches(reinterpret_cast<const char*>(p), endText)) {
    if (blocks) {
      const unsigned char* q = passBlocks(p, end, starts, count);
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
