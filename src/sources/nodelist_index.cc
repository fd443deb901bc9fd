#include "sources/nodelist_index.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string_view>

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
  return (word == FourBytes('z', 'o', 'n', 'e')) | (word == FourBytes('h', 'o', 's', 't')) |
         (word == FourBytes('r', 'e', 'g', 'i'));
}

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

bool IndexNodelist(LineReader& reader, NodelistIndex& index, const NetChoice& nets) {
  std::uint64_t piece = 0;
  // Where the last mark or entry stands; entries count from there.
  std::uint64_t last = 0;
  // Whether the lines are those of a net whose entries are kept; before
  // the first host or region line no scan is in a net.
  bool keeping = false;
  for (;;) {
    std::string_view line;
    // Most lines lie outside the nets kept, where only zone, host and
    // region lines count: the others are passed over, only counted.
    const ReadStatus status = keeping ? reader.Next(kNodelistPieceLength, line)
                                      : reader.NextWanted(kNodelistPieceLength, MayMarkANet,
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
