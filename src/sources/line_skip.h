// Passing over the nodelist lines a scan ignores without handling them one
// by one: outside the selected net almost every line is ignored on its first
// letter, and finding where each line ends is then most of a scan's work.
#ifndef WEAVE_SOURCES_LINE_SKIP_H_
#define WEAVE_SOURCES_LINE_SKIP_H_

#include <cstddef>
#include <string_view>

namespace weave {

// The first letters of the lines a scan must look at in its present state,
// in either letter case.
class LineStarts {
 public:
  explicit LineStarts(std::string_view lowerCaseLetters) {
    for (char c : lowerCaseLetters) {
      wanted_[static_cast<unsigned char>(c)] = true;
      wanted_[static_cast<unsigned char>(c - 'a' + 'A')] = true;
    }
  }

  bool Matches(char c) const { return wanted_[static_cast<unsigned char>(c)]; }

 private:
  bool wanted_[256] = {};
};

// `data` begins where a piece of at most `pieceLength` bytes begins (as
// LineReader cuts them). Returns how many bytes of it are whole pieces,
// each ended by a newline, no one of them beginning with one of `starts`;
// the first piece after them begins with one of `starts`, or is not (or not
// known to be) ended by a newline within `data`. Adds the pieces passed over
// to `pieces`; the caller reads on from there one piece at a time.
std::size_t PassOverPieces(std::string_view data, const LineStarts& starts,
                           std::size_t pieceLength, std::size_t& pieces);

}  // namespace weave

#endif  // WEAVE_SOURCES_LINE_SKIP_H_
