// Marks as Covered every routed item that its most specific covering
// pattern already routes the same way, so only patterns and their
// exceptions are written. Makes no new pattern.
#ifndef WEAVE_RESOLVE_MINIMISE_TREE_H_
#define WEAVE_RESOLVE_MINIMISE_TREE_H_

#include "model/route_table.h"

namespace weave {

struct RunState;

// By zone, then net, then node, ascending; the wildcard is the largest
// value, so the most specific of the patterns covering an address sorts
// first. Returns -1, 0 or 1.
int ComparePatterns(const RouteItem& a, const RouteItem& b);

// Does nothing when Minimize is off. Never fails the run.
void MinimiseTree(RunState& run);

}  // namespace weave

#endif  // WEAVE_RESOLVE_MINIMISE_TREE_H_
