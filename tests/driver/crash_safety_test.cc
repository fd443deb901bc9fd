// The destination under a killed run and under runs that race each other:
// whatever happens, it holds either its old content or a complete new one.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run/text.h"
#include "support/test_support.h"

namespace weave {
namespace {

using test::Banner;
using test::MaskTime;
using test::RunProgramIn;
using test::TempDir;

const std::string kConfig =
    "Address 2:450/10\nRouteType squish\nMinimize yes\n"
    "RouteBegin \"BEGIN\"\nRouteEnd \"END\"\nWriteTo dest\nLink 2:450/1\n";
const std::string kDoneConsole =
    Banner() +
    "\nScanning config file...\nAdjusting routing...\nWriting routing..."
    "\nDone! Total of 1 links and 1 items.";
const std::string kHeldConsole =
    Banner() + "\nScanning config file...\nCannot open temp file.";

// A destination of `lines` lines before and after its section.
struct Destination {
  std::string head, tail, old;
  explicit Destination(int lines) {
    for (int i = 0; i < lines; ++i) head += Format("head line %07d\n", i);
    head += "BEGIN\n";
    for (int i = 0; i < lines; ++i) tail += Format("tail line %07d\n", i);
    tail = "END\n" + tail;
    old = head + "old section\nEND old\n" + tail.substr(4);
  }

