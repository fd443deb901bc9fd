// Helpers shared by the tests: scratch directories, whole-file reads and
// writes, the real programs run in a directory, and fresh run states.
#ifndef WEAVE_TESTS_SUPPORT_TEST_SUPPORT_H_
#define WEAVE_TESTS_SUPPORT_TEST_SUPPORT_H_

#include <sys/types.h>

#include <string>
#include <vector>

#include "run/run_state.h"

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
  std::string consoleBytes;  // the console as written, before any CRLF is undone
};

// The end-to-end tests run build/weave32, or, when the environment variable
// WEAVE_TEST_PROGRAM is set, the command it names (words separated by
// blanks), which is taken to be the Win32 program, for example
//   WEAVE_TEST_PROGRAM="wine /path/to/weave32.exe"
// True in that case.
bool TestingWin32Program();

// Runs `program` with `args` in `directory` and waits for it. weave32 is
// replaced by WEAVE_TEST_PROGRAM when that is set; the console of the Win32
// program must then end every line with CRLF, and `console` has them as LF.
// A run that has not ended after `deadlineSeconds` (when not 0) is killed
// and has status -1, and so is one that writes a file of more than 64 MiB:
// for runs that must never wait on anything, nor read without end.
ProgramResult RunProgramIn(const std::string& directory,
                           const std::vector<std::string>& args,
                           const std::string& program = WEAVE32_PATH,
                           int deadlineSeconds = 0);

// Starts weave32 (or WEAVE_TEST_PROGRAM) with `args` in `directory`, its
// console going to `consoleFd` and its standard output nowhere, and returns
// at once with its process id.
pid_t StartProgramIn(const std::string& directory,
                     const std::vector<std::string>& args, int consoleFd);

// Text as the host program writes it: for the Win32 program, every CRLF
// becomes LF; otherwise the text as it stands.
std::string HostLineEnds(const std::string& text);

// The path of the program `name` in a directory of PATH, or "" when it is
// not installed.
std::string FindOnPath(const char* name);

// The banner of weave32, as every run begins.
std::string Banner(const char* tag = "Win32");

// Replaces the time text of every routing section header ("Tue Dec 22
// 16:21:40 2026") with "<time>", so that whole files can be compared. The
// line ends go through HostLineEnds as well, so a file the Win32 program
// wrote compares with what the host program writes.
std::string MaskTime(const std::string& text);
// The same, with the line ends left as they are.
std::string MaskTimeOnly(const std::string& text);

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
