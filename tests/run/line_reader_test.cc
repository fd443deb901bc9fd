// Pieces of text files: cut from a file through a buffer, or from a file's
// whole content in memory, in the same places.
#include "run/line_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "support/text_file.h"

namespace weave {
namespace {

using namespace std::string_literals;

TEST(TakePieceTest, CutsWhereTheLineReaderCuts) {
  struct Case {
    std::string text;
    std::size_t maxLength;
    std::string pieces;  // each piece followed by "|"
  } const kCases[] = {
      {"a\nbc\n", 998, "a\n|bc\n|"},
      {"a\nbc", 998, "a\n|bc|"},
      {"\n\n", 998, "\n|\n|"},
      {std::string(998, 'x') + "\n", 998, std::string(998, 'x') + "|\n|"},
      {std::string(997, 'x') + "\n", 998, std::string(997, 'x') + "\n|"},
      {std::string(999, 'x') + "\n", 999, std::string(999, 'x') + "|\n|"},
      {std::string(2000, 'x'), 999,
       std::string(999, 'x') + "|" + std::string(999, 'x') + "|xx|"},
      {"a\0b\nc\r\n"s, 998, "a\0b\n|c\r\n|"s},
      {"abcdef\ng", 3, "abc|def|\n|g|"},
  };
  for (const Case& c : kCases) {
    std::string taken;
    for (std::string_view rest = c.text; !rest.empty();) {
      taken.append(TakePiece(rest, c.maxLength)).append("|");
    }
    EXPECT_EQ(taken, c.pieces) << c.text.substr(0, 20);
    // The file read through a buffer, in reads of every size.
    for (std::size_t chunk : {1u, 7u, 1000u, 65536u}) {
      test::TextFile file(c.text, chunk);
      LineReader reader(file, 4096);
      std::string read;
      std::string_view piece;
      while (reader.Next(c.maxLength, piece) == ReadStatus::kPiece) read.append(piece).append("|");
      EXPECT_EQ(read, c.pieces) << c.text.substr(0, 20) << ", reads of " << chunk;
    }
  }
}

TEST(LineReaderTest, AReadErrorEndsThePiecesHandedOut) {
  // The pieces before the error, then the error, from then on for every
  // call; a pass-over that meets it has counted the pieces before it.
  const std::string text = "a\nbc\n" + std::string(5000, 'x') + "\nlast\n";
  for (std::size_t failAt : {0u, 4u, 3000u, 5010u}) {
    test::TextFile file(text, 100, failAt), again(text, 100, failAt);
    LineReader reader(file, 4096), passing(again, 4096);
    std::string_view piece;
    std::uint64_t read = 0, passed = 0;
    while (reader.Next(999, piece) == ReadStatus::kPiece) ++read;
    EXPECT_EQ(reader.Next(999, piece), ReadStatus::kError) << failAt;
    auto none = [](std::string_view) { return false; };
    EXPECT_EQ(passing.NextWanted(999, none, passed, piece), ReadStatus::kError) << failAt;
    EXPECT_EQ(passed, read) << failAt;
    EXPECT_EQ(passing.Next(999, piece), ReadStatus::kError) << failAt;
    EXPECT_EQ(passing.NextWanted(999, none, passed, piece), ReadStatus::kError) << failAt;
  }
}

TEST(LineReaderTest, PiecesPassedOverAreCountedAsNextWouldCutThem) {
  // The wanted pieces begin with "Want"; the test is shown four bytes
  // where the buffer holds them and takes the piece where it does not, as
  // it may. Whatever it takes that is not wanted is counted here.
  const std::string x998(998, 'x'), x999(999, 'x');
  const std::string kTexts[] = {
      "a\nWant 1\nb\nc\nWant 2\nd\n",
      // Lines of 998, 999 and 1000 bytes with their newline, each before a
      // wanted line, and a later piece of a long line that is wanted.
      x998.substr(1) + "\nWant 1\n" + x998 + "\nWant 2\n" + x999 + "\nWant 3\n" + x999 +
          "Want 4\n" + x999 + "Wan\nWant 5",
      // CR LF, empty lines, a wanted line cut short and the last line
      // without a newline.
      "a\r\nWant 1\r\n\r\n\n\nWan\nWantWant\r\nb",
      "Want",
      "Wan",
      "",
  };
  auto wanted = [](std::string_view ahead) {
    EXPECT_FALSE(ahead.empty());
    return ahead.size() < 4 || ahead.substr(0, 4) == "Want";
  };
  for (const std::string& text : kTexts) {
    std::string expected;
    std::size_t passed = 0;
    for (std::string_view rest = text; !rest.empty();) {
      const std::string_view piece = TakePiece(rest, 999);
      if (piece.substr(0, 4) == "Want") {
        expected += std::to_string(passed) + " " + std::string(piece) + "|";
      }
      ++passed;
    }
    expected += std::to_string(passed) + " end";
    // However the reads fall against the pieces and the buffer's end.
    for (std::size_t chunk : {1u, 2u, 3u, 5u, 1000u, 1001u, 65536u}) {
      for (std::size_t bufferSize : {1024u, 65536u}) {
        test::TextFile file(text, chunk);
        LineReader reader(file, bufferSize);
        std::string read;
        std::uint64_t counted = 0;
        std::string_view piece;
        for (;;) {
          const ReadStatus status = reader.NextWanted(999, wanted, counted, piece);
          if (status != ReadStatus::kPiece) {
            EXPECT_EQ(status, ReadStatus::kEnd);
            break;
          }
          if (piece.substr(0, 4) == "Want") {
            read += std::to_string(counted) + " " + std::string(piece) + "|";
          }
          ++counted;
        }
        read += std::to_string(counted) + " end";
        EXPECT_EQ(read, expected) << text.substr(0, 20) << ", reads of " << chunk
                                  << ", buffer of " << bufferSize;
      }
    }
  }
}

TEST(ReadWholeFileTest, TheWholeFileOrAnError) {
  const std::string text = std::string(50000, 'x') + "\nend";
  for (std::size_t chunk : {1u, 4096u, 65536u}) {
    // Whatever size the file is said to have: none, its own, less (it has
    // grown, or text mode made it longer) or more (text mode made it
    // shorter).
    for (std::size_t hint : {std::size_t{0}, text.size(), std::size_t{1}, text.size() - 1,
                             text.size() + 1, 3 * text.size()}) {
      test::TextFile file(text, chunk);
      file.HintSize(hint);
      std::string read = "left over";
      EXPECT_TRUE(ReadWholeFile(file, read));
      EXPECT_EQ(read, text) << chunk << ", size said " << hint;
    }
  }
  test::TextFile empty("", 10);
  std::string read = "left over";
  EXPECT_TRUE(ReadWholeFile(empty, read));
  EXPECT_EQ(read, "");
  // A read error after part of the file is never its end.
  for (std::size_t failAt : {0u, 20000u, 50004u}) {
    for (std::size_t hint : {std::size_t{0}, text.size()}) {
      test::TextFile failing(text, 4096, failAt);
      failing.HintSize(hint);
      EXPECT_FALSE(ReadWholeFile(failing, read)) << failAt << ", size said " << hint;
    }
  }
}

}  // namespace
}  // namespace weave
