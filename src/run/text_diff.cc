#include "run/text_diff.h"

#include <algorithm>

namespace weave {

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

namespace {

// Beyond this many edits a middle part is shown dropped and added whole:
// the search keeps its reaches for every number of edits, which grows with
// their square.
constexpr long kMostEdits = 4000;

// Myers' greedy search on before[b0, b1) and after[a0, a1), which share
// neither their first nor their last line; the steps appended in order.
void DiffMiddle(const std::vector<std::string_view>& before,
                const std::vector<std::string_view>& after, long b0, long b1, long a0,
                long a1, std::vector<DiffStep>& out) {
  const long n = b1 - b0;
  const long m = a1 - a0;
  // For each number d of edits, the furthest x reached on each diagonal
  // k = x - y from -d to d, kept to trace the path back.
  std::vector<std::vector<long>> trace;
  std::vector<long> reach(3, 0);  // d = -1: diagonal 1 reaches x = 0
  long found = -1;
  for (long d = 0; d <= std::min(n + m, kMostEdits) && found < 0; ++d) {
    const std::vector<long>& last = reach;  // diagonals -(d-1) .. d-1 at [k + d]
    std::vector<long> next(static_cast<std::size_t>(2 * d + 1), 0);
    auto at = [&](long k) { return last[static_cast<std::size_t>(k + d)]; };
    for (long k = -d; k <= d; k += 2) {
      long x;
      if (d == 0) {
        x = 0;
      } else if (k == -d || (k != d && at(k - 1) < at(k + 1))) {
        x = at(k + 1);  // down: a line added
      } else {
        x = at(k - 1) + 1;  // right: a line dropped
      }
      long y = x - k;
      while (x < n && y < m && before[static_cast<std::size_t>(b0 + x)] ==
                                   after[static_cast<std::size_t>(a0 + y)]) {
        ++x;
        ++y;
      }
      next[static_cast<std::size_t>(k + d)] = x;
      if (x >= n && y >= m) {
        found = d;
        break;
      }
    }
    // Stored with room on both sides, so that round d + 1 reads k +- 1.
    reach.assign(static_cast<std::size_t>(2 * d + 3), 0);
    for (long k = -d; k <= d; ++k) reach[static_cast<std::size_t>(k + d + 1)] = next[static_cast<std::size_t>(k + d)];
    trace.push_back(std::move(next));
  }
  if (found < 0) {
    for (long x = 0; x < n; ++x) {
      out.push_back({DiffStep::kDrop, static_cast<std::size_t>(b0 + x), static_cast<std::size_t>(a0)});
    }
    for (long y = 0; y < m; ++y) {
      out.push_back({DiffStep::kAdd, static_cast<std::size_t>(b1), static_cast<std::size_t>(a0 + y)});
    }
    return;
  }
  // Back from the end: each edit, and the lines kept after it.
  std::vector<DiffStep> steps;
  auto keep = [&](long x, long y) {
    steps.push_back({DiffStep::kKeep, static_cast<std::size_t>(b0 + x), static_cast<std::size_t>(a0 + y)});
  };
  long x = n, y = m;
  for (long d = found; d > 0; --d) {
    const std::vector<long>& r = trace[static_cast<std::size_t>(d - 1)];
    auto at = [&](long k) { return r[static_cast<std::size_t>(k + d - 1)]; };
    const long k = x - y;
    const bool added = k == -d || (k != d && at(k - 1) < at(k + 1));
    const long previousK = added ? k + 1 : k - 1;
    const long previousX = at(previousK);
    const long previousY = previousX - previousK;
    const long editedX = added ? previousX : previousX + 1;
    while (x > editedX) keep(--x, --y);
    steps.push_back({added ? DiffStep::kAdd : DiffStep::kDrop,
                     static_cast<std::size_t>(b0 + previousX), static_cast<std::size_t>(a0 + previousY)});
    x = previousX;
    y = previousY;
  }
  while (x > 0) keep(--x, --y);
  out.insert(out.end(), steps.rbegin(), steps.rend());
}

}  // namespace

std::vector<DiffStep> DiffLines(const std::vector<std::string_view>& before,
                                const std::vector<std::string_view>& after) {
  // The head and tail of a destination stay as they are: only the part
  // between them is searched.
  long n = static_cast<long>(before.size());
  long m = static_cast<long>(after.size());
  long head = 0;
  while (head < n && head < m && before[static_cast<std::size_t>(head)] == after[static_cast<std::size_t>(head)]) ++head;
  long tail = 0;
  while (tail < n - head && tail < m - head &&
         before[static_cast<std::size_t>(n - 1 - tail)] == after[static_cast<std::size_t>(m - 1 - tail)]) {
    ++tail;
  }
  std::vector<DiffStep> steps;
  for (long i = 0; i < head; ++i) {
    steps.push_back({DiffStep::kKeep, static_cast<std::size_t>(i), static_cast<std::size_t>(i)});
  }
  DiffMiddle(before, after, head, n - tail, head, m - tail, steps);
  for (long i = tail; i > 0; --i) {
    steps.push_back({DiffStep::kKeep, static_cast<std::size_t>(n - i), static_cast<std::size_t>(m - i)});
  }
  // Within each run of changes, the drops first, as diff -u shows them.
  for (std::size_t i = 0; i < steps.size();) {
    if (steps[i].kind == DiffStep::kKeep) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < steps.size() && steps[end].kind != DiffStep::kKeep) ++end;
    std::stable_partition(steps.begin() + static_cast<long>(i), steps.begin() + static_cast<long>(end),
                          [](const DiffStep& s) { return s.kind == DiffStep::kDrop; });
    i = end;
  }
  return steps;
}

