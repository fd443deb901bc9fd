// The console: every message of a run goes through one sink, which writes to
// the standard error stream or, for tests, collects the text.
#ifndef WEAVE_DRIVER_CONSOLE_H_
#define WEAVE_DRIVER_CONSOLE_H_

#include <string>
#include <string_view>

namespace weave {

class Console {
 public:
  // From now on text is collected instead of written.
  void Capture() { capturing_ = true; }
  const std::string& captured() const { return captured_; }

  void Write(std::string_view text);
  void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));

 private:
  bool capturing_ = false;
  std::string captured_;
};

}  // namespace weave

#endif  // WEAVE_DRIVER_CONSOLE_H_
