#include "sources/nodelist_index.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string_view>

// The block pass-over needs AVX2 (or AVX-512), and the C library's word
// on whether the processor has it: asking the processor (CPUID) costs a
// virtual machine microseconds a question, and the C library asked at its
// start. (Its header is C that GCC's C++ takes and Clang's does not.)
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && \
    __has_include(<sys/platform/x86.h>)
#include <immintrin.h>
#include <sys/platform/x86.h>
#define WEAVE_HAVE_BLOCK_PASS_OVER 1
#endif

#include "run/line_reader.h"
#include "run/text.h"

namespace weave {

namespace {

constexpr std::size_t kNodelistPieceLength = 999;

enum class LineKind { kOther, kZone, kHost, kHub, kNode };

struct ClassifiedLine {
  LineKind kind = LineKind::kOther;
  // Where the line's number is read from.
  std::size_t offset = 0;
};

// True when `line` begins with the lower-case `keyword`, letter case
// aside; its first letter is known to match.
bool IsKeyword(std::string_view line, std::string_view keyword) {
  if (line.size() < keyword.size()) return false;
  for (std::size_t i = 1; i < keyword.size(); ++i) {
    if (FoldCase(line[i]) != keyword[i]) return false;
  }
  return true;
}

// The kind of a line that is neither a comment nor a node line with an
// empty keyword, and where its number is read from: one character after
// its keyword.
ClassifiedLine Classify(std::string_view line) {
  switch (FoldCase(line[0])) {
    case 'z':
      if (IsKeyword(line, "zone")) return {LineKind::kZone, 5};
      break;
    case 'h':
      if (IsKeyword(line, "host")) return {LineKind::kHost, 5};
      if (IsKeyword(line, "hub")) return {LineKind::kHub, 4};
      if (IsKeyword(line, "hold")) return {LineKind::kNode, 5};
      break;
    // Region lines end the selected net like host lines: a region's
    // independent nodes are no nodes of the net scanned before it.
    case 'r':
      if (IsKeyword(line, "region")) return {LineKind::kHost, 7};
      break;
    case 'p':
      if (IsKeyword(line, "pvt")) return {LineKind::kNode, 4};
      break;
    case 'd':
      if (IsKeyword(line, "down")) return {LineKind::kNode, 5};
      break;
    default:
      break;
  }
  return {};
}

// Four bytes as they lie in memory, as one number.
constexpr std::uint32_t FourBytes(char a, char b, char c, char d) {
  return std::bit_cast<std::uint32_t>(std::array<char, 4>{a, b, c, d});
}

// Whether a piece, of which `ahead` holds the first bytes, may be a zone,
// host or region line: whether it begins with "zone", "host" or "regi" in
// either letter case (folding with 0x20 can only take more). A piece too
// short for that is none, but one cut off by the end of what the buffer
// holds might be.
inline bool MayMarkANet(std::string_view ahead) {
  if (ahead.size() < 4) return true;
  std::uint32_t word;
  std::memcpy(&word, ahead.data(), 4);
  word |= FourBytes(0x20, 0x20, 0x20, 0x20);
  // Compared without branches, the three at once.
  return (static_cast<int>(word == FourBytes('z', 'o', 'n', 'e')) |
          static_cast<int>(word == FourBytes('h', 'o', 's', 't')) |
          static_cast<int>(word == FourBytes('r', 'e', 'g', 'i'))) != 0;
}

#ifdef WEAVE_HAVE_BLOCK_PASS_OVER
namespace avx2 {

// 32 bytes at the 32 places after `at - 1` (and two bytes after them):
// which of them follow a newline (begin a piece), and which of those have
// the first and third letters of "zone", "host" or "regi" in either case
// (may begin a zone, host or region line; not a hub or hold line).
// (Everything here is written out by hand, so that the vectors stay in
// registers however the compiler is told to optimise.)
__attribute__((target("avx2"), always_inline)) inline void Look(const char* at, __m256i& starts,
                                                                __m256i& candidates) {
  const __m256i newline = _mm256_set1_epi8('\n');
  const __m256i fold = _mm256_set1_epi8(0x20);
  // z, h and r (0x7A, 0x68, 0x72) differ in their low four bits: a byte,
  // folded, is one of them when it finds itself at its low bits in the
  // first table, and the second holds the third letter that goes with it.
  const __m256i firsts = _mm256_setr_epi8(0, 0, 'r', 0, 0, 0, 0, 0, 'h', 0, 'z', 0, 0, 0, 0, 0,
                                          0, 0, 'r', 0, 0, 0, 0, 0, 'h', 0, 'z', 0, 0, 0, 0, 0);
  const __m256i thirds = _mm256_setr_epi8(0, 0, 'g', 0, 0, 0, 0, 0, 's', 0, 'n', 0, 0, 0, 0, 0,
                                          0, 0, 'g', 0, 0, 0, 0, 0, 's', 0, 'n', 0, 0, 0, 0, 0);
  const __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at - 1));
  const __m256i first =
      _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)), fold);
  const __m256i third =
      _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 2)), fold);
  starts = _mm256_cmpeq_epi8(before, newline);
  candidates = _mm256_and_si256(
      _mm256_and_si256(starts, _mm256_cmpeq_epi8(_mm256_shuffle_epi8(firsts, first), first)),
      _mm256_cmpeq_epi8(_mm256_shuffle_epi8(thirds, first), third));
}

