// The answer to --explain ADDRESS: after a dry run, how the routing treats
// one address, from the facts the run recorded as it went.
#ifndef WEAVE_DRIVER_EXPLAIN_H_
#define WEAVE_DRIVER_EXPLAIN_H_

#include <string_view>

#include "model/node_address.h"

namespace weave {

struct RunState;

// True for "[[zone:]net/]node[.point]" with decimal numbers below 65535,
// a zone only with a net.
bool ExplainAddressIsWellFormed(std::string_view text);

// Prints the explanation of run.explainAddress on the standard output. The
// run has written its section in memory (a dry run); `addressBeforeWriting`
// is the CurrentAddress the writer began with.
void Explain(RunState& run, const NodeAddress& addressBeforeWriting);

}  // namespace weave

#endif  // WEAVE_DRIVER_EXPLAIN_H_
