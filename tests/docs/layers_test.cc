// The folders of src/ are layers: each includes only its own headers and
// those of the folders below it, in the order the README's "Inside" section
// draws them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace weave {
namespace {

namespace fs = std::filesystem;

const std::string kSourceDir = std::string(WEAVE_SOURCE_DIR) + "/src";

// The folders listed in the README's "Inside" section, bottom first: the
// lines that begin "- `src/<folder>/`".
std::vector<std::string> ReadmeLayers() {
  std::string readme = test::ReadFile(std::string(WEAVE_SOURCE_DIR) + "/README.md");
  std::vector<std::string> layers;
  std::size_t at = readme.find("\n## Inside\n");
  if (at == std::string::npos) return layers;
  std::istringstream lines(readme.substr(at + 11));
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("## ", 0) == 0) break;
    const std::string lead = "- `src/";
    if (line.rfind(lead, 0) != 0) continue;
    std::size_t end = line.find("/`", lead.size());
    if (end != std::string::npos) layers.push_back(line.substr(lead.size(), end - lead.size()));
  }
  return layers;
}

// Position of `folder` in `layers`, or -1.
int LayerOf(const std::vector<std::string>& layers, const std::string& folder) {
  auto it = std::find(layers.begin(), layers.end(), folder);
  return it == layers.end() ? -1 : static_cast<int>(it - layers.begin());
}

// The quoted includes of one file.
std::vector<std::string> QuotedIncludes(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> includes;
  const std::string lead = "#include \"";
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(lead, 0) != 0) continue;
    std::size_t end = line.find('"', lead.size());
    if (end != std::string::npos) includes.push_back(line.substr(lead.size(), end - lead.size()));
  }
  return includes;
}

TEST(LayersTest, EveryIncludeGoesDownTheReadmesOrder) {
  std::vector<std::string> layers = ReadmeLayers();
  ASSERT_GE(layers.size(), 2u) << "README: no \"Inside\" section with the folders of src/";
  int files = 0;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(kSourceDir)) {
    if (!entry.is_regular_file()) continue;
    std::string ext = entry.path().extension().string();
    if (ext != ".h" && ext != ".cc") continue;
    ++files;
    std::string name = fs::relative(entry.path(), kSourceDir).generic_string();
    std::string folder = fs::path(name).parent_path().generic_string();
    int own = LayerOf(layers, folder);
    EXPECT_NE(own, -1) << name << ": folder " << folder << " is not in the README's layers";
    for (const std::string& include : QuotedIncludes(entry.path())) {
      std::string target = fs::path(include).parent_path().generic_string();
      int layer = LayerOf(layers, target);
      EXPECT_NE(layer, -1) << name << " includes " << include << ", outside the layers";
      EXPECT_LE(layer, own) << name << " (" << folder << ") includes " << include
                            << ", from a layer above its own";
    }
  }
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace weave
