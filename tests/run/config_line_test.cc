/*
 * Compares the result of CopyFirstWord with the text before the first white space, for line ends,
 * an empty string and a long path.
 */
#include "run/config_line.h"

#include <gtest/gtest.h>

#include <string>

namespace weave {
namespace {

TEST(CopyFirstWordTest, StopsAtAnyWhiteSpace) {
  EXPECT_EQ(CopyFirstWord("dir/file.cfg rest"), "dir/file.cfg");
  EXPECT_EQ(CopyFirstWord("file\r\n"), "file");
  EXPECT_EQ(CopyFirstWord("a\vb"), "a");
  EXPECT_EQ(CopyFirstWord(""), "");
  const std::string longPath(500, 'p');
  EXPECT_EQ(CopyFirstWord((longPath + "\n").c_str()), longPath);
}

}  // namespace
}  // namespace weave
