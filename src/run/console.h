// The console: every message of a run goes through one sink, which writes to
// the standard error stream or, for tests, collects the text.
#ifndef WEAVE_RUN_CONSOLE_H_
#define WEAVE_RUN_CONSOLE_H_

#include <chrono>
#include <string>
#include <string_view>

namespace weave {

class Console {
 public:
  Console() = default;
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;
  ~Console() { Flush(); }

  // From now on text is collected instead of written.
  void Capture() { capturing_ = true; }
  const std::string& captured() const { return captured_; }
  // What went to the standard output while capturing.
  const std::string& capturedOutput() const { return capturedOutput_; }

  // The answer of a dry run or an explanation: to the standard output,
  // after whatever the console holds back.
  void WriteOutput(std::string_view text);

  // Writes at once, after any progress marks still held back.
  void Write(std::string_view text);
  void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // Text that comes in floods (the nodelist spinner, re-routing notices):
  // the same bytes in the same place, but written at most every
  // kProgressInterval (checked every kProgressCheck pieces) or with the
  // next Write, so that a flood does not make one system call per mark or
  // line.
  void WriteProgress(std::string_view text);

  // Writes out what is held back.
  void Flush();

 private:
  // Counts a piece of progress text just held back, and writes out what
  // is held when it is time.
  void Progressed();

  static constexpr std::chrono::milliseconds kProgressInterval{40};
  static constexpr unsigned kProgressCheck = 16;

  bool capturing_ = false;
  std::string captured_;
  std::string capturedOutput_;
  std::string pending_;
  std::chrono::steady_clock::time_point lastWrite_{};
  unsigned progressPieces_ = 0;
};

}  // namespace weave

#endif  // WEAVE_RUN_CONSOLE_H_