  // The old content, or the head, a section like `reference`'s and the tail.
  bool Complete(const std::string& content, const std::string& reference) const {
    if (content == old) return true;
    if (content.size() != reference.size()) return false;
    std::size_t middle = content.size() - head.size() - tail.size();
    return content.compare(0, head.size(), head) == 0 &&
           content.compare(content.size() - tail.size(), tail.size(), tail) == 0 &&
           MaskTime(content.substr(head.size(), middle)) ==
               MaskTime(reference.substr(head.size(), middle));
  }
};

// Starts weave32 in `directory` with its console going to `consolePath`.
pid_t Start(const std::string& directory, const std::string& consolePath) {
  pid_t pid = fork();
  if (pid == 0) {
    int err = open(consolePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (err < 0 || chdir(directory.c_str()) != 0) _exit(127);
    dup2(err, 2);
    execl(WEAVE32_PATH, WEAVE32_PATH, static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// Where the destination lies: WriteTo names `dest`, which is the file
// itself or a link to real/dest. Through the link, the file it leads to
// gets the output file beside it and is replaced, and the link stays.
struct Layout {
  const char* name;
  bool throughLink;

  // Makes real/ and the link where they belong.
  void Lay(const TempDir& dir) const {
    if (!throughLink) return;
    ASSERT_EQ(mkdir(dir.File("real").c_str(), 0755), 0);
    ASSERT_EQ(symlink("real/dest", dir.File("dest").c_str()), 0);
  }
  std::string Dest() const { return throughLink ? "real/dest" : "dest"; }
  std::string Temp() const { return throughLink ? "real/NW$WEAVE.$$$" : "NW$WEAVE.$$$"; }
  // The name that WriteTo gives is as it was: a link still leads to the file.
  bool NameKept(const TempDir& dir) const {
    char target[64];
    ssize_t n = readlink(dir.File("dest").c_str(), target, sizeof target);
    return throughLink ? n >= 0 && std::string(target, n) == "real/dest" : n < 0;
  }
};

const Layout kLayouts[] = {{"the destination itself", false},
                           {"a link to the destination", true}};

TEST(KillSafetyTest, ARunKilledAtAnyMomentLeavesTheOldOrTheNewDestination) {
  // These start, kill and lock the host program with POSIX calls; the Win32
  // program's hold of its output file is tested beside its file layer.
  if (test::TestingWin32Program()) {
    GTEST_SKIP() << "POSIX processes and locks of the host program";
  }
  const Destination d(200000);  // about 7 MB
  for (const Layout& layout : kLayouts) {
    SCOPED_TRACE(layout.name);
    TempDir dir;
    TempDir scratch;
    layout.Lay(dir);
    dir.Write("weavegen.cfg", kConfig);
    dir.Write(layout.Dest(), d.old);
    auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(RunProgramIn(dir.path(), {}).status, 0);
    auto duration = std::chrono::steady_clock::now() - start;
    const std::string reference = dir.Read(layout.Dest());
    ASSERT_TRUE(d.Complete(reference, reference));
    ASSERT_NE(reference, d.old);

    std::mt19937 random(20261222);
    auto longest = std::chrono::duration_cast<std::chrono::microseconds>(duration * 6 / 5);
    std::uniform_int_distribution<long> delay(0, longest.count());
    int killed = 0, finished = 0, oldKept = 0;
    for (int round = 0; round < 60; ++round) {
      dir.Write(layout.Dest(), d.old);
      pid_t pid = Start(dir.path(), scratch.File("console"));
      long micros = delay(random);
      timespec pause{micros / 1000000, (micros % 1000000) * 1000};
      nanosleep(&pause, nullptr);
      kill(pid, SIGKILL);
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      if (WIFSIGNALED(status)) {
        ++killed;
      } else {
        ++finished;
        EXPECT_EQ(WEXITSTATUS(status), 0) << "round " << round;
      }
      const std::string content = dir.Read(layout.Dest());
      oldKept += content == d.old;
      ASSERT_TRUE(d.Complete(content, reference))
          << "round " << round << ": killed after " << micros << " us, "
          << content.size() << " bytes";
      ASSERT_TRUE(layout.NameKept(dir)) << "round " << round;
    }
    std::printf("%s: %d runs killed, %d finished; old destination kept %d times\n",
                layout.name, killed, finished, oldKept);
    EXPECT_GT(killed, 0);

    // An output file left behind by a killed run is not held: the next run
    // simply overwrites it.
    test::ProgramResult result = RunProgramIn(dir.path(), {});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.console, kDoneConsole);
    EXPECT_TRUE(d.Complete(dir.Read(layout.Dest()), reference));
    EXPECT_FALSE(dir.Exists(layout.Temp()));
    EXPECT_TRUE(layout.NameKept(dir));
  }
}

TEST(ConcurrencyTest, AnOutputFileHeldByAnotherRunIsLeftAlone) {
  // These start, kill and lock the host program with POSIX calls; the Win32
  // program's hold of its output file is tested beside its file layer.
  if (test::TestingWin32Program()) {
    GTEST_SKIP() << "POSIX processes and locks of the host program";
  }
  for (const Layout& layout : kLayouts) {
    SCOPED_TRACE(layout.name);
    TempDir dir;
    layout.Lay(dir);
    const std::string dest = "BEGIN\nold\nEND\n";
    const std::string held = "held by another run\n";
    dir.Write("weavegen.cfg", kConfig);
    dir.Write(layout.Dest(), dest);
    dir.Write(layout.Temp(), held);
    int fd = open(dir.File(layout.Temp()).c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    test::ProgramResult result = RunProgramIn(dir.path(), {});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.console, kHeldConsole);
    EXPECT_EQ(dir.Read(layout.Dest()), dest);
    EXPECT_EQ(dir.Read(layout.Temp()), held);
    close(fd);

    result = RunProgramIn(dir.path(), {});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.console, kDoneConsole);
    EXPECT_FALSE(dir.Exists(layout.Temp()));
    EXPECT_TRUE(layout.NameKept(dir));
  }
}

TEST(ConcurrencyTest, RunsStartedTogetherEachReplaceOrStandAside) {
  // These start, kill and lock the host program with POSIX calls; the Win32
  // program's hold of its output file is tested beside its file layer.
  if (test::TestingWin32Program()) {
    GTEST_SKIP() << "POSIX processes and locks of the host program";
  }
  const Destination d(30000);  // about 1 MB
  for (const Layout& layout : kLayouts) {
    SCOPED_TRACE(layout.name);
    TempDir dir;
    TempDir consoles;
    layout.Lay(dir);
    dir.Write("weavegen.cfg", kConfig);
    dir.Write(layout.Dest(), d.old);
    ASSERT_EQ(RunProgramIn(dir.path(), {}).status, 0);
    const std::string reference = dir.Read(layout.Dest());

    constexpr int kRounds = 20;
    constexpr int kRunsPerRound = 8;
    int replaced = 0, refused = 0, reads = 0;
    for (int round = 0; round < kRounds; ++round) {
      dir.Write(layout.Dest(), d.old);
      std::vector<pid_t> pids;
      for (int i = 0; i < kRunsPerRound; ++i) {
        pids.push_back(Start(dir.path(), consoles.File("console" + std::to_string(i))));
      }
      std::vector<int> statuses(kRunsPerRound, -1);
      for (int running = kRunsPerRound; running > 0;) {
        // While the runs go on, every look at the destination finds it whole.
        const std::string content = dir.Read(layout.Dest());
        ++reads;
        ASSERT_TRUE(d.Complete(content, reference)) << "round " << round;
        for (int i = 0; i < kRunsPerRound; ++i) {
          int status;
          if (statuses[i] == -1 && waitpid(pids[i], &status, WNOHANG) == pids[i]) {
            statuses[i] = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
            --running;
          }
        }
      }
      for (int i = 0; i < kRunsPerRound; ++i) {
        const std::string console = consoles.Read("console" + std::to_string(i));
        if (statuses[i] == 0) {
          ++replaced;
          EXPECT_EQ(console, kDoneConsole) << "round " << round << " run " << i;
        } else {
          ++refused;
          EXPECT_EQ(statuses[i], 1) << "round " << round << " run " << i;
          EXPECT_EQ(console, kHeldConsole) << "round " << round << " run " << i;
        }
      }
      const std::string content = dir.Read(layout.Dest());
      EXPECT_NE(content, d.old) << "round " << round << ": no run replaced it";
      EXPECT_TRUE(d.Complete(content, reference)) << "round " << round;
      EXPECT_FALSE(dir.Exists(layout.Temp())) << "round " << round;
      EXPECT_TRUE(layout.NameKept(dir)) << "round " << round;
    }
    std::printf("%s: %d runs replaced the destination, %d found it held; %d reads whole\n",
                layout.name, replaced, refused, reads);
  }
}

}  // namespace
}  // namespace weave
