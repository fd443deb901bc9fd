// The three steps that replace the destination where the system cannot
// rename over a file (DOS, OS/2), on real files, with each step made to fail in
// turn, and the mending of a run cut off between them.
#include "platform/replace_steps.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace weave {
namespace {

using test::TempDir;

// The host's own calls, where the step numbered `failing` (1 for the first
// call, counting every call) fails.
class Steps : public RenameSteps {
 public:
  explicit Steps(int failing = 0) : failing_(failing) {}
  bool Exists(const std::string& path) override { return test::FileExists(path); }
  bool Rename(const std::string& from, const std::string& to) override {
    calls.push_back("rename " + Name(from) + " " + Name(to));
    if (Fails() || test::FileExists(to)) return false;
    return std::rename(from.c_str(), to.c_str()) == 0;
  }
  bool Remove(const std::string& path) override {
    calls.push_back("remove " + Name(path));
    return !Fails() && std::remove(path.c_str()) == 0;
  }
  std::vector<std::string> calls;

 private:
  static std::string Name(const std::string& path) {
    return std::filesystem::path(path).filename().string();
  }
  bool Fails() { return static_cast<int>(calls.size()) == failing_; }
  int failing_;
};

std::vector<std::string> Names(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ReplaceStepsTest, TheOldFileStepsAsideTheNewTakesItsNameTheOldGoes) {
  TempDir dir;
  dir.Write("DEST", "old");
  dir.Write("NW$WEAVE.$$$", "new");
  Steps steps;
  EXPECT_TRUE(ReplaceThroughOld(steps, dir.File("NW$WEAVE.$$$"), dir.File("DEST")));
  EXPECT_EQ(steps.calls, (std::vector<std::string>{"rename DEST NW$WEAVE.OLD",
                                                   "rename NW$WEAVE.$$$ DEST",
                                                   "remove NW$WEAVE.OLD"}));
  EXPECT_EQ(dir.Read("DEST"), "new");
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"DEST"}));
}

TEST(ReplaceStepsTest, AFailedStepLeavesTheOldContentUnderItsName) {
  struct Case {
    int failing;
    bool replaced;
    std::vector<std::string> names;
  } const kCases[] = {
      // The first rename: nothing has moved.
      {1, false, {"DEST", "NW$WEAVE.$$$"}},
      // The second: the first is undone, the output file stays.
      {2, false, {"DEST", "NW$WEAVE.$$$"}},
      // The delete: the new content is in place, the old copy beside it
      // goes at the next replace.
      {3, true, {"DEST", "NW$WEAVE.OLD"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.failing);
    TempDir dir;
    dir.Write("DEST", "old");
    dir.Write("NW$WEAVE.$$$", "new");
    Steps steps(c.failing);
    EXPECT_EQ(ReplaceThroughOld(steps, dir.File("NW$WEAVE.$$$"), dir.File("DEST")), c.replaced);
    EXPECT_EQ(dir.Read("DEST"), c.replaced ? "new" : "old");
    EXPECT_EQ(Names(dir), c.names);
  }
}

TEST(ReplaceStepsTest, AnOldCopyLeftBesideTheDestinationGoesFirst) {
  TempDir dir;
  dir.Write("DEST", "old");
  dir.Write("NW$WEAVE.$$$", "new");
  dir.Write("NW$WEAVE.OLD", "older");
  Steps steps;
  EXPECT_TRUE(ReplaceThroughOld(steps, dir.File("NW$WEAVE.$$$"), dir.File("DEST")));
  EXPECT_EQ(dir.Read("DEST"), "new");
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"DEST"}));
}

TEST(ReplaceStepsTest, ARunCutOffAfterTheFirstStepIsMendedByTheNext) {
  TempDir dir;
  dir.Write("NW$WEAVE.OLD", "old");
  Steps steps;
  // Found without a change: what a dry run asks.
  EXPECT_EQ(FindOldCopy(steps, dir.File("DEST")), dir.File("NW$WEAVE.OLD"));
  EXPECT_TRUE(steps.calls.empty());
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"NW$WEAVE.OLD"}));
  EXPECT_TRUE(RestoreFromOld(steps, dir.File("DEST")));
  EXPECT_EQ(dir.Read("DEST"), "old");
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"DEST"}));
  // With the destination there, or no old copy, there is nothing to mend.
  dir.Write("NW$WEAVE.OLD", "older");
  EXPECT_EQ(FindOldCopy(steps, dir.File("DEST")), "");
  EXPECT_FALSE(RestoreFromOld(steps, dir.File("DEST")));
  EXPECT_EQ(dir.Read("DEST"), "old");
  TempDir empty;
  EXPECT_EQ(FindOldCopy(steps, empty.File("DEST")), "");
  EXPECT_FALSE(RestoreFromOld(steps, empty.File("DEST")));
}

}  // namespace
}  // namespace weave
