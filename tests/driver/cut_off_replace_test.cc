// A run cut off while it replaced the destination in steps (DOS, OS/2):
// what the next dry run says and leaves, what the next real run mends,
// and where their console lines stand. The program runs in this process
// on the host's files, replaced through the shared steps of
// replace_steps.h as the DOS and OS/2 file layers replace them.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/program.h"
#include "output/writer_frame.h"
#include "platform/replace_steps.h"
#include "support/test_support.h"

namespace weave {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// The host's own renames, which, as DOS's, never replace a file; from
// `stopAfter` renames on none succeeds, as if the machine had stopped.
class HostSteps : public RenameSteps {
 public:
  explicit HostSteps(int stopAfter) : stopAfter_(stopAfter) {}
  bool Exists(const std::string& path) override { return fs::is_regular_file(path); }
  bool Rename(const std::string& from, const std::string& to) override {
    if (stopAfter_ >= 0 && renames_++ >= stopAfter_) return false;
    return !fs::exists(to) && std::rename(from.c_str(), to.c_str()) == 0;
  }
  bool Remove(const std::string& path) override {
    return !(stopAfter_ >= 0 && renames_ >= stopAfter_) && std::remove(path.c_str()) == 0;
  }

 private:
  int stopAfter_;
  int renames_ = 0;
};

// The host's file layer with the destination replaced in steps, and a
// replace cut off by an earlier run found and mended as DOS does it.
class StepsFileSystem : public FileSystem {
 public:
  // With `stopAfter` >= 0, the run is cut off after that many renames.
  explicit StepsFileSystem(int stopAfter = -1) : steps_(stopAfter) {}

  std::unique_ptr<InputFile> OpenRead(const std::string& path) override {
    return host_.OpenRead(path);
  }
  std::unique_ptr<InputFile> OpenBytes(const std::string& path) override {
    return host_.OpenBytes(path);
  }
  std::string FindCutOffReplace(const std::string& path) override {
    return FindOldCopy(steps_, path);
  }
  bool RestoreCutOffReplace(const std::string& path) override {
    return RestoreFromOld(steps_, path);
  }
  std::unique_ptr<OutputFile> OpenHeld(const std::string& path) override {
    return host_.OpenHeld(path);
  }
  bool CouldHold(const std::string& path) override { return host_.CouldHold(path); }
  bool SameFile(const std::string& a, const std::string& b) override {
    return host_.SameFile(a, b);
  }
  bool Remove(const std::string& path) override { return host_.Remove(path); }
  bool Replace(const std::string& from, const std::string& to) override {
    return ReplaceThroughOld(steps_, from, to);
  }
  void CopyPermissions(const std::string& from, const std::string& to) override {
    host_.CopyPermissions(from, to);
  }
  bool ListMatching(const std::string& directory, const std::string& pattern,
                    std::vector<std::string>& names) override {
    return host_.ListMatching(directory, pattern, names);
  }

 private:
  FileSystem& host_ = HostFileSystem();
  HostSteps steps_;
};

// The working directory for the length of a test, so that the console
// names the files as a sysop's run in that directory does.
class InDirectory {
 public:
  explicit InDirectory(const std::string& path) : before_(fs::current_path()) {
    fs::current_path(path);
  }
  ~InDirectory() { fs::current_path(before_); }

 private:
  fs::path before_;
};

// What the standard error stream receives while it lives: the console as
// the program writes it, held-back marks and all.
class StandardErrorFile {
 public:
  explicit StandardErrorFile(const std::string& path)
      : path_(path), fd_(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)),
        saved_(dup(2)) {
    dup2(fd_, 2);
  }
  ~StandardErrorFile() { Restore(); }
  std::string Text() {
    Restore();
    return test::ReadFile(path_);
  }

 private:
  void Restore() {
    if (saved_ < 0) return;
    dup2(saved_, 2);
    close(saved_);
    close(fd_);
    saved_ = -1;
  }
  std::string path_;
  int fd_;
  int saved_;
};

