// The dialect samples of the README are what the program writes.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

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
                           "ifmail", "bip", "unimail", "crashmail", "hpt"}) {
    EXPECT_EQ(MaskTime(ReadmeSample(readme, word)), MaskTime(ProgramSample(word)))
        << word;
  }
}

}  // namespace
}  // namespace weave
