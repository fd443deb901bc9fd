// Every file operation of one complete run made to fail in turn, and a real
// file system that fills up: each failure ends the run with status 1 and
// its own message, and the destination is never left damaged.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "driver/program.h"
#include "run/text.h"
#include "support/faulty_file_system.h"
#include "support/test_support.h"

namespace weave {
namespace {

using test::FileOp;
using test::FileOpRecord;
using test::TempDir;

std::string Lines(const char* format, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += Format(format, i);
  return text;
}

// A run that touches every kind of file: a configuration, destination and
// route file each larger than one read, a nodelist chosen by a pattern, and
// an output file larger than the output buffer. WriteTo names the
// destination itself, or a link to it in another directory: then that
// directory takes the output file, and the link stays.
struct Fixture {
  TempDir dir;
  bool throughLink;
  std::string config = dir.File("c.cfg");
  std::string writeTo = dir.File("dest");
  std::string dest = dir.File(throughLink ? "real/dest" : "dest");
  std::string temp = dir.File(throughLink ? "real/NW$WEAVE.$$$" : "NW$WEAVE.$$$");
  std::string routes = dir.File("routes");
  std::string trust = dir.File("trust");
  std::string head = Lines("head line %d\n", 8000) + "BEGIN here\n";
  std::string oldDest = head + "old section\nEND old\n" + Lines("tail line %d\n", 6000);

  explicit Fixture(bool link) : throughLink(link) {
    if (throughLink) {
      EXPECT_EQ(mkdir(dir.File("real").c_str(), 0755), 0);
      EXPECT_EQ(symlink("real/dest", writeTo.c_str()), 0);
    }
    dir.Write("c.cfg",
              "Address 2:450/10\nRouteType squish\nMinimize yes\n"
              "RouteBegin \"BEGIN\"\nRouteEnd \"END\"\n"
              "WriteTo " + writeTo + "\n"
              "Link 2:450/1 c\nLink 2:450/2\n"
              "Nodeweave " + dir.File("nodelist.*") + " Z 2 450\n"
              "RouteFile " + routes + "\n"
              "TrustFile " + trust + "\n"
              "DefaultRoute 2:450/1 World\n" +
              Lines("; a comment line to make the file longer than a read %d\n", 400));
    dir.Write("nodelist.1", "");
    dir.Write("nodelist.2",
              "Zone,2,Z\nHost,450,H\n,3,a\nHub,100,b\n,101,c\nPvt,102,d\n" +
                  Lines(",%d,node\n", 1200) + "Zone,3,Z\n" +
                  Lines("Host,%d,a net of another zone\n", 1500));
    dir.Write("routes", Lines("2:450/2 2:%d/* ; a comment to make the file longer\n", 400));
    dir.Write("trust", "2:452/20 2:450/1\n");
    Reset();
  }

  void Reset() {
    test::WriteFile(dest, oldDest);
    unlink(temp.c_str());
  }

  // The destination's content, and whether WriteTo's name is as it was.
  std::string Dest() const { return test::ReadFile(dest); }
  bool NameKept() const {
    struct stat st;
    return lstat(writeTo.c_str(), &st) == 0 && S_ISLNK(st.st_mode) == throughLink;
  }