struct Result {
  int status = -1;
  std::string console;
  std::string output;
};

// One run of the program in `dir` on `files`, its console captured.
Result RunIn(const TempDir& dir, FileSystem& files, std::vector<const char*> args = {}) {
  InDirectory in(dir.path());
  RunState run;
  run.console.Capture();
  run.files = &files;
  run.clock = [] { return std::time_t{852076800}; };
  args.insert(args.begin(), "weave32");
  Result result;
  result.status = RunProgram(run, static_cast<int>(args.size()), args.data());
  result.console = run.console.captured();
  result.output = run.console.capturedOutput();
  return result;
}

// The same, the console written to the standard error stream as a run
// writes it, with the marks it holds back; `console` is what the stream
// received.
int RunWritingTheConsole(const TempDir& dir, FileSystem& files, std::string& console) {
  TempDir scratch;
  StandardErrorFile stream(scratch.File("console"));
  int status;
  {
    InDirectory in(dir.path());
    RunState run;
    run.files = &files;
    run.clock = [] { return std::time_t{852076800}; };
    const char* argv[] = {"weave32"};
    status = RunProgram(run, 1, argv);
  }
  console = stream.Text();
  return status;
}

const char kConfig[] =
    "Address 2:100/1\nRouteType squish\nMinimize no\nRouteBegin \"; begin\"\n"
    "RouteEnd \"; end\"\nWriteTo dest\nLink 2:100/2 c\nDefaultRoute 2:100/2 2:100/5\n";
const char kDest[] = "; head\n; begin\n; the old section\n; end\n; tail\n";

// Every file in `dir` with its bytes and time stamp.
std::map<std::string, std::pair<std::string, fs::file_time_type>> Files(const TempDir& dir) {
  std::map<std::string, std::pair<std::string, fs::file_time_type>> files;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    files[entry.path().filename().string()] = {test::ReadFile(entry.path().string()),
                                               fs::last_write_time(entry.path())};
  }
  return files;
}

// The run that the steps cut off after the first: the destination stepped
// aside as NW$WEAVE.OLD, the new content complete in NW$WEAVE.$$$. Every
// time stamp is then set back a day, so that any touch shows.
void CutOffAfterTheFirstStep(const TempDir& dir) {
  StepsFileSystem stops(1);
  const Result cut = RunIn(dir, stops);
  ASSERT_EQ(cut.status, 1) << cut.console;
  ASSERT_FALSE(dir.Exists("dest"));
  ASSERT_EQ(dir.Read("NW$WEAVE.OLD"), kDest);
  ASSERT_TRUE(dir.Exists("NW$WEAVE.$$$"));
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    fs::last_write_time(entry.path(), fs::last_write_time(entry.path()) - std::chrono::hours(24));
  }
}

