// The difference of two texts, line by line, in the unified form of
// "diff -u": what a dry run shows of the destination it would replace.
#ifndef WEAVE_RUN_TEXT_DIFF_H_
#define WEAVE_RUN_TEXT_DIFF_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace weave {

// The lines of `text`, each without its "\n" and without a "\r" before
// it; a last line without a line end counts as a line.
std::vector<std::string_view> SplitLines(std::string_view text);

// One step of a shortest edit script: a line kept, dropped from the old
// text or added from the new one.
struct DiffStep {
  enum Kind { kKeep, kDrop, kAdd };
  Kind kind;
  std::size_t oldLine;  // index in the old lines (of the next old line for kAdd)
  std::size_t newLine;  // index in the new lines (of the next new line for kDrop)
};

// A shortest edit script from `before` to `after` (Myers' greedy method),
// in order; drops come before the adds they stand beside.
std::vector<DiffStep> DiffLines(const std::vector<std::string_view>& before,
                                const std::vector<std::string_view>& after);

// The unified diff of the two texts with `context` lines of context around
// each change, headed "--- <beforeLabel>" and "+++ <afterLabel>"; empty
// when the texts are equal line for line. Every line of it ends with
// "\n"; a last line without a line end is followed, as diff has it, by
// "\\ No newline at end of file".
std::string UnifiedDiff(std::string_view before, std::string_view after,
                        const std::string& beforeLabel, const std::string& afterLabel,
                        std::size_t context = 3);

}  // namespace weave

#endif  // WEAVE_RUN_TEXT_DIFF_H_
