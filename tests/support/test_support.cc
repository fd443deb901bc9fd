/*
 * Runs programs as child processes and gives tests their scratch files and run states.
 * RunProgramIn and StartProgramIn settle the command in the parent, fork, and let the child
 * redirect its streams, change directory and exec; RunProgramIn then waits and reads both streams
 * back from files. WEAVE_TEST_PROGRAM decides both which command runs and whether CRLF becomes LF,
 * so what a test runs and what it compares stay in step.
 */
#include "support/test_support.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

namespace weave::test {

TempDir::TempDir() {
  std::string base = std::filesystem::temp_directory_path() / "weave-test-XXXXXX";
  // mkdtemp overwrites the six X's in place, so it needs a writable, null-terminated copy of the
  // template.
  std::vector<char> name(base.begin(), base.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
  path_ = name.data();
}

TempDir::~TempDir() {
  std::error_code ignored;
  // A test may have taken rights away from the directory, and without them its entries could not
  // be removed. Errors go into the code, since a destructor must not throw.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void TempDir::Write(const std::string& name, const std::string& content) const {
  WriteFile(File(name), content);
}

std::string TempDir::Read(const std::string& name) const { return ReadFile(File(name)); }

bool TempDir::Exists(const std::string& name) const { return FileExists(File(name)); }

void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  if (!out) ADD_FAILURE() << "cannot write " << path;
}

// A file that cannot be opened reads as "", with no test failure; use FileExists to tell it from
// an empty one.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool FileExists(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::exists(path, ignored);
}

namespace {

// Takes ownership of fd and closes it. When the open failed and fd is -1, read fails at once and
// the text is empty.
std::string Drain(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, n);
  close(fd);
  return text;
}

// The words of WEAVE_TEST_PROGRAM; empty when it is not set.
const std::vector<std::string>& TestProgramCommand() {
  // Split once, at the first call; a later change of the environment has no effect in this
  // process.
  static const std::vector<std::string> command = [] {
    std::vector<std::string> words;
    const char* text = std::getenv("WEAVE_TEST_PROGRAM");
    std::istringstream in(text != nullptr ? text : "");
    for (std::string word; in >> word;) words.push_back(word);
    return words;
  }();
  return command;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  // The search resumes behind the inserted text, so a replacement is not replaced again: "\r\r\n"
  // with CRLF to LF gives "\r\n", not "\n".
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
    text.replace(at, from.size(), to);
  }
  return text;
}

}  // namespace

bool TestingWin32Program() { return !TestProgramCommand().empty(); }

std::string HostLineEnds(const std::string& text) {
  return TestingWin32Program() ? ReplaceAll(text, "\r\n", "\n") : text;
}