// The 64 bits of two such vectors of places, one a place.
__attribute__((target("avx2"), always_inline)) inline std::uint64_t Bits(__m256i low,
                                                                         __m256i high) {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(low)) |
         static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(high))) << 32;
}

__attribute__((target("avx2"), always_inline)) inline bool AnyOf(__m256i a, __m256i b, __m256i c,
                                                                 __m256i d) {
  const __m256i any = _mm256_or_si256(_mm256_or_si256(a, b), _mm256_or_si256(c, d));
  return !_mm256_testz_si256(any, any);
}

// The sum of the 32 bytes.
__attribute__((target("avx2"), always_inline)) inline std::uint64_t Sum(__m256i lanes) {
  const __m256i sums = _mm256_sad_epu8(lanes, _mm256_setzero_si256());
  return static_cast<std::uint64_t>(_mm256_extract_epi64(sums, 0)) +
         static_cast<std::uint64_t>(_mm256_extract_epi64(sums, 1)) +
         static_cast<std::uint64_t>(_mm256_extract_epi64(sums, 2)) +
         static_cast<std::uint64_t>(_mm256_extract_epi64(sums, 3));
}

// Of the bits of `mask`, those up to bit `at`.
__attribute__((target("popcnt"))) inline std::uint64_t CountUpTo(std::uint64_t mask, int at) {
  const std::uint64_t upTo = at >= 63 ? ~std::uint64_t{0} : (std::uint64_t{2} << at) - 1;
  return static_cast<std::uint64_t>(__builtin_popcountll(mask & upTo));
}

