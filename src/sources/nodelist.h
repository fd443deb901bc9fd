// Hub routing from the FidoNet nodelist: every node of one net routed via
// the hub it is listed under, or via the host before the first hub.
#ifndef WEAVE_SOURCES_NODELIST_H_
#define WEAVE_SOURCES_NODELIST_H_

#include <cstdint>
#include <string>

namespace weave {

struct RunState;

// The Nodeweave keyword handler (pass 3): "path mode zone net", where the
// path may be a wildcard pattern (the newest match is taken) and the mode is
// Z (the file holds whole zones) or N or R (a segment of the given zone).
bool HandleNodeweave(RunState& run, const char* argument);

// The newest file matching `pattern`, by the number after the last dot of
// its name; empty when nothing matches or the directory cannot be listed.
std::string ChooseNewestNodelist(RunState& run, const std::string& pattern);

}  // namespace weave

#endif  // WEAVE_SOURCES_NODELIST_H_
