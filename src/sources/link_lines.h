// The direct links given by the operator: Link lines, and the DefaultFlavor
// lines that set the flavour of the links resolution adds.
#ifndef WEAVE_SOURCES_LINK_LINES_H_
#define WEAVE_SOURCES_LINK_LINES_H_

namespace weave {

struct RunState;

// Keyword handlers (pass 2). Link: one address, then flavour letters; the
// link gets a route item of its own, a root. False, after "Too many
// links.", when the link table is full.
bool HandleLink(RunState& run, const char* argument);
bool HandleDefaultFlavor(RunState& run, const char* argument);

}  // namespace weave

#endif  // WEAVE_SOURCES_LINK_LINES_H_
