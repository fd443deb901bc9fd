#include "run/console.h"

#include <cstdarg>
#include <cstdio>

#include "platform/file_system.h"
#include "run/text.h"

namespace weave {

void Console::Flush() {
  if (pending_.empty()) return;
  WriteStandardError(pending_);
  pending_.clear();
  lastWrite_ = std::chrono::steady_clock::now();
}

void Console::Write(std::string_view text) {
  if (capturing_) {
    captured_.append(text);
    return;
  }
  if (pending_.empty()) {
    WriteStandardError(text);
    lastWrite_ = std::chrono::steady_clock::now();
    return;
  }
  // Joining the held pieces keeps the order and needs only one write.
  pending_.append(text);
  Flush();
}

void Console::WriteProgress(std::string_view text) {
  if (capturing_) {
    captured_.append(text);
    return;
  }
  pending_.append(text);
  Progressed();
}

void Console::WriteOutput(std::string_view text) {
  if (capturing_) {
    capturedOutput_.append(text);
    return;
  }
  Flush();
  // Through the C runtime, whose text mode ends the lines as the
  // platform's text files end them.
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

// The count runs on across flushes, so up to 15 pieces can wait unchecked after the interval has
// passed.
void Console::Progressed() {
  // Reading the clock costs more than holding a mark: it is looked at for
  // every kProgressCheck-th piece only.
  if (++progressPieces_ % kProgressCheck == 0 &&
      std::chrono::steady_clock::now() - lastWrite_ >= kProgressInterval) {
    Flush();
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
