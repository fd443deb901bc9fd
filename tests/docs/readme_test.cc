// The dialect samples of the README are what the program writes, and its
// quick-start commands are what CI installs and runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace weave {
namespace {

using test::MaskTime;
using test::ReadFile;
using test::RunProgramIn;
using test::TempDir;

// The sample configuration the README shows, without the lines that only
// name the dialect, the markers and the destination.
const char kSampleRules[] =
    "Address 2:240/100\n"
    "Link 2:240/1 cf\n"
    "Link 2:240/2 d\n"
    "Link 2:243/68 ha\n"
    "DefaultRoute 2:240/1 11 12 13 241/* World\n"
    "DefaultRoute 2:240/2 242/* 3:*/*\n"
    "DefaultRoute 2:243/68 1\n";

// The indented block that follows the README heading ending in
// "(`RouteType word`)", without its indentation.
std::string ReadmeSample(const std::string& readme, const std::string& word) {
  std::string heading = "(`RouteType " + word + "`)\n";
  std::size_t at = readme.find(heading);
  if (at == std::string::npos) return "no sample for " + word;
  std::istringstream lines(readme.substr(at + heading.size()));
  std::string line, sample;
  bool started = false;
  while (std::getline(lines, line)) {
    if (line.rfind("    ", 0) == 0) {
      started = true;
      sample += line.substr(4) + "\n";
    } else if (!line.empty() || started) {
      if (!line.empty()) break;
      sample += "\n";
    }
  }
  while (sample.size() >= 2 && sample.compare(sample.size() - 2, 2, "\n\n") == 0) {
    sample.pop_back();
  }
  return sample;
}

// The routing section the program writes for the sample in `word`.
std::string ProgramSample(const std::string& word) {
  TempDir dir;
  dir.Write("weavegen.cfg", std::string(kSampleRules) + "RouteType " + word +
                                "\nMinimize no\nRouteBegin \"BEGIN\"\nRouteEnd \"END\"\n"
                                "WriteTo dest\n");
  dir.Write("dest", "BEGIN\nEND\n");
  test::ProgramResult result = RunProgramIn(dir.path(), {});
  EXPECT_EQ(result.status, 0) << word << result.console;
  std::string dest = test::HostLineEnds(dir.Read("dest"));
  // Between the marker lines.
  return dest.substr(6, dest.size() - 6 - 4);
}

TEST(ReadmeTest, DialectSamplesAreWhatTheProgramWrites) {
  std::string readme = ReadFile(std::string(WEAVE_SOURCE_DIR) + "/README.md");
  std::istringstream rules(kSampleRules);
  for (std::string line; std::getline(rules, line);) {
    EXPECT_NE(readme.find("    " + line + "\n"), std::string::npos) << line;
  }
  for (const char* word : {"squish", "itrack", "tmail", "tmailn", "bpack", "imbink", "xmail",
                           "ifmail", "bip", "unimail", "crashmail", "hpt", "sbbsecho"}) {
    EXPECT_EQ(MaskTime(ReadmeSample(readme, word)), MaskTime(ProgramSample(word)))
        << word;
  }
}

// The words of `text` after `start`, up to the first "&&" or the line end.
std::vector<std::string> WordsAfter(const std::string& text, const std::string& start) {
  std::vector<std::string> words;
  std::size_t at = text.find(start);
  if (at == std::string::npos) return words;
  at += start.size();
  std::istringstream in(text.substr(at, text.find('\n', at) - at));
  for (std::string word; in >> word && word != "&&";) words.push_back(word);
  return words;
}

// The packages an "apt-get install" names, without its options.
std::set<std::string> Packages(const std::vector<std::string>& words) {
  std::set<std::string> packages;
  for (const std::string& word : words) {
    if (word.rfind("-", 0) != 0) packages.insert(word);
  }
  return packages;
}

// The README's indented command lines that begin with `start`.
std::vector<std::string> CommandLines(const std::string& readme, const std::string& start) {
  std::vector<std::string> commands;
  std::istringstream lines(readme);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("    " + start, 0) == 0) commands.push_back(line.substr(4));
  }
  return commands;
}

TEST(ReadmeTest, CiInstallsAndRunsTheQuickStart) {
  std::string readme = ReadFile(std::string(WEAVE_SOURCE_DIR) + "/README.md");
  std::string ci = ReadFile(std::string(WEAVE_SOURCE_DIR) + "/.ci/run");
  const std::string install = "sudo apt-get install -y ";
  // Each command fetches the package lists first: a fresh machine may have
  // none.
  std::vector<std::string> quickStart =
      CommandLines(readme, "sudo apt-get update && " + install);
  ASSERT_EQ(quickStart.size(), 2u) << "the example command and the test command";
  const std::string& example = quickStart[0];
  const std::string& tests = quickStart[1];
  const std::string build = "cmake -S . -B build && cmake --build build -j\"$(nproc)\" && ";

  // Both build the same way after their install; one runs the example, the
  // other every test, as CI does.
  auto afterInstall = [&](const std::string& command) {
    std::size_t at = command.find(" && ", command.find(install));
    return at == std::string::npos ? std::string() : command.substr(at + 4);
  };
  std::string runTests = afterInstall(tests);
  EXPECT_EQ(afterInstall(example), build + "examples/try.sh");
  EXPECT_EQ(runTests.rfind(build, 0), 0u) << runTests;
  EXPECT_NE(ci.find("\n" + runTests + " || exit 1\n"), std::string::npos) << runTests;

  // CI installs what the test command installs; the example needs no
  // package that the tests do not, and no GoogleTest.
  std::string joined;  // the script with its continued lines joined
  for (std::size_t i = 0; i < ci.size(); ++i) {
    bool continued = ci[i] == '\\' && i + 1 < ci.size() && ci[i + 1] == '\n';
    joined += continued ? ' ' : ci[i];
    if (continued) ++i;
  }
  std::set<std::string> testPackages = Packages(WordsAfter(tests, install));
  EXPECT_EQ(Packages(WordsAfter(joined, "apt-get install")), testPackages);
  std::set<std::string> examplePackages = Packages(WordsAfter(example, install));
  for (const std::string& package : examplePackages) {
    EXPECT_EQ(testPackages.count(package), 1u) << package;
  }
  EXPECT_EQ(examplePackages.count("libgtest-dev"), 0u);
  EXPECT_EQ(testPackages.count("libgtest-dev"), 1u);
}

