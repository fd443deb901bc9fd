// The dialects: the RouteType words, in the order they are compared, and the
// writer of each RouteKind.
#ifndef WEAVE_OUTPUT_DIALECTS_DIALECTS_H_
#define WEAVE_OUTPUT_DIALECTS_DIALECTS_H_

#include <cstdint>

namespace weave {

struct RunState;

using DialectWriter = void (*)(RunState& run);

struct Dialect {
  // Compared, letter case aside, with the beginning of the RouteType value.
  const char* word;
  std::uint16_t kind;
  DialectWriter write;
};

inline constexpr std::uint16_t kTMailKind = 3;

// The first dialect whose word begins `argument`, or null.
const Dialect* MatchDialect(const char* argument);

// Writes the routing section with the writer of the run's RouteKind.
void WriteDialect(RunState& run);

void WriteSquish(RunState& run);
void WriteXmail(RunState& run);

}  // namespace weave

#endif  // WEAVE_OUTPUT_DIALECTS_DIALECTS_H_
