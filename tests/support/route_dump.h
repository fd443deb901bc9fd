// The route table as text, so that a test compares the whole table at once.
#ifndef WEAVE_TESTS_SUPPORT_ROUTE_DUMP_H_
#define WEAVE_TESTS_SUPPORT_ROUTE_DUMP_H_

#include <string>

#include "run/run_state.h"

namespace weave::test {

// One line per item in table order: the target, then "root", "covered" or
// "via " and the target of the item it is routed via, then " relay" while
// viaOnly is set. Addresses in full, "*" for a wildcard field:
//   2:450/1 root
//   2:450/7 root relay
//   2:451/* via 2:450/1
std::string DumpRoutes(const RunState& run);

// "zone:net/node" with "*" for wildcard fields.
std::string PlainAddress(const NodeAddress& address);

}  // namespace weave::test

#endif  // WEAVE_TESTS_SUPPORT_ROUTE_DUMP_H_
