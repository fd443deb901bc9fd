// The answer to --explain ADDRESS: after a dry run, how the routing treats
// one address, from the facts the run recorded as it went.
#ifndef WEAVE_DRIVER_EXPLAIN_H_
#define WEAVE_DRIVER_EXPLAIN_H_

#include <string_view>

namespace weave {

struct RunState;

// True for "[[zone:]net/]node[.point]" with decimal numbers below 65535,
// a zone only with a net.
bool ExplainAddressIsWellFormed(std::string_view text);

// Prints the explanation of run.explainAddress on the standard output. The
// run has written its section in memory (a dry run), noting which item
// each entry came from and the line it went into.
void Explain(RunState& run);

}  // namespace weave

#endif  // WEAVE_DRIVER_EXPLAIN_H_
