// What a keyword handler needs of the configuration line it is handling:
// the error line that names the file and the line, and the first word of
// its argument.
#ifndef WEAVE_RUN_CONFIG_LINE_H_
#define WEAVE_RUN_CONFIG_LINE_H_

#include <string>

namespace weave {

struct RunState;

// Prints the configuration error line "\n<file> <line>: <message>" for the
// line being handled and returns false, for `return ConfigError(...)`.
bool ConfigError(RunState& run, const char* message);

// The characters of `text` before its first white-space character.
std::string CopyFirstWord(const char* text);

}  // namespace weave

#endif  // WEAVE_RUN_CONFIG_LINE_H_