// The pieces from `start` on, 128 bytes at a time: the next piece start
// that may mark a net, or where the blocks cannot go on (the buffer's end
// is near, or a piece may be cut short of its newline), with `count`
// moved on by the pieces before it. `start` is a piece start that is not
// wanted.
__attribute__((target("avx2,popcnt"))) const char* PassOver(const char* start, const char* end,
                                                            std::uint64_t& count) {
  constexpr std::ptrdiff_t kBlock = 128;
  // Piece starts are counted in 32 bytes, each of which may take 255
  // before they are added up: four a block at most.
  constexpr int kBlocksBetweenSums = 63;
  std::uint64_t counted = count;
  __m256i lanes = _mm256_setzero_si256();
  int blocksInLanes = 0;
  // The last block that held a piece start (before the first block: the
  // place before `start`, where `start` lies).
  const char* lastWithStart = start;
  // A block reads from the byte before it to two bytes after it.
  for (const char* b = start + 1; end - b >= kBlock + 2; b += kBlock) {
    __m256i starts0, starts1, starts2, starts3, candidates0, candidates1, candidates2,
        candidates3;
    Look(b, starts0, candidates0);
    Look(b + 32, starts1, candidates1);
    Look(b + 64, starts2, candidates2);
    Look(b + 96, starts3, candidates3);
    if (AnyOf(candidates0, candidates1, candidates2, candidates3)) {
      const std::uint64_t halves[2] = {Bits(candidates0, candidates1),
                                       Bits(candidates2, candidates3)};
      for (int half = 0; half < 2; ++half) {
        for (std::uint64_t bits = halves[half]; bits != 0; bits &= bits - 1) {
          const int at = 64 * half + __builtin_ctzll(bits);
          const char* piece = b + at;
          if (MayMarkANet(std::string_view(piece, static_cast<std::size_t>(end - piece)))) {
            const std::uint64_t low = Bits(starts0, starts1);
            count = counted + Sum(lanes) +
                    (half == 0 ? CountUpTo(low, at)
                               : CountUpTo(low, 63) + CountUpTo(Bits(starts2, starts3), at - 64));
            return piece;
          }
        }
      }
    }
    const bool none = !AnyOf(starts0, starts1, starts2, starts3);
    lastWithStart = none ? lastWithStart : b;
    lanes = _mm256_sub_epi8(lanes, starts0);
    lanes = _mm256_sub_epi8(lanes, starts1);
    lanes = _mm256_sub_epi8(lanes, starts2);
    lanes = _mm256_sub_epi8(lanes, starts3);
    if (++blocksInLanes == kBlocksBetweenSums) {
      counted += Sum(lanes);
      lanes = _mm256_setzero_si256();
      blocksInLanes = 0;
    }
    // The next block must end less than a piece after the last start.
    if (b + 2 * kBlock - lastWithStart >= static_cast<std::ptrdiff_t>(kNodelistPieceLength)) {
      break;
    }
  }
  count = counted + Sum(lanes);
  if (lastWithStart == start) return start;
  // The last piece start: the highest of its block.
  __m256i starts0, starts1, starts2, starts3, unused;
  Look(lastWithStart, starts0, unused);
  Look(lastWithStart + 32, starts1, unused);
  Look(lastWithStart + 64, starts2, unused);
  Look(lastWithStart + 96, starts3, unused);
  const std::uint64_t low = Bits(starts0, starts1);
  const std::uint64_t high = Bits(starts2, starts3);
  return lastWithStart + (high != 0 ? 127 - __builtin_clzll(high) : 63 - __builtin_clzll(low));
}

}  // namespace avx2

namespace avx512 {

// The piece starts and the candidates among them, as in avx2::Look, of
// the 64 places after `at - 1`.
__attribute__((target("avx512f,avx512bw"), always_inline)) inline void Look(
    const char* at, std::uint64_t& starts, std::uint64_t& candidates) {
  const __m512i newline = _mm512_set1_epi8('\n');
  const __m512i fold = _mm512_set1_epi8(0x20);
  // The tables of avx2::Look, in 64-bit halves: r at byte 2; h, z at 8, 10.
  const __m512i firsts = _mm512_set4_epi64(0x7A0068, 0x720000, 0x7A0068, 0x720000);
  const __m512i thirds = _mm512_set4_epi64(0x6E0073, 0x670000, 0x6E0073, 0x670000);
  const __m512i first = _mm512_or_si512(_mm512_loadu_si512(at), fold);
  const __m512i third = _mm512_or_si512(_mm512_loadu_si512(at + 2), fold);
  const __mmask64 begins = _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(at - 1), newline);
  const __mmask64 firstFits =
      _mm512_mask_cmpeq_epi8_mask(begins, _mm512_shuffle_epi8(firsts, first), first);
  starts = begins;
  candidates = _mm512_mask_cmpeq_epi8_mask(firstFits, _mm512_shuffle_epi8(thirds, first), third);
}

