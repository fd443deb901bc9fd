// Helpers shared by the tests: scratch directories, whole-file reads and
// writes, the real programs run in a directory, and fresh run states.
#ifndef WEAVE_TESTS_SUPPORT_TEST_SUPPORT_H_
#define WEAVE_TESTS_SUPPORT_TEST_SUPPORT_H_

#include <string>
#include <vector>

#include "driver/run_state.h"

namespace weave::test {

// A fresh directory, removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  void Write(const std::string& name, const std::string& content) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;

 private:
  std::string path_;
};

void WriteFile(const std::string& path, const std::string& content);
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);

struct ProgramResult {
  int status = -1;
  std::string console;  // everything written to the standard error stream
  std::string output;   // everything written to the standard output stream
};

// Runs `program` with `args` in `directory` and waits for it.
ProgramResult RunProgramIn(const std::string& directory,
                           const std::vector<std::string>& args,
                           const std::string& program = WEAVE32_PATH);

// The banner of weave32, as every run begins.
std::string Banner(const char* tag = "Win32");

// Replaces the time text of every routing section header ("Tue Dec 22
// 16:21:40 2026") with "<time>", so that whole files can be compared.
std::string MaskTime(const std::string& text);

// A run state as the driver leaves it before the configuration is read,
// with its console captured.
class TestRun {
 public:
  TestRun();
  RunState& operator*() { return run_; }
  RunState* operator->() { return &run_; }
  RunState& get() { return run_; }
  const std::string& console() const { return run_.console.captured(); }

  // Adds own addresses, the first one the main address.
  void SetOwn(std::initializer_list<const char*> addresses);
  // Parses one address with CurrentAddress set to the main address.
  NodeAddress Address(const char* text);

 private:
  RunState run_;
};

}  // namespace weave::test

#endif  // WEAVE_TESTS_SUPPORT_TEST_SUPPORT_H_
