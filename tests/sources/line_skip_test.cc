#include "sources/line_skip.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

namespace weave {
namespace {

TEST(LineStartsTest, MatchesTheKeywordInEitherCaseOrWhenTheDataEndsFirst) {
  const LineStarts starts({"region", "host", "zone"}, {"hub", "hold"});
  struct Case {
    const char* piece;
    std::size_t available;  // bytes of the piece the data holds
    bool matches;
  };
  const Case cases[] = {
      {"Host,5020,Net\n", 14, true},   {"HOST,5020\n", 10, true},
      {"hOsTess,1\n", 10, true},       {"Hub,100\n", 8, false},
      {"Hold,3\n", 7, false},          {"Region,24\n", 10, true},
      {"Zone,2\n", 7, true},           {"zon\n", 4, false},
      {",1,Host\n", 8, false},         {"Ho", 2, true},
      {"Z", 1, true},                  {"Reg", 3, true},
      {"Rex", 3, false},               {"\0ost\n", 5, false},
      {";S Host\n", 8, false},         {"Down,4\n", 7, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(starts.Matches(c.piece, c.piece + c.available), c.matches)
        << std::string(c.piece, c.available);
  }
  const LineStarts zoneOnly({"zone"});
  const std::string host = "Host,1\n", zone = "ZONE,1\n";
  EXPECT_FALSE(zoneOnly.Matches(host.data(), host.data() + host.size()));
  EXPECT_TRUE(zoneOnly.Matches(zone.data(), zone.data() + zone.size()));
}

TEST(LineStartsTest, AKeywordWithARequiredNumberStopsOnlyAtThatNumber) {
  LineStarts starts({"host", "region", "zone"}, {"hub", "hold"});
  starts.RequireNumber("host", 5, 5020);
  starts.RequireNumber("region", 7, 5020);
  struct Case {
    std::string piece;
    bool stops;
  };
  const Case cases[] = {
      {"Host,5020,Net\n", true},   {"Host,5021,Net\n", false},
      {"HOST, 5020,x\n", true},    {"Host,+5020\n", true},
      {"Host,70556,x\n", true},    // read modulo 65536
      {"Host,0\n", false},         {"Host\n", false},  // too short: 0
      {"Region,5020\n", true},     {"Region,50\n", false},
      {"Zone,7\n", true},          {"Hub,5020\n", false},
      {std::string("Host,\0" "5020\n", 11), false},  // the text ends at NUL
      {"Host,5020", true},         // not ended by a newline: the scan decides
  };
  for (const Case& c : cases) {
    EXPECT_EQ(starts.StopsAt(c.piece.data(), c.piece.data() + c.piece.size(), 999), c.stops)
        << c.piece;
  }
  // A piece cut at its length is no complete line: the scan decides.
  const std::string longHost = "Host,5021" + std::string(1200, 'x') + "\n";
  EXPECT_TRUE(starts.StopsAt(longHost.data(), longHost.data() + longHost.size(), 999));
}

// The plain way, piece by piece: what the bulk pass must equal.
std::size_t PassPieceByPiece(std::string_view data, const LineStarts& starts,
                             std::size_t pieceLength, std::size_t& pieces) {
  const char* p = data.data();
  const char* end = p + data.size();
  while (p != end && !starts.StopsAt(p, end, pieceLength)) {
    std::size_t span = std::min<std::size_t>(end - p, pieceLength);
    const void* newline = std::memchr(p, '\n', span);
    if (newline == nullptr) break;
    p = static_cast<const char*>(newline) + 1;
    ++pieces;
  }
  return static_cast<std::size_t>(p - data.data());
}

// Nodelist-like text with everything that could trip a pass in blocks: the
// keywords and their look-alikes in any case, lines of every length up to
// past two pieces, runs of empty lines longer than a block, NUL bytes, CRLF.
std::string MadeUpText(std::mt19937& random, std::size_t size) {
  static const char* const kStarts[] = {
      ",", ",", ",", ",", "Hub,", "Hold,", "Host,", "HOST,", "hoSt,", "Pvt,",
      "Host,5020,", "Host,5021,", "Region,5020,", "Host,5020", "Zone,2,",
      "Down,", "Region,", "REGION,", "Zone,", "zone,", "Zo,", "H", "R", "Z",
      ";S ", "", "Ho", "Regio"};
  std::string text;
  while (text.size() < size) {
    const unsigned kind = random() % 100;
    if (kind < 2) {
      text.append(200 + random() % 400, '\n');
      continue;
    }
    text += kStarts[random() % std::size(kStarts)];
    std::size_t length = kind < 6 ? 900 + random() % 2200 : random() % 150;
    for (std::size_t i = 0; i < length; ++i) {
      const unsigned r = random() % 64;
      text += r == 0 ? '\0' : r < 4 ? "HRZhrz"[random() % 6] : static_cast<char>('a' + r % 26);
    }
    text += random() % 4 == 0 ? "\r\n" : "\n";
  }
  text.resize(size);
  return text;
}

TEST(PassOverPiecesTest, PassesExactlyThePiecesThatThePlainWayPasses) {
  LineStarts numbered({"host", "region", "zone"}, {"hub", "hold"});
  numbered.RequireNumber("host", 5, 5020);
  numbered.RequireNumber("region", 7, 5020);
  const LineStarts sets[] = {LineStarts({"zone"}),
                             LineStarts({"host", "region"}),
                             LineStarts({"region", "host"}, {"hub", "hold"}),
                             LineStarts({"host", "region", "zone"}, {"hub", "hold"}),
                             numbered};
  std::mt19937 random(20261222);
  for (int round = 0; round < 400; ++round) {
    const std::string made = MadeUpText(random, 1 + random() % 40000);
    // In a buffer of its exact size, so that a sanitizer sees any read past
    // the end.
    std::unique_ptr<char[]> bytes(new char[made.size()]);
    std::memcpy(bytes.get(), made.data(), made.size());
    const std::string_view text(bytes.get(), made.size());
    for (const LineStarts& starts : sets) {
      // From the start and from wherever the pass stops, as a scan reads on.
      std::size_t offset = 0;
      while (offset < text.size()) {
        std::string_view rest = text.substr(offset);
        std::size_t expectedPieces = 0;
        std::size_t pieces = 0;
        const std::size_t expected = PassPieceByPiece(rest, starts, 999, expectedPieces);
        ASSERT_EQ(PassOverPieces(rest, starts, 999, pieces), expected)
            << "round " << round << " offset " << offset;
        ASSERT_EQ(pieces, expectedPieces) << "round " << round << " offset " << offset;
        // Read on past the piece where the pass stopped.
        offset += expected;
        std::size_t span = std::min<std::size_t>(text.size() - offset, 999);
        const void* newline = std::memchr(text.data() + offset, '\n', span);
        offset = newline ? static_cast<std::size_t>(static_cast<const char*>(newline) -
                                                    text.data()) + 1
                         : offset + span;
      }
    }
  }
}

}  // namespace
}  // namespace weave
