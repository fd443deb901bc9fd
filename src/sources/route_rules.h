// Routing rules given by the operator: DefaultRoute lines, route files and
// trust files.
#ifndef WEAVE_SOURCES_ROUTE_RULES_H_
#define WEAVE_SOURCES_ROUTE_RULES_H_

namespace weave {

struct RunState;

// "[>] relay target...": every target routed via the relay. In the redirect
// form a first address that is one of ours is routed via the main address
// and the next one becomes the relay. `line` is read no further than its
// first newline or NUL byte.
void HandleRuleLine(RunState& run, const char* line);

// "destination neighbour...": the destination routed via each listed
// neighbour that is a link, so the last such neighbour wins. Read as far
// as HandleRuleLine reads.
void HandleTrustLine(RunState& run, const char* line);

// Keyword handlers: RouteFile (pass 3), TrustFile (pass 4), DefaultRoute
// (pass 5).
bool HandleRouteFile(RunState& run, const char* argument);
bool HandleTrustFile(RunState& run, const char* argument);
bool HandleDefaultRoute(RunState& run, const char* argument);

}  // namespace weave

#endif  // WEAVE_SOURCES_ROUTE_RULES_H_
