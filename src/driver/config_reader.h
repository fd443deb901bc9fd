// The configuration file reader: six passes over one file; in each pass the
// lines whose keyword belongs to it go to the keyword's handler.
#ifndef WEAVE_DRIVER_CONFIG_READER_H_
#define WEAVE_DRIVER_CONFIG_READER_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace weave {

struct RunState;

// A handler gets the rest of its line after the keyword and the blanks that
// follow it (still ending in the line's newline, if it has one). It returns
// false after printing its own message.
using KeywordHandler = bool (*)(RunState& run, const char* argument);

struct Keyword {
  std::string_view name;
  std::uint16_t pass;
  KeywordHandler handler;
  // The handler is told the arguments of the keyword's later lines.
  bool looksAhead = false;
};

inline constexpr int kConfigPasses = 6;

// Reads the file named by the run's configPath, pass 0 to 5, with the check
// after each pass; the first pass that fails ends the reading.
bool ReadConfiguration(RunState& run);

// The check after pass `pass`.
bool ValidatePass(RunState& run, int pass);

// The text between the double quotes that open `argument`, into `storage`.
// An argument that does not begin with a double quote leaves `storage` as it
// was; a missing closing quote is an error.
bool ReadQuotedText(RunState& run, const char* argument, std::string& storage);

}  // namespace weave

#endif  // WEAVE_DRIVER_CONFIG_READER_H_
