// A nodelist file taken in once and kept as what its scans need: the lines
// that move a scan from net to net (zone, host and region lines) and the
// hub and node lines between them, each with its number and its place in
// the count of pieces. A scan then visits only the lines of its net, and a
// second Nodeweave line that chooses the same file does not read it again.
#ifndef WEAVE_SOURCES_NODELIST_INDEX_H_
#define WEAVE_SOURCES_NODELIST_INDEX_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace weave {

class LineReader;

struct NodelistIndex {
  // A zone line, or a host or region line (a region line opens and ends a
  // net just as a host line does).
  struct Mark {
    std::uint64_t piece;  // pieces before it
    std::size_t firstEntry;  // entries before it
    std::uint16_t number;
    bool zone;
  };

  enum EntryKind : std::uint16_t { kGap = 0, kNode = 1, kHub = 2 };

  // A hub or node line after the first host or region line, in four bytes
  // (a nodelist has tens of thousands): the pieces from the line or mark
  // before it to this one, times 4, plus its kind. A gap longer than
  // kLongestStep is made up of kGap entries first.
  struct Entry {
    std::uint16_t number;
    std::uint16_t step;
    std::uint16_t pieces() const { return step >> 2; }
    EntryKind kind() const { return static_cast<EntryKind>(step & 3); }
  };
  static constexpr std::uint16_t kLongestStep = 0x3FFF;

  // The path the file was opened by.
  std::string path;
  std::vector<Mark> marks;
  std::vector<Entry> entries;
  // Every piece of the file, comments and ignored lines included.
  std::uint64_t pieces = 0;
};

// Reads `reader` to its end in nodelist pieces (999 bytes at most) into
// `index`. False on a read error: what was read is then no whole nodelist.
bool IndexNodelist(LineReader& reader, NodelistIndex& index);

// The number of a nodelist line read from character `offset` on, like atoi
// but never past the end of the line, modulo 65536; a line too short to
// reach it reads 0. The text of a line ends at its first NUL byte, if any.
std::uint16_t NumberAtColumn(std::string_view line, std::size_t offset);

}  // namespace weave

#endif  // WEAVE_SOURCES_NODELIST_INDEX_H_
