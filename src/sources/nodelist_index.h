// A nodelist file taken in once and kept as what its scans need: the lines
// that move a scan from net to net (zone, host and region lines) and the
// hub and node lines between them, each with its number and its place in
// the count of pieces. A scan then visits only the lines of its net, and a
// second Nodeweave line that chooses the same file does not read it again.
// An index may keep only the nets that some scan will ask for.
#ifndef WEAVE_SOURCES_NODELIST_INDEX_H_
#define WEAVE_SOURCES_NODELIST_INDEX_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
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
  // (a nodelist has tens of thousands): its number, its kind, and the
  // pieces from the line or mark before it to this one. A gap longer than
  // kLongestStep is made up of kGap entries first.
  struct Entry {
    std::uint32_t bits;
    static Entry Make(std::uint16_t number, EntryKind kind, std::uint32_t pieces) {
      return {number | static_cast<std::uint32_t>(kind) << 16 | pieces << 18};
    }
    std::uint16_t number() const { return static_cast<std::uint16_t>(bits); }
    EntryKind kind() const { return static_cast<EntryKind>(bits >> 16 & 3); }
    std::uint32_t pieces() const { return bits >> 18; }
  };
  static constexpr std::uint32_t kLongestStep = 0x3FFF;

  // The entries in blocks, which are never copied as the list grows: a
  // block's memory is touched only as far as it is filled.
  class EntryList {
   public:
    void push_back(Entry entry) {
      if (used_ == kBlock || blocks_.empty()) {
        blocks_.emplace_back(new Entry[kBlock]);
        used_ = 0;
      }
      blocks_.back()[used_++] = entry;
    }
    std::size_t size() const { return blocks_.empty() ? 0 : (blocks_.size() - 1) * kBlock + used_; }
    Entry operator[](std::size_t i) const { return blocks_[i / kBlock][i % kBlock]; }

   private:
    static constexpr std::size_t kBlock = 16384;
    std::vector<std::unique_ptr<Entry[]>> blocks_;
    std::size_t used_ = 0;
  };

  // The path the file was opened by.
  std::string path;
  std::vector<Mark> marks;
  EntryList entries;
  // Every piece of the file, comments and ignored lines included.
  std::uint64_t pieces = 0;
};

// The nets whose hub and node lines an index keeps: every net, or those of
// the given numbers, in any zone. An index of some nets is fit for scans of
// those nets only.
class NetChoice {
 public:
  static NetChoice Every() { return NetChoice(); }
  explicit NetChoice(std::span<const std::uint16_t> nets);

  bool Has(std::uint16_t net) const;

 private:
  NetChoice() = default;

  bool every_ = true;
  // Sorted, without repeats.
  std::vector<std::uint16_t> nets_;
};

// Reads `reader` to its end in nodelist pieces (999 bytes at most) into a
// fresh `index`, with the entries of the nets `nets` chooses. The zone
// lines are all kept; of the host and region lines only those of the nets
// chosen and those that end one. False on a read error: what was read is
// then no whole nodelist.
bool IndexNodelist(LineReader& reader, NodelistIndex& index,
                   const NetChoice& nets = NetChoice::Every());

}  // namespace weave

#endif  // WEAVE_SOURCES_NODELIST_INDEX_H_
