// The file layer seen from outside: the program run on real files. The
// first tests hold on every platform; the Win32 ones run when the tests are
// pointed at weave32.exe (WEAVE_TEST_PROGRAM) and check the bytes on disk
// exactly: what the program writes ends its lines with CRLF, what it copies
// from the destination stays as it was.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "support/test_support.h"

namespace weave {
namespace {

using test::Banner;
using test::MaskTime;
using test::MaskTimeOnly;
using test::RunProgramIn;
using test::TempDir;

template <std::size_t N>
std::string Bytes(const char (&text)[N]) {
  return std::string(text, N - 1);
}

std::string Crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

const std::string kConfigHead =
    "Address 2:240/100\n"
    "RouteType squish\n"
    "Minimize no\n"
    "RouteBegin \"; begin\"\n"
    "RouteEnd \"; end\"\n";

const std::string kRules = "Link 2:240/1 c\nDefaultRoute 2:240/1 241/*\n";

// The section kRules gives, with <time>.
const std::string kSection =
    "; Squish routing for 2:240/100. Created by Nodeweave generator 1.28b\n"
    ";                     <time>\n"
    ";\n"
    "; *** Direct links\n"
    ";\n"
    "Send Crash   1\n"
    ";\n"
    "; *** Route\n"
    ";\n"
    "; *** Nodes\n"
    "; *** Nets\n"
    "Route Crash             2:240/1  241/All\n"
    "; *** Zones\n"
    "; *** Default\n"
    ";\n"
    "; !!! Unrouted !!!\n"
    "; ----------------\n";

const std::string kDone =
    "\nScanning config file...\nAdjusting routing...\nWriting routing..."
    "\nDone! Total of 1 links and 2 items.";

const std::string kDest = "head\n; begin\nold\n; end\ntail\n";

// Sets or clears the immutable flag, which even root cannot rename over.
bool SetImmutable(const std::string& path, bool on) {
  int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  close(fd);
  return done;
}

TEST(FileLayerTest, ReadableAnswersAsAnOpenWould) {
  // Asked of a file whose content is held, without opening it: every kind
  // of name gets the answer an open for reading gives.
  TempDir dir;
  dir.Write("plain", "text\n");
  dir.Write("empty", "");
  dir.Write("locked", "secret\n");
  ASSERT_EQ(chmod(dir.File("locked").c_str(), 0), 0);
  ASSERT_EQ(mkdir(dir.File("directory").c_str(), 0700), 0);
  ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
  ASSERT_EQ(symlink("plain", dir.File("link").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", dir.File("dangling").c_str()), 0);
  ASSERT_EQ(symlink("fifo", dir.File("link to fifo").c_str()), 0);
  struct Case {
    std::string path;
    bool regular;  // a plain file, or a link to one
  } const kCases[] = {
      {dir.File("plain"), true},         {dir.File("empty"), true},
      {dir.File("locked"), true},        {dir.File("link"), true},
      {dir.File("directory"), false},    {dir.File("fifo"), false},
      {dir.File("dangling"), false},     {dir.File("link to fifo"), false},
      {dir.File("missing"), false},      {dir.File("plain/below"), false},
      {"/dev/null", false},              {"", false},
  };
  FileSystem& files = HostFileSystem();
  for (const Case& c : kCases) {
    const bool opened = files.OpenRead(c.path) != nullptr;
    EXPECT_EQ(files.Readable(c.path), opened) << c.path;
    // Only the locked file's answer depends on who runs the test.
    if (c.path != dir.File("locked")) {
      EXPECT_EQ(opened, c.regular) << c.path;
    }
  }
}

TEST(FileLayerTest, AFailedReplaceLeavesTheDestinationUntouched) {
  TempDir dir;
  dir.Write("weavegen.cfg", kConfigHead + "WriteTo route.cfg\n" + kRules);
  dir.Write("route.cfg", kDest);
  if (!SetImmutable(dir.File("route.cfg"), true)) {
    GTEST_SKIP() << "needs the immutable flag (root, and a file system that has it)";
  }
  test::ProgramResult result = RunProgramIn(dir.path(), {});
  SetImmutable(dir.File("route.cfg"), false);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.console, Banner() +
                                "\nScanning config file...\nAdjusting routing..."
                                "\nWriting routing...\nCannot replace dest file.");
  EXPECT_EQ(dir.Read("route.cfg"), kDest);
  // The new content waits in the output file.
  EXPECT_EQ(MaskTime(dir.Read("NW$WEAVE.$$$")),
            "head\n; begin\n" + kSection + "; end\ntail\n");
}

// The console of a run as a pipe that holds one page and is filled up,
// before the run starts, but for the room of the text that the run is to
// write before it waits: the run then stops there, in its next console
// write, until the pipe is read.
class ConsolePipe {
 public:
  // Sets the pipe up; false (with the reason in `error`) where the system
  // cannot make a pipe of one page.
  bool Open(const std::string& room, std::string& error) {
    if (pipe2(fds_, O_CLOEXEC) != 0) {
      error = "no pipe";
      return false;
    }
    int capacity = fcntl(fds_[0], F_SETPIPE_SZ, 4096);
    if (capacity < static_cast<int>(room.size())) {
      error = "no pipe of one page";
      return false;
    }
    capacity_ = capacity;
    std::string filler(capacity - room.size(), '#');
    if (write(fds_[1], filler.data(), filler.size()) != static_cast<ssize_t>(filler.size())) {
      error = "cannot fill the pipe";
      return false;
    }
    filler_ = filler.size();
    return true;
  }
  ~ConsolePipe() {
    for (int fd : fds_) {
      if (fd >= 0) close(fd);
    }
  }

  pid_t Start(const std::string& directory) {
    pid_t pid = test::StartProgramIn(directory, {}, fds_[1]);
    close(fds_[1]);
    fds_[1] = -1;
    return pid;
  }

  // Waits until the run has written all the room there was, so that it
  // waits in its next write. False when that never happens.
  bool WaitUntilFull() const {
    for (int i = 0; i < 6000; ++i) {
      int held = 0;
      if (ioctl(fds_[0], FIONREAD, &held) == 0 && held == capacity_) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  // Reads the pipe until the run `pid` has ended; its exit status, and in
  // `console` what it wrote after the filler.
  int Finish(pid_t pid, std::string& console) {
    fcntl(fds_[0], F_SETFL, O_NONBLOCK);
    std::string all;
    int status = 0;
    for (bool ended = false;;) {
      char buffer[4096];
      ssize_t n;
      while ((n = read(fds_[0], buffer, sizeof buffer)) > 0) all.append(buffer, n);
      if (ended) break;
      ended = waitpid(pid, &status, WNOHANG) == pid;
      if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    console = all.substr(std::min(filler_, all.size()));
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  int fds_[2] = {-1, -1};
  int capacity_ = 0;
  std::size_t filler_ = 0;
};

TEST(FileLayerTest, TheStandardErrorStreamTakesAllOfALongText) {
  // More than a pipe holds, so the writes wait for the reader.
  std::string text;
  for (int i = 0; text.size() < (1 << 20); ++i) text += "\nScanning line " + std::to_string(i);
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  std::string received;
  std::thread reader([&] {
    char buffer[4096];
    ssize_t n;
    while ((n = read(ends[0], buffer, sizeof buffer)) > 0) {
      received.append(buffer, static_cast<std::size_t>(n));
    }
  });
  std::fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  ASSERT_GE(saved, 0);
  dup2(ends[1], STDERR_FILENO);
  close(ends[1]);
  WriteStandardError(text);
  // The pipe's last writing end goes, and the reader sees its end.
  dup2(saved, STDERR_FILENO);
  close(saved);
  reader.join();
  close(ends[0]);
  EXPECT_EQ(received.size(), text.size());
  EXPECT_TRUE(received == text);
}

TEST(FileLayerTest, ASecondRunFindsTheOutputFileHeldAndChangesNothing) {
  TempDir dir;
  ASSERT_EQ(mkdir(dir.File("first").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(dir.File("sub").c_str(), 0755), 0);
  dir.Write("sub/route.cfg", kDest);
  dir.Write("first/weavegen.cfg", kConfigHead + "WriteTo ../sub/route.cfg\n" + kRules +
                                      "Nodeweave ../nodelist Z 2 241\n");
  dir.Write("weavegen.cfg", kConfigHead + "WriteTo sub/route.cfg\n" + kRules);
  dir.Write("nodelist", "Zone,2\nHost,241\n,5\n");

  // The first run waits once it has announced the nodelist scan of pass 3,
  // holding sub/NW$WEAVE.$$$ since WriteTo in pass 2.
  const std::string scanning = Banner() +
                               "\nScanning config file..."
                               "\nScanning nodelist ../nodelist for 2:241 nodeweave...";
  ConsolePipe console;
  std::string error;
  if (!console.Open(test::TestingWin32Program() ? Crlf(scanning) : scanning, error)) {
    GTEST_SKIP() << error;
  }
  pid_t first = console.Start(dir.File("first"));
  bool waiting = console.WaitUntilFull();
  EXPECT_TRUE(waiting);
  if (waiting) {
    test::ProgramResult second = RunProgramIn(dir.path(), {});
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(second.console, Banner() + "\nScanning config file...\nCannot open temp file.");
    EXPECT_EQ(dir.Read("sub/route.cfg"), kDest);
    EXPECT_TRUE(dir.Exists("sub/NW$WEAVE.$$$"));
    // A dry run finds it held as well, and touches nothing.
    const std::string held = dir.Read("sub/NW$WEAVE.$$$");
    test::ProgramResult dry = RunProgramIn(dir.path(), {"--dry-run"});
    EXPECT_EQ(dry.status, 1);
    EXPECT_EQ(dry.console, Banner() + "\nScanning config file...\nCannot open temp file.");
    EXPECT_EQ(dry.output, "");
    EXPECT_EQ(dir.Read("sub/route.cfg"), kDest);
    EXPECT_EQ(dir.Read("sub/NW$WEAVE.$$$"), held);
  }
  std::string firstConsole;
  EXPECT_EQ(console.Finish(first, firstConsole), 0);
  EXPECT_EQ(test::HostLineEnds(firstConsole),
            scanning + "\nAdjusting routing...\nWriting routing..."
                       "\nDone! Total of 1 links and 4 items.");
  EXPECT_FALSE(dir.Exists("sub/NW$WEAVE.$$$"));
}

// ---- The Win32 program only.

class Win32ProgramTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!test::TestingWin32Program()) GTEST_SKIP() << "needs WEAVE_TEST_PROGRAM";
  }
};

// The path as the Win32 program sees it through Wine's drive Z:, which is
// the root of the host's file system.
std::string DrivePath(const std::string& path) {
  std::string windows = "Z:" + path;
  for (char& c : windows) {
    if (c == '/') c = '\\';
  }
  return windows;
}

TEST_F(Win32ProgramTest, TheConsoleEndsItsLinesWithCrlf) {
  TempDir dir;
  test::ProgramResult result = RunProgramIn(dir.path(), {"/?"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.consoleBytes,
            "Nodeweave generator v.1.28b(Win32) 10-Oct-1997\r\n"
            "Routing generator for FidoNet nodes. Free software, without warranty.\r\n"
            "\r\nUsage: Route [config]\r\n");
  EXPECT_EQ(result.output, "");
}

TEST_F(Win32ProgramTest, TheSectionIsCrlfAndTheRestStaysByteForByte) {
  struct Case {
    const char* name;
    std::string dest;
    std::string head;  // through the begin-marker line
    std::string tail;  // after the old end-marker line
  } const kCases[] = {
      {"LF lines", kDest, "head\n; begin\n", "tail\n"},
      {"CRLF lines", Crlf(kDest), "head\r\n; begin\r\n", "tail\r\n"},
      {"lone CRs, Ctrl-Z and NUL bytes, no newline at the end",
       Bytes("h\x1a\0\rx\r\r\n; begin \x1a\n") + "old\r\n; end\n" + Bytes("t\x1a\r\n\0last"),
       Bytes("h\x1a\0\rx\r\r\n; begin \x1a\n"), Bytes("t\x1a\r\n\0last")},
      {"long lines", std::string(3000, 'h') + "\n; begin\n; end\r\n" + std::string(2000, 't'),
       std::string(3000, 'h') + "\n; begin\n", std::string(2000, 't')},
  };
  for (const Case& c : kCases) {
    TempDir dir;
    dir.Write("weavegen.cfg", kConfigHead + "WriteTo route.cfg\n" + kRules);
    dir.Write("route.cfg", c.dest);
    test::ProgramResult result = RunProgramIn(dir.path(), {});
    EXPECT_EQ(result.status, 0) << c.name;
    EXPECT_EQ(result.console, Banner() + kDone) << c.name;
    EXPECT_EQ(MaskTimeOnly(dir.Read("route.cfg")), c.head + Crlf(kSection + "; end\n") + c.tail)
        << c.name;
  }
}

TEST_F(Win32ProgramTest, ReadsItsTextFilesInTextMode) {
  // The host program on LF files is the reference. The Win32 one reads the
  // same files with CRLF line ends, and with lines after a Ctrl-Z that it
  // must never see.
  const std::string config = kConfigHead + "WriteTo route.cfg\nLink 2:240/1 c\n"
                             "RouteFile rules.txt\nNodeweave nodelist.345 Z 2 241\n";
  const std::string rules = "2:240/1 241/* ; the net\n";
  // Lines of 27 characters and CRLF: the CRLF of line 565 straddles the
  // 16384th byte, where the program's reads of the file meet. 1000 lines
  // turn no spinner; one line more, a CR taken for a line of its own, would.
  std::string nodelist;
  auto addLine = [&nodelist](std::string line) {
    line.resize(27, 'x');
    nodelist += line + "\n";
  };
  addLine("Zone,2,");
  addLine("Host,241,");
  for (int node = 1; node <= 998; ++node) {
    addLine((node % 100 == 0 ? "Hub," : ",") + std::to_string(node) + ",");
  }
  TempDir host, win32;
  host.Write("weavegen.cfg", config);
  host.Write("rules.txt", rules);
  host.Write("nodelist.345", nodelist);
  host.Write("route.cfg", kDest);
  win32.Write("weavegen.cfg", Crlf(config) + "\x1a\r\nLink 2:240/9 c\r\n");
  win32.Write("rules.txt", Crlf(rules) + "\x1a\r\n2:240/1 242/*\r\n");
  win32.Write("nodelist.345", Crlf(nodelist) + "\x1a\r\n,12,f\r\n");
  win32.Write("route.cfg", kDest);

  test::ProgramResult reference = RunProgramIn(host.path(), {}, WEAVE16_PATH);
  test::ProgramResult result = RunProgramIn(win32.path(), {});
  ASSERT_EQ(reference.status, 0);
  EXPECT_EQ(result.status, 0);
  std::string expected = reference.console;
  expected.replace(expected.find("(DOS)"), 5, "(Win32)");
  EXPECT_EQ(result.console, expected);
  EXPECT_EQ(MaskTime(win32.Read("route.cfg")), MaskTime(host.Read("route.cfg")));
}

TEST_F(Win32ProgramTest, PathsWithADriveAndEitherSeparator) {
  TempDir dir;
  ASSERT_EQ(mkdir(dir.File("sub").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(dir.File("sub/nodelist.999").c_str(), 0755), 0);
  const std::string dest = DrivePath(dir.File("sub/route.cfg"));
  // Each run stops after pass 3, so the output file shows where it lies.
  for (const std::string& writeTo : {dest, std::string("sub\\route.cfg")}) {
    dir.Write("sub/route.cfg", kDest);
    dir.Write("weavegen.cfg", kConfigHead + "WriteTo " + writeTo + "\nRouteFile missing\n");
    EXPECT_EQ(RunProgramIn(dir.path(), {}).status, 1) << writeTo;
    EXPECT_TRUE(dir.Exists("sub/NW$WEAVE.$$$")) << writeTo;
    EXPECT_FALSE(dir.Exists("NW$WEAVE.$$$")) << writeTo;
    std::remove(dir.File("sub/NW$WEAVE.$$$").c_str());
  }
  // A drive with no directory: that drive's current directory.
  dir.Write("route.cfg", kDest);
  dir.Write("weavegen.cfg", kConfigHead + "WriteTo Z:route.cfg\nRouteFile missing\n");
  EXPECT_EQ(RunProgramIn(dir.path(), {}).status, 1);
  EXPECT_TRUE(dir.Exists("NW$WEAVE.$$$"));

  // The newest nodelist by the system's wildcard rules (letter case aside),
  // named with the pattern's drive and directory; a directory never counts.
  for (const char* name : {"nodelist.099", "NodeList.345", "nodelist.120"}) {
    dir.Write(std::string("sub/") + name, "Zone,2\nHost,241\n,5\n");
  }
  const std::string pattern = DrivePath(dir.File("sub")) + "\\NODELIST.*";
  dir.Write("weavegen.cfg",
            kConfigHead + "WriteTo " + dest + "\n" + kRules + "Nodeweave " + pattern + " Z 2 241\n");
  test::ProgramResult result = RunProgramIn(dir.path(), {});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.console, Banner() + "\nScanning config file...\nScanning nodelist " +
                                DrivePath(dir.File("sub")) +
                                "\\NodeList.345 for 2:241 nodeweave...\nAdjusting routing..."
                                "\nWriting routing...\nDone! Total of 1 links and 4 items.");
  EXPECT_FALSE(dir.Exists("sub/NW$WEAVE.$$$"));
}

}  // namespace
}  // namespace weave
