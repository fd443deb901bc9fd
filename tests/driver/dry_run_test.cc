// --dry-run: the whole run, nothing changed on disk, and the change shown
// as the unified diff of the destination as it is against what the run
// would write.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "run/text_diff.h"
#include "support/test_support.h"

namespace weave {
namespace {

using test::Banner;
using test::HostLineEnds;
using test::MaskTime;
using test::RunProgramIn;
using test::TempDir;

// Every file below `dir` with its bytes and its modification time.
using Snapshot = std::map<std::string, std::pair<std::string, long long>>;

Snapshot TakeSnapshot(const TempDir& dir) {
  Snapshot files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
    if (!entry.is_regular_file()) continue;
    struct stat st;
    EXPECT_EQ(stat(entry.path().c_str(), &st), 0);
    const long long mtime = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    files[entry.path().string()] = {test::ReadFile(entry.path().string()), mtime};
  }
  return files;
}

// The console of a real run, as a dry run shows it.
std::string AsDryRun(std::string console) {
  const std::string done = "\nDone! ";
  const std::size_t at = console.rfind(done);
  if (at == std::string::npos) return console;
  // The line ends: the diff on the standard output comes after it.
  return console.replace(at, done.size(), "\nDry run: nothing written. ") + "\n";
}

// Makes a dry run of the configuration in `dir`, which must change nothing,
// then the real run, whose change must be the diff the dry run showed.
void ExpectDryRunShowsTheRealRun(const TempDir& dir, const std::string& dest,
                                 const std::vector<std::string>& args = {}) {
  const std::string before = dir.Read(dest);
  const Snapshot snapshot = TakeSnapshot(dir);
  std::vector<std::string> dryArgs{"--dry-run"};
  dryArgs.insert(dryArgs.end(), args.begin(), args.end());
  const test::ProgramResult dry = RunProgramIn(dir.path(), dryArgs);
  EXPECT_EQ(TakeSnapshot(dir), snapshot) << "the dry run changed a file";
  EXPECT_FALSE(dir.Exists("NW$WEAVE.$$$"));

  const test::ProgramResult real = RunProgramIn(dir.path(), args);
  EXPECT_EQ(dry.status, real.status);
  EXPECT_EQ(dry.console, AsDryRun(real.console));
  const std::string after = dir.Read(dest);
  EXPECT_EQ(MaskTime(dry.output), MaskTime(UnifiedDiff(before, after, dest, dest + " (new)")));
  // The system's own diff -u says the same, but for its labels.
  if (!test::FindOnPath("diff").empty()) {
    dir.Write("before.txt", HostLineEnds(before));
    dir.Write("after.txt", HostLineEnds(after));
    const test::ProgramResult system =
        RunProgramIn(dir.path(), {"-u", "before.txt", "after.txt"}, test::FindOnPath("diff"));
    std::string shown = HostLineEnds(dry.output);
    std::string expected = system.output;
    // Past the two label lines.
    for (int i = 0; i < 2; ++i) {
      shown.erase(0, shown.find('\n') + 1);
      expected.erase(0, expected.find('\n') + 1);
    }
    EXPECT_EQ(MaskTime(shown), MaskTime(expected));
    std::filesystem::remove(dir.File("before.txt"));
    std::filesystem::remove(dir.File("after.txt"));
  }
}

TEST(DryRunTest, TheExampleNode) {
  TempDir dir;
  std::filesystem::copy(std::string(WEAVE_SOURCE_DIR) + "/examples/node", dir.path(),
                        std::filesystem::copy_options::recursive);
  ExpectDryRunShowsTheRealRun(dir, "route.cfg", {"weavegen.cfg"});
  // Run again, only the header's time would change.
  const Snapshot snapshot = TakeSnapshot(dir);
  const test::ProgramResult again = RunProgramIn(dir.path(), {"--dry-run", "weavegen.cfg"});
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(HostLineEnds(again.output), "route.cfg: no change\n");
  EXPECT_EQ(TakeSnapshot(dir), snapshot);
}

TEST(DryRunTest, EveryDialect) {
  for (const char* dialect : {"squish", "itrack", "tmail", "tmailn", "bpack", "imbink", "xmail",
                              "ifmail", "bip", "unimail", "crashmail", "hpt", "sbbsecho"}) {
    SCOPED_TRACE(dialect);
    TempDir dir;
    dir.Write("weavegen.cfg", std::string("Address 2:240/100\nRouteType ") + dialect +
                                  "\nMinimize yes\nRouteBegin \"; begin\"\nRouteEnd \"; end\"\n"
                                  "WriteTo dest\n"
                                  "Link 2:240/1 cf\nLink 2:240/2 d\nLink 2:243/68 ha\n"
                                  "DefaultRoute 2:240/1 11 12 13 241/* World\n"
                                  "DefaultRoute 2:240/2 242/* 3:*/* 242/5\n"
                                  "DefaultRoute 2:243/68 2:243/1\n");
    // A tail whose last line has no line end, as diff shows it too.
    dir.Write("dest", "; head\n; begin\nold 1\nold 2\n; end\n; tail 1\n; tail 2");
    ExpectDryRunShowsTheRealRun(dir, "dest");
  }
}

TEST(DryRunTest, AFailingRunGivesItsMessageAndStatus) {
  TempDir dir;
  dir.Write("weavegen.cfg",
            "Address 2:240/100\nRouteType squish\nMinimize no\nRouteBegin \"B\"\nRouteEnd \"E\"\n"
            "WriteTo dest\nLink 2:240/1 c\nRouteFile missing.rf\n");
  // A head long enough to be held in memory when the run stops.
  dir.Write("dest", std::string(600, 'h') + "\nB\nE\n");
  const Snapshot snapshot = TakeSnapshot(dir);
  const test::ProgramResult dry = RunProgramIn(dir.path(), {"--dry-run"});
  EXPECT_EQ(dry.status, 1);
  EXPECT_EQ(dry.console, Banner() + "\nScanning config file...\nweavegen.cfg 8: Cannot open file.");
  EXPECT_EQ(dry.output, "");
  EXPECT_EQ(TakeSnapshot(dir), snapshot);
  // A destination without its end marker, as the real run says.
  dir.Write("weavegen.cfg",
            "Address 2:240/100\nRouteType squish\nMinimize no\nRouteBegin \"B\"\nRouteEnd \"E\"\n"
            "WriteTo dest\n");
  dir.Write("dest", "B\nno end\n");
  const Snapshot second = TakeSnapshot(dir);
  const test::ProgramResult missing = RunProgramIn(dir.path(), {"--dry-run"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.console,
            Banner() + "\nScanning config file...\nMissing \"RouteEnd\" in dest file.");
  EXPECT_EQ(TakeSnapshot(dir), second);
}

TEST(DryRunTest, ADestinationHeldByAnotherRunChangesNothing) {
  if (test::TestingWin32Program()) {
    GTEST_SKIP() << "POSIX locks of the host program";
  }
  TempDir dir;
  dir.Write("weavegen.cfg",
            "Address 2:240/100\nRouteType squish\nMinimize no\nRouteBegin \"B\"\nRouteEnd \"E\"\n"
            "WriteTo dest\nLink 2:240/1 c\n");
  dir.Write("dest", "B\nold\nE\n");
  dir.Write("NW$WEAVE.$$$", "held by another run\n");
  int fd = open(dir.File("NW$WEAVE.$$$").c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
  const Snapshot snapshot = TakeSnapshot(dir);
  const test::ProgramResult dry = RunProgramIn(dir.path(), {"--dry-run"});
  // As the real run would end: it cannot have the output file.
  EXPECT_EQ(dry.status, 1);
  EXPECT_EQ(dry.console, Banner() + "\nScanning config file...\nCannot open temp file.");
  EXPECT_EQ(dry.output, "");
  EXPECT_EQ(TakeSnapshot(dir), snapshot);
  close(fd);
  // Left behind by a run that is gone, it is no hindrance, and stays.
  const test::ProgramResult free = RunProgramIn(dir.path(), {"--dry-run"});
  EXPECT_EQ(free.status, 0);
  EXPECT_EQ(TakeSnapshot(dir), snapshot);
}

TEST(DryRunTest, UnifiedDiffAsDiffWritesIt) {
  struct Case {
    const char* before;
    const char* after;
    const char* diff;
  } const kCases[] = {
      {"a\nb\n", "a\nb\n", ""},
      {"a\n", "b\n", "--- x\n+++ x (new)\n@@ -1 +1 @@\n-a\n+b\n"},
      {"", "a\n", "--- x\n+++ x (new)\n@@ -0,0 +1 @@\n+a\n"},
      {"1\n2\n3\n4\n5\n6\n7\n8\n9\n", "1\n2\n3\n4\nX\n6\n7\n8\n9\n",
       "--- x\n+++ x (new)\n@@ -2,7 +2,7 @@\n 2\n 3\n 4\n-5\n+X\n 6\n 7\n 8\n"},
      // Changes seven lines apart share a hunk, eight apart do not.
      {"a\n1\n2\n3\n4\n5\n6\nb\n", "A\n1\n2\n3\n4\n5\n6\nB\n",
       "--- x\n+++ x (new)\n@@ -1,8 +1,8 @@\n-a\n+A\n 1\n 2\n 3\n 4\n 5\n 6\n-b\n+B\n"},
      {"a\n1\n2\n3\n4\n5\n6\n7\nb\n", "A\n1\n2\n3\n4\n5\n6\n7\nB\n",
       "--- x\n+++ x (new)\n@@ -1,4 +1,4 @@\n-a\n+A\n 1\n 2\n 3\n@@ -6,4 +6,4 @@\n 5\n 6\n 7\n"
       "-b\n+B\n"},
      {"a\nb\nc\n", "a\nc\n", "--- x\n+++ x (new)\n@@ -1,3 +1,2 @@\n a\n-b\n c\n"},
      {"a\r\nb\r\n", "a\r\nc\r\n", "--- x\n+++ x (new)\n@@ -1,2 +1,2 @@\n a\n-b\n+c\n"},
      // A last line without its line end, as diff shows it.
      {"a\nb", "a\nb\n",
       "--- x\n+++ x (new)\n@@ -1,2 +1,2 @@\n a\n-b\n\\ No newline at end of file\n+b\n"},
      {"a\nb", "A\nb",
       "--- x\n+++ x (new)\n@@ -1,2 +1,2 @@\n-a\n+A\n b\n\\ No newline at end of file\n"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(UnifiedDiff(c.before, c.after, "x", "x (new)"), c.diff) << c.before << c.after;
  }
}

}  // namespace
}  // namespace weave
