#include "driver/console.h"

#include <cstdarg>
#include <cstdio>

#include "driver/text.h"

namespace weave {

void Console::Write(std::string_view text) {
  if (capturing_) {
    captured_.append(text);
  } else {
    std::fwrite(text.data(), 1, text.size(), stderr);
    // Some C runtimes buffer stderr when it is not a terminal; progress
    // must show when it happens, also in a batch job's log.
    std::fflush(stderr);
  }
}

void Console::Print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatV(format, args);
  va_end(args);
  Write(text);
}

}  // namespace weave