// avx2::PassOver with 64 bytes a vector and the places as bit masks.
__attribute__((target("avx512f,avx512bw,popcnt"))) const char* PassOver(const char* start,
                                                                        const char* end,
                                                                        std::uint64_t& count) {
  constexpr std::ptrdiff_t kBlock = 128;
  std::uint64_t counted = count;
  const char* lastWithStart = start;
  for (const char* b = start + 1; end - b >= kBlock + 2; b += kBlock) {
    std::uint64_t starts0, starts1, candidates0, candidates1;
    Look(b, starts0, candidates0);
    Look(b + 64, starts1, candidates1);
    if ((candidates0 | candidates1) != 0) {
      const std::uint64_t halves[2] = {candidates0, candidates1};
      for (int half = 0; half < 2; ++half) {
        for (std::uint64_t bits = halves[half]; bits != 0; bits &= bits - 1) {
          const int at = 64 * half + __builtin_ctzll(bits);
          const char* piece = b + at;
          if (MayMarkANet(std::string_view(piece, static_cast<std::size_t>(end - piece)))) {
            count = counted + (half == 0 ? avx2::CountUpTo(starts0, at)
                                         : avx2::CountUpTo(starts0, 63) +
                                               avx2::CountUpTo(starts1, at - 64));
            return piece;
          }
        }
      }
    }
    counted += static_cast<std::uint64_t>(__builtin_popcountll(starts0) +
                                          __builtin_popcountll(starts1));
    lastWithStart = (starts0 | starts1) != 0 ? b : lastWithStart;
    if (b + 2 * kBlock - lastWithStart >= static_cast<std::ptrdiff_t>(kNodelistPieceLength)) {
      break;
    }
  }
  count = counted;
  if (lastWithStart == start) return start;
  std::uint64_t low, high, unused;
  Look(lastWithStart, low, unused);
  Look(lastWithStart + 64, high, unused);
  return lastWithStart + (high != 0 ? 127 - __builtin_clzll(high) : 63 - __builtin_clzll(low));
}

}  // namespace avx512
#endif

// The widest vectors the processor has for the pass-over, as the C
// library found at its start.
enum class Blocks { kNone, kAvx2, kAvx512 };

Blocks WidestBlocks() {
#ifdef WEAVE_HAVE_BLOCK_PASS_OVER
  if (!CPU_FEATURE_ACTIVE(AVX2) || !CPU_FEATURE_ACTIVE(POPCNT)) return Blocks::kNone;
  if (CPU_FEATURE_ACTIVE(AVX512F) && CPU_FEATURE_ACTIVE(AVX512BW)) return Blocks::kAvx512;
  return Blocks::kAvx2;
#else
  return Blocks::kNone;
#endif
}

Blocks BlocksFor(PassOverMode mode) {
  const Blocks widest = WidestBlocks();
  switch (mode) {
    case PassOverMode::kFastest:
      return widest;
    case PassOverMode::kAvx2:
      return widest == Blocks::kNone ? Blocks::kNone : Blocks::kAvx2;
    case PassOverMode::kLineByLine:
      break;
  }
  return Blocks::kNone;
}

// What the reader's pass-over hands out: the pieces that may mark a net,
// found 128 bytes at a time where it can.
struct NetMarkFilter {
  bool operator()(std::string_view ahead) const { return MayMarkANet(ahead); }
  const char* PassOver(const char* start, const char* end, std::uint64_t& count) const {
#ifdef WEAVE_HAVE_BLOCK_PASS_OVER
    if (blocks == Blocks::kAvx512) return avx512::PassOver(start, end, count);
    if (blocks == Blocks::kAvx2) return avx2::PassOver(start, end, count);
#endif
    (void)end;
    (void)count;
    return start;
  }
  Blocks blocks;
};

// A number read like atoi from `p` on, but never past `end`, modulo 65536.
// (This and AddEntry run for every line of a nodelist: inline.)
inline std::uint16_t ReadNumber(const char* p, const char* end) {
  auto digit = [&p, end] { return p != end && static_cast<unsigned char>(*p - '0') < 10; };
  bool negative = false;
  // Nodelists write the digits first; blanks and a sign are the rare case.
  if (!digit()) {
    while (p != end && IsSpace(*p)) ++p;
    if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  }
  std::uint32_t value = 0;
  for (; digit(); ++p) value = value * 10u + static_cast<std::uint32_t>(*p - '0');
  return static_cast<std::uint16_t>(negative ? 0u - value : value);
}