namespace {

std::string Range(std::size_t start, std::size_t count) {
  // As diff -u: "l,c", or "l" for one line, and an empty range names the
  // line before it.
  if (count == 1) return std::to_string(start + 1);
  return std::to_string(count == 0 ? start : start + 1) + "," + std::to_string(count);
}

}  // namespace

std::string UnifiedDiff(std::string_view before, std::string_view after,
                        const std::string& beforeLabel, const std::string& afterLabel,
                        std::size_t context) {
  // A last line without its line end differs from the same text with one;
  // it is marked by a "\n", which no other line holds, and shown as diff
  // shows it.
  std::vector<std::string> aLines, bLines;
  for (std::string_view line : SplitLines(before)) aLines.emplace_back(line);
  for (std::string_view line : SplitLines(after)) bLines.emplace_back(line);
  if (!before.empty() && before.back() != '\n') aLines.back() += '\n';
  if (!after.empty() && after.back() != '\n') bLines.back() += '\n';
  const std::vector<std::string_view> a(aLines.begin(), aLines.end());
  const std::vector<std::string_view> b(bLines.begin(), bLines.end());
  const std::vector<DiffStep> steps = DiffLines(a, b);
  std::string out;
  auto put = [&out](char mark, std::string_view line) {
    out += mark;
    if (!line.empty() && line.back() == '\n') {
      out.append(line.substr(0, line.size() - 1)).append("\n\\ No newline at end of file\n");
    } else {
      out.append(line).append("\n");
    }
  };
  std::size_t i = 0;
  while (true) {
    // The next change, and the hunk around it: changes closer than twice
    // the context share one hunk.
    while (i < steps.size() && steps[i].kind == DiffStep::kKeep) ++i;
    if (i == steps.size()) break;
    std::size_t first = i >= context ? i - context : 0;
    // Never reach back into the hunk before (its context is its own).
    std::size_t last = i;
    for (std::size_t j = i; j < steps.size(); ++j) {
      if (steps[j].kind != DiffStep::kKeep) {
        last = j;
      } else if (j - last > 2 * context) {
        break;
      }
    }
    std::size_t end = std::min(steps.size(), last + 1 + context);
    std::size_t oldCount = 0, newCount = 0;
    for (std::size_t j = first; j < end; ++j) {
      if (steps[j].kind != DiffStep::kAdd) ++oldCount;
      if (steps[j].kind != DiffStep::kDrop) ++newCount;
    }
    if (out.empty()) out = "--- " + beforeLabel + "\n+++ " + afterLabel + "\n";
    out += "@@ -" + Range(steps[first].oldLine, oldCount) + " +" +
           Range(steps[first].newLine, newCount) + " @@\n";
    for (std::size_t j = first; j < end; ++j) {
      const DiffStep& step = steps[j];
      if (step.kind == DiffStep::kKeep) {
        put(' ', a[step.oldLine]);
      } else if (step.kind == DiffStep::kDrop) {
        put('-', a[step.oldLine]);
      } else {
        put('+', b[step.newLine]);
      }
    }
    i = end;
  }
  return out;
}

}  // namespace weave
