// The text mode of the DOS, OS/2 and Win32 file layers, against the rule read
// byte by byte: each CR LF arrives as LF, a lone CR stays, and the first
// Ctrl-Z ends the file. The file comes in reads of every size, so that a
// CR LF and a Ctrl-Z fall on every boundary, and is taken in reads of
// every size.
#include "platform/text_mode.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace weave {
namespace {

std::string ByTheRule(const std::string& raw) {
  std::string text;
  for (std::size_t i = 0; i < raw.size() && raw[i] != '\x1a'; ++i) {
    if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
    text += raw[i];
  }
  return text;
}

// The file's bytes, handed out at most `step` at a time.
struct RawFile {
  const std::string& bytes;
  std::size_t step;
  std::size_t at = 0;
  long operator()(char* data, std::size_t size) {
    const std::size_t n = std::min({size, step, bytes.size() - at});
    bytes.copy(data, n, at);
    at += n;
    return static_cast<long>(n);
  }
};

// Everything the reader gives, `size` bytes asked for at a time.
std::string ReadAll(const std::string& raw, std::size_t step, std::size_t size) {
  TextModeReader reader;
  RawFile file{raw, step};
  std::string text;
  std::vector<char> buffer(size);
  for (;;) {
    const long n = reader.Read(buffer.data(), size, file);
    EXPECT_GE(n, 0);
    if (n <= 0) return text;
    text.append(buffer.data(), static_cast<std::size_t>(n));
  }
}

TEST(TextModeTest, EveryCrLfIsALineFeedAndTheFirstCtrlZEndsTheFile) {
  // A file longer than the reader's chunk, with its line ends and a
  // Ctrl-Z beyond the chunk's end.
  std::string nodelist;
  for (int i = 0; nodelist.size() < 40000; ++i) {
    nodelist += ",";
    nodelist += std::to_string(i);
    nodelist += ",Node_\xE4\xF6\xFC,Somewhere,Sysop,-Unpublished-,300,CM\r\n";
  }
  const std::vector<std::string> files = {
      "",
      "\r\n",
      "one\r\ntwo\r\n",
      "no end",
      "lone\rcr\r",
      "\r\r\n\n\r",
      "cr before the end\r\x1a" "after",
      "\x1a",
      "text\x1a\r\n" "after\x1a",
      "a\r\n\r\nb\x19\x1b\x7f\x80\xff\r\n",
      std::string("nul\0bytes\r\n\0", 13),
      nodelist,
      nodelist + "\x1a" + nodelist,
  };
  for (const std::string& raw : files) {
    const std::string expected = ByTheRule(raw);
    for (std::size_t step : {1, 2, 3, 7, 16383, 70000}) {
      for (std::size_t size : {1, 2, 5, 999, 65536}) {
        EXPECT_EQ(ReadAll(raw, step, size), expected)
            << "file of " << raw.size() << " bytes, reads of " << step << ", taken " << size;
      }
    }
  }
}

TEST(TextModeTest, AReadErrorIsNoEndAndRestartReadsFromTheStart) {
  const std::string raw = "one\r\ntwo\r\n";
  TextModeReader reader;
  char buffer[64];
  auto failing = [](char*, std::size_t) { return -1L; };
  EXPECT_EQ(reader.Read(buffer, sizeof buffer, failing), -1);
  // A CR whose LF the next read was to bring.
  reader.Restart();
  RawFile cut{raw, 4};
  EXPECT_EQ(reader.Read(buffer, 3, cut), 3);
  EXPECT_EQ(reader.Read(buffer, sizeof buffer, failing), -1);
  reader.Restart();
  RawFile again{raw, 100};
  const long n = reader.Read(buffer, sizeof buffer, again);
  EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(n > 0 ? n : 0)), "one\ntwo\n");
}

}  // namespace
}  // namespace weave
