/*
 * Prints configuration errors through the run's console and cuts arguments at white space; text
 * that starts with white space gives an empty word.
 */
#include "run/config_line.h"

#include "platform/ascii.h"
#include "run/run_state.h"

namespace weave {

bool ConfigError(RunState& run, const char* message) {
  run.console.Print("\n%s %u: %s", run.configPath.c_str(),
                    static_cast<unsigned>(run.configLineNumber), message);
  return false;
}

std::string CopyFirstWord(const char* text) {
  const char* end = text;
  while (*end != '\0' && !IsSpace(*end)) ++end;
  return std::string(text, end);
}

}  // namespace weave