// The indented block of the README whose first line is `first`, without
// its indentation; blank lines inside it are kept.
std::string ReadmeBlock(const std::string& readme, const std::string& first) {
  std::size_t at = readme.find("\n    " + first + "\n");
  if (at == std::string::npos) return "no block " + first;
  std::istringstream lines(readme.substr(at + 1));
  std::string line, block;
  while (std::getline(lines, line)) {
    if (line.rfind("    ", 0) == 0) {
      block += line.substr(4) + "\n";
    } else if (line.empty()) {
      block += "\n";
    } else {
      break;
    }
  }
  while (block.size() >= 2 && block.compare(block.size() - 2, 2, "\n\n") == 0) block.pop_back();
  return block;
}

void CopyExampleNode(const TempDir& dir) {
  std::filesystem::copy(std::string(WEAVE_SOURCE_DIR) + "/examples/node", dir.path(),
                        std::filesystem::copy_options::recursive);
}

TEST(ReadmeTest, TheDryRunSampleIsWhatTheProgramPrints) {
  std::string readme = ReadFile(std::string(WEAVE_SOURCE_DIR) + "/README.md");
  TempDir dir;
  CopyExampleNode(dir);
  // The sysop has run weave the night before, then changes the last line.
  ASSERT_EQ(RunProgramIn(dir.path(), {}).status, 0);
  std::string routeCfg = test::MaskTimeOnly(dir.Read("route.cfg"));
  ASSERT_NE(routeCfg.find("<time>"), std::string::npos);
  routeCfg.replace(routeCfg.find("<time>"), 6, "Wed Dec 30 03:00:01 2026");
  dir.Write("route.cfg", routeCfg);
  const std::string before = "DefaultRoute 2:9990/20 2:9994/*\n";
  const std::string after = "DefaultRoute 2:9990/20 2:9994/* 2:9995/*\n";
  EXPECT_NE(readme.find("    " + after), std::string::npos);
  std::string config = dir.Read("weavegen.cfg");
  ASSERT_NE(config.find(before), std::string::npos);
  config.replace(config.find(before), before.size(), after);
  dir.Write("weavegen.cfg", config);
  test::ProgramResult result = RunProgramIn(dir.path(), {"--dry-run"});
  EXPECT_EQ(result.status, 0);
  // This run's own time aside.
  EXPECT_EQ(test::MaskTimeOnly(ReadmeBlock(readme, "$ weave32 --dry-run")),
            test::MaskTimeOnly("$ weave32 --dry-run\n" + result.console +
                               test::HostLineEnds(result.output)));
}

TEST(ReadmeTest, TheExplainSamplesAreWhatTheProgramPrints) {
  std::string readme = ReadFile(std::string(WEAVE_SOURCE_DIR) + "/README.md");
  TempDir dir;
  CopyExampleNode(dir);
  std::string expected;
  for (const char* address : {"2:9990/1", "9993/5"}) {
    test::ProgramResult result = RunProgramIn(dir.path(), {"--explain", address});
    EXPECT_EQ(result.status, 0);
    expected += std::string("$ weave32 --explain ") + address + " 2>/dev/null\n" +
                test::HostLineEnds(result.output);
  }
  EXPECT_EQ(ReadmeBlock(readme, "$ weave32 --explain 2:9990/1 2>/dev/null"), expected);
}

TEST(ReadmeTest, TheManualShowsTheSameOutput) {
  // The manual as a reader sees it: roff's \- is a plain hyphen.
  std::string manual;
  for (char c : ReadFile(std::string(WEAVE_SOURCE_DIR) + "/man/weave32.1")) {
    if (c == '-' && !manual.empty() && manual.back() == '\\') {
      manual.back() = '-';
    } else {
      manual += c;
    }
  }
  std::string readme = ReadFile(std::string(WEAVE_SOURCE_DIR) + "/README.md");
  // The manual's examples are the README's, without the console.
  std::string explain = ReadmeBlock(readme, "$ weave32 --explain 2:9990/1 2>/dev/null");
  explain = explain.substr(0, explain.find("$ weave32 --explain 9993/5"));
  EXPECT_NE(manual.find("\n" + explain), std::string::npos) << explain;
  std::string dryRun = ReadmeBlock(readme, "$ weave32 --dry-run");
  dryRun = "$ weave32 --dry-run 2>/dev/null\n" + dryRun.substr(dryRun.find("--- route.cfg"));
  EXPECT_NE(manual.find("\n" + dryRun), std::string::npos) << dryRun;
}

}  // namespace
}  // namespace weave
