#include "sources/nodelist_index.h"

#include <cstring>

#include "driver/line_reader.h"
#include "driver/text.h"

namespace weave {

namespace {

constexpr std::size_t kNodelistPieceLength = 999;

enum class LineKind { kOther, kZone, kHost, kHub, kNode };

struct ClassifiedLine {
  LineKind kind = LineKind::kOther;
  // Where the line's number is read from.
  std::size_t offset = 0;
};

// True when `line` begins with the lower-case `prefix`, letter case aside.
bool BeginsWithKeyword(std::string_view line, const char* prefix, std::size_t length) {
  if (line.size() < length) return false;
  for (std::size_t i = 0; i < length; ++i) {
    if (FoldCase(line[i]) != prefix[i]) return false;
  }
  return true;
}

struct Rule {
  const char* prefix;
  std::size_t length;
  LineKind kind;
  std::size_t offset;
};

// Region lines end the selected net like host lines: a region's
// independent nodes are no nodes of the net scanned before it.
constexpr Rule kZone = {"zone", 4, LineKind::kZone, 5};
constexpr Rule kHost = {"host", 4, LineKind::kHost, 5};
constexpr Rule kRegion = {"region", 6, LineKind::kHost, 7};
constexpr Rule kHub = {"hub", 3, LineKind::kHub, 4};
constexpr Rule kPvt = {"pvt", 3, LineKind::kNode, 4};
constexpr Rule kHold = {"hold", 4, LineKind::kNode, 5};
constexpr Rule kDown = {"down", 4, LineKind::kNode, 5};

ClassifiedLine Classify(std::string_view line) {
  // No two prefixes begin alike but those that start with "h", so the first
  // letter picks the one or three rules that can match; most lines are
  // node lines with an empty keyword.
  const Rule* rules[3] = {};
  switch (FoldCase(line[0])) {
    case ',': return {LineKind::kNode, 1};
    case 'z': rules[0] = &kZone; break;
    case 'h':
      rules[0] = &kHost;
      rules[1] = &kHub;
      rules[2] = &kHold;
      break;
    case 'r': rules[0] = &kRegion; break;
    case 'p': rules[0] = &kPvt; break;
    case 'd': rules[0] = &kDown; break;
    default: break;
  }
  for (const Rule* rule : rules) {
    if (rule && BeginsWithKeyword(line, rule->prefix, rule->length)) {
      return {rule->kind, rule->offset};
    }
  }
  return {};
}

}  // namespace

bool IndexNodelist(LineReader& reader, NodelistIndex& index) {
  index.marks.clear();
  index.entries.clear();
  std::uint64_t piece = 0;
  // Where the last mark or entry stands; entries count from there.
  std::uint64_t last = 0;
  // Before the first host or region line no scan is in a net.
  bool inNets = false;
  std::string_view line;
  for (;; ++piece) {
    ReadStatus status = reader.Next(kNodelistPieceLength, line);
    if (status == ReadStatus::kEnd) break;
    if (status == ReadStatus::kError) return false;
    const ClassifiedLine classified = Classify(line);
    switch (classified.kind) {
      case LineKind::kZone:
      case LineKind::kHost:
        index.marks.push_back({piece, index.entries.size(),
                               NumberAtColumn(line, classified.offset),
                               classified.kind == LineKind::kZone});
        inNets = inNets || classified.kind == LineKind::kHost;
        last = piece;
        break;
      case LineKind::kHub:
      case LineKind::kNode: {
        if (!inNets) break;
        for (; piece - last > NodelistIndex::kLongestStep; last += NodelistIndex::kLongestStep) {
          index.entries.push_back({0, NodelistIndex::kLongestStep << 2 | NodelistIndex::kGap});
        }
        const std::uint16_t kind =
            classified.kind == LineKind::kHub ? NodelistIndex::kHub : NodelistIndex::kNode;
        index.entries.push_back({NumberAtColumn(line, classified.offset),
                                 static_cast<std::uint16_t>((piece - last) << 2 | kind)});
        last = piece;
        break;
      }
      case LineKind::kOther:
        break;
    }
  }
  index.pieces = piece;
  return true;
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

}  // namespace weave