  // Runs the program in-process on `files`; the run state is gone (and the
  // output file released) when this returns.
  int Run(test::FaultyFileSystem& files, std::string& console) {
    test::TestRun run;
    run->files = &files;
    run->clock = [] { return std::time_t{852076800}; };
    files.WatchConsole(&run->console);
    const char* argv[] = {"weave32", config.c_str()};
    int status = RunProgram(*run, 2, argv);
    console = run.console();
    return status;
  }
};

// What the console must show for a failure of `op` on `path`, and what
// follows it before the run stops.
std::string FailureMessage(const Fixture& f, FileOp op, const std::string& path) {
  auto errorLine = [&](int line) {
    return "\n" + f.config + " " + std::to_string(line) + ": Cannot open file.";
  };
  if (path == f.config) return "\nCannot open config file.";
  if (path == f.dest) {
    return op == FileOp::kOpen ? "\nCannot open dest file." : "\nCannot read dest file.";
  }
  if (path == f.temp) {
    if (op == FileOp::kOpen) return "\nCannot open temp file.";
    if (op == FileOp::kRename) return "\nCannot replace dest file.";
    return "\nCannot write temp file.";
  }
  // The route file on the next line of the same pass is still read.
  if (path.find("nodelist") != std::string::npos) {
    return errorLine(9) + "\nScanning route file " + f.routes + "...";
  }
  if (path == f.routes) return errorLine(10);
  if (path == f.trust) return errorLine(11);
  ADD_FAILURE() << "unexpected file " << path;
  return "";
}

void EveryFileOperationFailsSafely(bool throughLink) {
  Fixture f(throughLink);
  test::FaultyFileSystem recorder;
  std::string console;
  ASSERT_EQ(f.Run(recorder, console), 0) << console;
  const std::string newDest = f.Dest();
  const std::vector<FileOpRecord> operations = recorder.operations();
  ASSERT_EQ(newDest.substr(0, f.head.size()), f.head);
  ASSERT_NE(newDest, f.oldDest);
  ASSERT_TRUE(f.NameKept());

  // The run must really have tried every kind of operation on every file.
  std::set<std::pair<FileOp, std::string>> seen;
  long heldAt = -1;
  for (std::size_t i = 0; i < operations.size(); ++i) {
    seen.insert({operations[i].op, operations[i].path});
    if (operations[i].op == FileOp::kOpen && operations[i].path == f.temp) {
      heldAt = static_cast<long>(i);
    }
  }
  const std::string nodelist = f.dir.File("nodelist.2");
  for (const auto& wanted : std::set<std::pair<FileOp, std::string>>{
           {FileOp::kOpen, f.config},  {FileOp::kRead, f.config},
           {FileOp::kOpen, f.dest},
           {FileOp::kRead, f.dest},    {FileOp::kOpen, f.temp},
           {FileOp::kWrite, f.temp},   {FileOp::kFlush, f.temp},
           {FileOp::kClose, f.temp},   {FileOp::kRename, f.temp},
           {FileOp::kList, f.dir.path() + "/nodelist.*"},
           {FileOp::kOpen, nodelist},  {FileOp::kRead, nodelist},
           {FileOp::kOpen, f.routes},  {FileOp::kRead, f.routes},
           {FileOp::kOpen, f.trust},   {FileOp::kRead, f.trust}}) {
    EXPECT_EQ(seen.count(wanted), 1u)
        << "never tried: " << FileOpName(wanted.first) << " " << wanted.second;
  }
  // Every input is opened once and read from its start to its end once:
  // the configuration's passes go over what was read.
  std::map<std::string, int> opens;
  for (const FileOpRecord& record : operations) {
    EXPECT_NE(record.op, FileOp::kRewind) << record.path;
    if (record.op == FileOp::kOpen) ++opens[record.path];
  }
  for (const auto& [path, count] : opens) EXPECT_EQ(count, 1) << path;
  std::size_t writes = 0;
  for (const FileOpRecord& record : operations) writes += record.op == FileOp::kWrite;
  EXPECT_GE(writes, 3u) << "the output should take several writes";

  const std::string recorded = console;
  for (std::size_t i = 0; i < operations.size(); ++i) {
    const FileOpRecord& failing = operations[i];
    const std::string what =
        std::to_string(i) + ": " + FileOpName(failing.op) + " " + failing.path;
    f.Reset();
    test::FaultyFileSystem files;
    files.FailAt(static_cast<long>(i));
    EXPECT_EQ(f.Run(files, console), 1) << what;
    EXPECT_EQ(console, recorded.substr(0, failing.consoleLength) +
                           FailureMessage(f, failing.op, failing.path))
        << what;
    EXPECT_EQ(f.Dest(), f.oldDest) << what;
    EXPECT_TRUE(f.NameKept()) << what;
    if (throughLink) {
      EXPECT_FALSE(f.dir.Exists("NW$WEAVE.$$$")) << what << ": beside the link";
    }

    // The output file: complete when only the replace failed, gone when the
    // splice itself failed, and otherwise (a later pass stopped the run)
    // holding no more than the copied head.
    bool spliceFailed = failing.path == f.temp || failing.path == f.dest;
    if (failing.op == FileOp::kRename) {
      EXPECT_EQ(test::ReadFile(f.temp), newDest) << what;
    } else if (spliceFailed || static_cast<long>(i) < heldAt) {
      EXPECT_FALSE(test::FileExists(f.temp)) << what;
    } else {
      EXPECT_EQ(test::ReadFile(f.temp), f.head) << what;
    }
  }
}

TEST(FaultInjectionTest, EveryFileOperationOfARunFailsSafely) {
  for (bool throughLink : {false, true}) {
    SCOPED_TRACE(throughLink ? "through a link" : "the destination itself");
    EveryFileOperationFailsSafely(throughLink);
  }
}

// A tmpfs of `size` mounted on `path` for as long as the object lives.
class SmallFileSystem {
 public:
  SmallFileSystem(const std::string& path, const std::string& size) : path_(path) {
    mkdir(path.c_str(), 0755);
    mounted_ = mount("tmpfs", path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                     ("size=" + size).c_str()) == 0;
    if (!mounted_) error_ = std::strerror(errno);
  }
  ~SmallFileSystem() {
    if (mounted_) umount2(path_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  const std::string& error() const { return error_; }

 private:
  std::string path_;
  bool mounted_ = false;
  std::string error_;
};

TEST(FaultInjectionTest, AFileSystemThatFillsUpLeavesTheDestinationAsItWas) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "mounting a small tmpfs needs root; the full-disk case is not run";
  }
  const std::string kScanning = "\nScanning config file...";
  struct Case {
    const char* name;
    const char* size;
    std::string dest;
    std::string console;
  } const kCases[] = {
      {"the disk fills while the section and the tail are written", "64k",
       Lines("head line %05d\n", 2000) + "BEGIN\nEND\n" + Lines("tail %d\n", 100),
       kScanning + "\nAdjusting routing...\nWriting routing...\nCannot write temp file."},
      {"the disk fills while the head is copied", "256k",
       Lines("head line %05d\n", 10000) + "BEGIN\nEND\n",
       kScanning + "\nCannot write temp file."},
  };
  for (const Case& c : kCases) {
    TempDir dir;
    SmallFileSystem small(dir.File("small"), c.size);
    if (!small.mounted()) {
      GTEST_SKIP() << "cannot mount a small tmpfs here (" << small.error()
                   << "); the full-disk case is not run";
    }
    test::WriteFile(dir.File("small/dest"), c.dest);
    ASSERT_EQ(test::ReadFile(dir.File("small/dest")), c.dest) << c.name;
    dir.Write("weavegen.cfg",
              "Address 2:450/10\nRouteType squish\nMinimize yes\n"
              "RouteBegin \"BEGIN\"\nRouteEnd \"END\"\nWriteTo small/dest\n"
              "Link 2:450/1\n");
    test::ProgramResult result = test::RunProgramIn(dir.path(), {});
    EXPECT_EQ(result.status, 1) << c.name;
    EXPECT_EQ(result.console, test::Banner() + c.console) << c.name;
    EXPECT_EQ(test::ReadFile(dir.File("small/dest")), c.dest) << c.name;
    EXPECT_FALSE(test::FileExists(dir.File("small/NW$WEAVE.$$$"))) << c.name;
  }
}

}  // namespace
}  // namespace weave