// The number of a nodelist line read from character `offset` on; a line
// too short to reach it reads 0. The text of a line ends at its first NUL
// byte, if any.
std::uint16_t NumberAtColumn(std::string_view line, std::size_t offset) {
  if (line.size() < offset || std::memchr(line.data(), '\0', offset) != nullptr) return 0;
  return ReadNumber(line.data() + offset, line.data() + line.size());
}

// Enters the hub or node line at `piece`, `last` being where the mark or
// entry before it stands.
inline void AddEntry(NodelistIndex& index, std::uint64_t piece, std::uint64_t& last,
                     NodelistIndex::EntryKind kind, std::uint16_t number) {
  for (; piece - last > NodelistIndex::kLongestStep; last += NodelistIndex::kLongestStep) {
    index.entries.push_back(NodelistIndex::Entry::Make(0, NodelistIndex::kGap,
                                                       NodelistIndex::kLongestStep));
  }
  index.entries.push_back(
      NodelistIndex::Entry::Make(number, kind, static_cast<std::uint32_t>(piece - last)));
  last = piece;
}

}  // namespace

NetChoice::NetChoice(std::span<const std::uint16_t> nets)
    : every_(false), nets_(nets.begin(), nets.end()) {
  std::sort(nets_.begin(), nets_.end());
  nets_.erase(std::unique(nets_.begin(), nets_.end()), nets_.end());
}

bool NetChoice::Has(std::uint16_t net) const {
  return every_ || std::binary_search(nets_.begin(), nets_.end(), net);
}

bool IndexNodelist(LineReader& reader, NodelistIndex& index, const NetChoice& nets,
                   PassOverMode passOver) {
  std::uint64_t piece = 0;
  // Where the last mark or entry stands; entries count from there.
  std::uint64_t last = 0;
  // Whether the lines are those of a net whose entries are kept; before
  // the first host or region line no scan is in a net.
  bool keeping = false;
  const NetMarkFilter filter{BlocksFor(passOver)};
  for (;;) {
    std::string_view line;
    // Most lines lie outside the nets kept, where only zone, host and
    // region lines count: the others are passed over, only counted.
    const ReadStatus status = keeping ? reader.Next(kNodelistPieceLength, line)
                                      : reader.NextWanted(kNodelistPieceLength, filter,
                                                          piece, line);
    if (status == ReadStatus::kError) return false;
    if (status == ReadStatus::kEnd) break;
    const std::uint64_t at = piece++;
    if (line[0] == ',') {
      // Most lines of a net are nodes with an empty keyword: their number
      // follows the comma. Outside the nets kept, the pass-over hands out
      // such a line only where it could not see its first four bytes.
      if (keeping) {
        AddEntry(index, at, last, NodelistIndex::kNode,
                 ReadNumber(line.data() + 1, line.data() + line.size()));
      }
      continue;
    }
    if (line[0] == ';') continue;
    const ClassifiedLine classified = Classify(line);
    switch (classified.kind) {
      case LineKind::kZone:
        index.marks.push_back(
            {at, index.entries.size(), NumberAtColumn(line, classified.offset), true});
        last = at;
        break;
      case LineKind::kHost: {
        const std::uint16_t number = NumberAtColumn(line, classified.offset);
        const bool chosen = nets.Has(number);
        // Another net's line matters to a scan only where it ends a net
        // kept before it.
        if (chosen || keeping) {
          index.marks.push_back({at, index.entries.size(), number, false});
          last = at;
        }
        keeping = chosen;
        break;
      }
      case LineKind::kHub:
      case LineKind::kNode:
        if (keeping) {
          AddEntry(index, at, last,
                   classified.kind == LineKind::kHub ? NodelistIndex::kHub : NodelistIndex::kNode,
                   NumberAtColumn(line, classified.offset));
        }
        break;
      case LineKind::kOther:
        break;
    }
  }
  index.pieces = piece;
  return true;
}

}  // namespace weave
