// Passing over the nodelist lines a scan ignores without handling them one
// by one: outside the selected net almost every line is ignored, and finding
// where each line ends is then most of a scan's work.
#ifndef WEAVE_SOURCES_LINE_SKIP_H_
#define WEAVE_SOURCES_LINE_SKIP_H_

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace weave {

// The keywords of the lines a scan must look at in its present state, in
// either letter case: at most three, lower case, no two with the same first
// letter. `lookAlikes` are keywords of lines that begin like one of them and
// need not be looked at; they only make the pass over the rest quicker.
class LineStarts {
 public:
  explicit LineStarts(std::initializer_list<std::string_view> keywords,
                      std::initializer_list<std::string_view> lookAlikes = {});

  // From now on a line of `keyword` is looked at only when its number, read
  // from character `offset` on (see NumberAtColumn), is `number`: lines
  // of other numbers leave the scan as it is.
  void RequireNumber(std::string_view keyword, std::size_t offset, std::uint16_t number);

  // True when the piece at `piece` begins with one of the keywords, or may
  // do so: when the bytes that would tell lie at or past `end`.
  bool Matches(const char* piece, const char* end) const;

  // True when the scan must look at the piece at `piece`: it matches, and
  // it has the required number or is not (or not known to be) ended by a
  // newline within `end` and `pieceLength` bytes.
  bool StopsAt(const char* piece, const char* end, std::size_t pieceLength) const;

  int count() const { return count_; }
  // What a pass in blocks looks for: the keywords' letters at `position`
  // (0 or 2) of a line, lower case.
  const unsigned char* letters() const { return letters_; }
  std::size_t position() const { return position_; }

 private:
  // The keyword the piece at `piece` begins with, -1 for none, -2 when the
  // data ends before that is known.
  int MatchingKeyword(const char* piece, const char* end) const;

  std::string_view keywords_[3];
  bool numbered_[3] = {};
  std::size_t numberAt_[3] = {};
  std::uint16_t number_[3] = {};
  unsigned char letters_[3] = {};
  std::size_t position_ = 0;
  int count_ = 0;
};

// The number of a nodelist line read from character `offset` on, like atoi
// but never past the end of the line, modulo 65536; a line too short to
// reach it reads 0. The text of a line ends at its first NUL byte, if any.
std::uint16_t NumberAtColumn(std::string_view line, std::size_t offset);

// `data` begins where a piece of at most `pieceLength` bytes begins (as
// LineReader cuts them). Returns how many bytes of it are whole pieces,
// each ended by a newline, at none of which `starts` stops (StopsAt); the
// first piece after them is one it stops at, or is not (or not known to be)
// ended by a newline within `data`. Adds the
// pieces passed over to `pieces`; the caller reads on from there one piece
// at a time.
std::size_t PassOverPieces(std::string_view data, const LineStarts& starts,
                           std::size_t pieceLength, std::size_t& pieces);

}  // namespace weave

#endif  // WEAVE_SOURCES_LINE_SKIP_H_