TEST(CutOffReplaceTest, ADryRunRenamesNothingAndShowsTheChangeAgainstTheOldContent) {
  // What the runs must show: those of a destination that was never cut off.
  TempDir plain;
  plain.Write("weavegen.cfg", kConfig);
  plain.Write("dest", kDest);
  StepsFileSystem plainFiles;
  const Result plainDry = RunIn(plain, plainFiles, {"--dry-run"});
  ASSERT_EQ(plainDry.status, 0) << plainDry.console;
  const Result plainRun = RunIn(plain, plainFiles);
  ASSERT_EQ(plainRun.status, 0) << plainRun.console;

  TempDir dir;
  dir.Write("weavegen.cfg", kConfig);
  dir.Write("dest", kDest);
  ASSERT_NO_FATAL_FAILURE(CutOffAfterTheFirstStep(dir));
  const auto before = Files(dir);

  StepsFileSystem files;
  const Result dry = RunIn(dir, files, {"--dry-run"});
  EXPECT_EQ(dry.status, 0);
  EXPECT_EQ(dry.console,
            test::Banner() +
                "\nScanning config file..."
                "\nA real run would first restore dest from NW$WEAVE.OLD, left by a run that "
                "was cut off."
                "\nAdjusting routing...\nWriting routing..."
                "\nDry run: nothing written. Total of 1 links and 2 items.\n");
  EXPECT_EQ(dry.output,
            "--- NW$WEAVE.OLD\n"
            "+++ dest (new)\n"
            "@@ -1,5 +1,21 @@\n"
            " ; head\n"
            " ; begin\n"
            "-; the old section\n"
            "+; Squish routing for 2:100/1. Created by Nodeweave generator 1.28b\n"
            "+;                     " + TimeText(852076800) +
            "+;\n"
            "+; *** Direct links\n"
            "+;\n"
            "+Send Crash   2\n"
            "+;\n"
            "+; *** Route\n"
            "+;\n"
            "+; *** Nodes\n"
            "+Route Crash             2:100/2  5\n"
            "+; *** Nets\n"
            "+; *** Zones\n"
            "+; *** Default\n"
            "+;\n"
            "+; !!! Unrouted !!!\n"
            "+; ----------------\n"
            " ; end\n"
            " ; tail\n");
  // The diff is the one against a destination that holds the old content.
  EXPECT_EQ(dry.output.substr(dry.output.find('\n')),
            plainDry.output.substr(plainDry.output.find('\n')));
  // Every file as it was found: names, bytes and time stamps.
  EXPECT_EQ(Files(dir), before);

  // The real run that follows mends the replace, then writes as ever.
  const Result real = RunIn(dir, files);
  EXPECT_EQ(real.status, 0);
  const std::string scanning = "\nScanning config file...";
  std::string expected = plainRun.console;
  expected.insert(expected.find(scanning) + scanning.size(),
                  "\nRestored dest from NW$WEAVE.OLD, left by a run that was cut off.");
  EXPECT_EQ(real.console, expected);
  EXPECT_EQ(dir.Read("dest"), plain.Read("dest"));
  EXPECT_EQ(Files(dir).size(), 2u);
  EXPECT_FALSE(dir.Exists("NW$WEAVE.OLD"));
  EXPECT_FALSE(dir.Exists("NW$WEAVE.$$$"));
}

// Every console line stands where its event happened: the line of the
// mended replace comes with WriteTo, in pass 2, before the Nodeweave line
// that stands above WriteTo in the file but is handled in pass 3, and
// before the spinner marks of its scan, which are held back and written
// ahead of the next line.
TEST(CutOffReplaceTest, TheMendedReplaceIsToldWhereItHappens) {
  TempDir dir;
  dir.Write("weavegen.cfg",
            "Address 2:100/1\nRouteType squish\nMinimize no\nRouteBegin \"; begin\"\n"
            "RouteEnd \"; end\"\nNodeweave nodelist n 2 100\nWriteTo dest\nLink 2:100/20 c\n");
  std::string nodelist = "Host,100,Net_100,X,Y,-Unpublished-,300\nHub,20,Hub_20,X,Y,-,300\n";
  for (int node = 21; node <= 64; ++node) {
    nodelist += ',';
    nodelist += std::to_string(node);
    nodelist += ",Node,X,Y,-Unpublished-,300\n";
  }
  dir.Write("nodelist", nodelist);
  dir.Write("dest", kDest);
  ASSERT_NO_FATAL_FAILURE(CutOffAfterTheFirstStep(dir));

  StepsFileSystem files;
  std::string console;
  EXPECT_EQ(RunWritingTheConsole(dir, files, console), 0);
  EXPECT_EQ(console,
            test::Banner() +
                "\nScanning config file..."
                "\nRestored dest from NW$WEAVE.OLD, left by a run that was cut off."
                "\nScanning nodelist nodelist for 2:100 nodeweave...-\b\\\b"
                "\nAdjusting routing...\nWriting routing..."
                "\nDone! Total of 1 links and 46 items.");
  EXPECT_EQ(Files(dir).size(), 3u);
  EXPECT_FALSE(dir.Exists("NW$WEAVE.OLD"));
}

}  // namespace
}  // namespace weave
