// The command line, the banner and the exit statuses of the three programs.
#include <gtest/gtest.h>

#include "support/test_support.h"

namespace weave {
namespace {

using test::Banner;
using test::RunProgramIn;
using test::TempDir;

// The text starts with its own line end, as the other console messages do, so a test can append it
// straight to Banner().
const char kUsage[] = "\nUsage: Route [config]\n";

TEST(ProgramTest, HelpRequestsPrintTheUsageLineOnly) {
  TempDir dir;
  for (const char* help : {"?", "-?", "/?"}) {
    test::ProgramResult result = RunProgramIn(dir.path(), {help});
    EXPECT_EQ(result.status, 0) << help;
    EXPECT_EQ(result.console, Banner() + kUsage) << help;
    // The two streams are compared apart: the usage line belongs on the console and must leave the
    // output empty.
    EXPECT_EQ(result.output, "") << help;
  }
}

TEST(ProgramTest, EachDeliverableShowsItsPlatformTag) {
  TempDir dir;
  struct {
    const char* program;
    const char* tag;
  } const kPrograms[] = {{WEAVE32_PATH, "Win32"}, {WEAVE16_PATH, "DOS"}, {WEAVE2_PATH, "OS/2"}};
  for (const auto& p : kPrograms) {
    // A help request ends before a configuration is looked for, so an empty directory is enough
    // here.
    test::ProgramResult result = RunProgramIn(dir.path(), {"?"}, p.program);
    EXPECT_EQ(result.status, 0) << p.tag;
    EXPECT_EQ(result.console, Banner(p.tag) + kUsage) << p.tag;
  }
}

TEST(ProgramTest, AnythingElseNamesTheConfigurationFile) {
  TempDir dir;
  // The directory is empty, so every argument list below must end in this one message. Help is
  // matched as a whole word: "-?x" is not help, and a "?" counts only as the first argument.
  const std::string missing = Banner() + "\nCannot open config file.";
  // No argument means weavegen.cfg; "??" and "-?x" are file names; a second
  // argument is ignored.
  for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
           {}, {"??"}, {"-?x"}, {"missing.cfg", "?"}}) {
    test::ProgramResult result = RunProgramIn(dir.path(), args);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.console, missing);
  }
  // A Windows file name cannot hold "?".
  if (test::TestingWin32Program()) return;
  dir.Write("??", "");
  test::ProgramResult result = RunProgramIn(dir.path(), {"??", "ignored"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.console,
            Banner() + "\nScanning config file...\nMissing or illegal main address.");
}

TEST(ProgramTest, ADirectoryIsAConfigurationThatCannotBeOpened) {
  TempDir dir;
  // On POSIX systems a directory can be opened for reading and only the read fails, yet the run
  // must report a failed open.
  test::ProgramResult result = RunProgramIn(dir.path(), {"."});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.console, Banner() + "\nCannot open config file.");
}

}  // namespace
}  // namespace weave