namespace {

std::vector<std::string> ProgramCommand(const std::string& program,
                                        const std::vector<std::string>& args) {
  std::vector<std::string> command{program};
  // Only weave32 is exchanged; other programs, such as /bin/sh, run as named. The arguments follow
  // whatever words the variable holds.
  if (program == WEAVE32_PATH && TestingWin32Program()) command = TestProgramCommand();
  command.insert(command.end(), args.begin(), args.end());
  return command;
}

// The pointers borrow from `command`, which must live until execvp. If that fails, _exit leaves
// with the shell's status for a command not found, without running the exit handlers or flushing
// the buffers inherited from the parent.
[[noreturn]] void Exec(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  _exit(127);
}

constexpr rlim_t kLargestFile = rlim_t{64} << 20;

// The exit status of `pid`, or -1 when it was ended by a signal or, having
// run past `deadlineSeconds` (when not 0), killed.
int Wait(pid_t pid, int deadlineSeconds) {
  int status = 0;
  if (deadlineSeconds == 0) {
    waitpid(pid, &status, 0);
  } else {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(deadlineSeconds);
    // WNOHANG gives 0 while the child still runs, so the loop polls every 5 ms until the deadline.
    // After SIGKILL a blocking waitpid reaps the child, leaving no zombie.
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "the run did not end within " << deadlineSeconds << " s";
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

pid_t StartProgramIn(const std::string& directory,
                     const std::vector<std::string>& args, int consoleFd) {
  std::vector<std::string> command = ProgramCommand(WEAVE32_PATH, args);
  pid_t pid = fork();
  if (pid == 0) {
    int out = open("/dev/null", O_WRONLY);
    if (out < 0 || chdir(directory.c_str()) != 0) _exit(127);
    dup2(consoleFd, 2);
    dup2(out, 1);
    Exec(command);
  }
  // Nothing waits for the child here: the caller has to reap the process id, and its own copy of
  // consoleFd stays open.
  return pid;
}

ProgramResult RunProgramIn(const std::string& directory,
                           const std::vector<std::string>& args,
                           const std::string& program, int deadlineSeconds) {
  std::vector<std::string> command = ProgramCommand(program, args);
  bool win32 = program == WEAVE32_PATH && TestingWin32Program();
  ProgramResult result;
  // Both streams go to files, so that neither pipe can fill and stall.
  std::string errPath = directory + "/.stderr";
  std::string outPath = directory + "/.stdout";
  pid_t pid = fork();
  if (pid == 0) {
    // Opened before chdir, so that a relative directory means the same here as when the parent
    // opens these paths after the run.
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (err < 0 || out < 0 || chdir(directory.c_str()) != 0) _exit(127);
    if (deadlineSeconds != 0) {
      // Nor may it write without end: it is stopped at a size no test needs.
      rlimit limit{kLargestFile, kLargestFile};
      // The limit survives exec. Going over it raises SIGXFSZ, whose default action ends the
      // process, and Wait turns that into -1.
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    dup2(err, 2);
    dup2(out, 1);
    Exec(command);
  }
  result.status = Wait(pid, deadlineSeconds);
  result.consoleBytes = Drain(open(errPath.c_str(), O_RDONLY));
  result.console = result.consoleBytes;
  if (win32) {
    // The console is text the program writes itself: every line ends in CRLF.
    std::string bare = ReplaceAll(result.consoleBytes, "\r\n", "");
    // With the CRLF pairs gone, a remaining LF had no CR before it: "a\r\nb\n" becomes "ab\n" and
    // fails.
    EXPECT_EQ(bare.find('\n'), std::string::npos)
        << "a console line without CRLF: " << result.consoleBytes;
    result.console = HostLineEnds(result.consoleBytes);
  }
  result.output = Drain(open(outPath.c_str(), O_RDONLY));
  // Removed so that a test looking through the directory finds only what the program left.
  unlink(errPath.c_str());
  unlink(outPath.c_str());
  return result;
}

std::string FindOnPath(const char* name) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    // An empty entry in PATH stands for the current directory, as it does in the shell.
    std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

std::string Banner(const char* tag) {
  return std::string("Nodeweave generator v.1.28b(") + tag +
         ") 10-Oct-1997\n"
         "Routing generator for FidoNet nodes. Free software, without warranty.\n";
}

std::string MaskTime(const std::string& text) { return MaskTimeOnly(HostLineEnds(text)); }

std::string MaskTimeOnly(const std::string& text) {
  // Compiled once, as building a regex is slow. The day may be padded with a blank, so "Dec  5"
  // matches as well as "Dec 22".
  static const std::regex kTime(
      "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}");
  return std::regex_replace(text, kTime, "<time>");
}

TestRun::TestRun() {
  run_.console.Capture();
  run_.AllocateStorage();
}

void TestRun::SetOwn(std::initializer_list<const char*> addresses) {
  for (const char* text : addresses) {
    const char* cursor = text;
    run_.ownAddresses.Add(ParseAddress(run_, cursor));
  }
  run_.currentAddress = run_.ownAddresses.Main();
}

NodeAddress TestRun::Address(const char* text) {
  // Set anew at each call, so that a current address changed in between does not affect the parse.
  run_.currentAddress = run_.ownAddresses.Main();
  const char* cursor = text;
  return ParseAddress(run_, cursor);
}

}  // namespace weave::test
