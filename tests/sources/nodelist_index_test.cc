// The nodelist taken in once: what each line becomes, and scans from it
// that come out exactly as a plain scan piece by piece over the file.
#include "sources/nodelist_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/route_table.h"
#include "run/line_reader.h"
#include "run/text.h"
#include "sources/nodelist.h"
#include "support/route_dump.h"
#include "support/test_support.h"
#include "support/text_file.h"

namespace weave {
namespace {

using namespace std::string_literals;

// The index as text: one line per mark or entry with the number of its
// piece, "pieces N" at the end.
std::string Describe(const NodelistIndex& index) {
  std::string text;
  std::size_t entry = 0;
  std::uint64_t piece = 0;
  auto entriesUpTo = [&](std::size_t end) {
    for (; entry < end; ++entry) {
      const NodelistIndex::Entry e = index.entries[entry];
      piece += e.pieces();
      if (e.kind() == NodelistIndex::kGap) continue;
      text += std::to_string(piece) + (e.kind() == NodelistIndex::kHub ? " hub " : " node ") +
              std::to_string(e.number()) + "\n";
    }
  };
  for (const NodelistIndex::Mark& mark : index.marks) {
    entriesUpTo(mark.firstEntry);
    piece = mark.piece;
    text += std::to_string(piece) + (mark.zone ? " zone " : " host ") +
            std::to_string(mark.number) + "\n";
  }
  entriesUpTo(index.entries.size());
  return text + "pieces " + std::to_string(index.pieces) + "\n";
}

// The index of `nodelist`, read `chunk` bytes at a time.
std::string IndexOf(const std::string& nodelist, std::size_t chunk = 7,
                    const NetChoice& nets = NetChoice::Every()) {
  test::TextFile file(nodelist, chunk);
  LineReader reader(file, 65536);
  NodelistIndex index;
  EXPECT_TRUE(IndexNodelist(reader, index, nets));
  return Describe(index);
}

TEST(IndexNodelistTest, WhatEachLineBecomes) {
  struct Case {
    const char* name;
    std::string nodelist;
    std::string index;
  } const kCases[] = {
      {"hub and node lines before the first host line act on no net",
       ";A head\r\n,1,x\r\nHub,2\r\nZone,2,x\r\n,3\r\nHost,450,x\r\n,4,x\r\n",
       "3 zone 2\n5 host 450\n6 node 4\npieces 7\n"},
      {"every keyword in any letter case, with its number's place",
       "Host,1\nZONE,2\nhost,450\nHUB,5\npvt,6\nPoint,1\nhOLD,7\nDOWN,8\nBoss,9\n,11\n"
       "Region,24\nrEgIoN,25\n",
       "0 host 1\n1 zone 2\n2 host 450\n3 hub 5\n4 node 6\n6 node 7\n7 node 8\n9 node 11\n"
       "10 host 24\n11 host 25\npieces 12\n"},
      {"look-alikes of the keywords are ignored lines",
       "Host,1\nHo\nHos,3\nZon,2\nRegio,4\nhu,5\nPv,6\nDow,7\nHol,8\n;S Host,9\n\n\0ost,1\n"
       " ,3\n"s,
       "0 host 1\npieces 13\n"},
      {"a word that only begins with a keyword is that keyword",
       "Hostess,1\nHubcap,22\nZoned,3\n",
       "0 host 0\n1 hub 0\n2 zone 0\npieces 3\n"},
      {"numbers as atoi reads them, modulo 65536",
       "Host, 5020,x\nHost,+5021\nHost,70556,x\nHost,-1\nHost,\t7\nHost,x5\nHost\nHost,\n",
       "0 host 5020\n1 host 5021\n2 host 5020\n3 host 65535\n4 host 7\n5 host 0\n6 host 0\n"
       "7 host 0\npieces 8\n"},
      {"the text of a line ends at a NUL byte",
       "Host,1\n,\0" "5\nHost,4\0" "5\nHo\0st,5\n"s,
       "0 host 1\n1 node 0\n2 host 4\npieces 4\n"},
      {"a line too short to reach its number reads 0",
       "Host,450\nHub\n,\nPvt\nHold\n", "0 host 450\n1 hub 0\n2 node 0\n3 node 0\n4 node 0\n"
       "pieces 5\n"},
      {"a line longer than 999 characters is read in pieces, each a line",
       "Host,450\n,3," + std::string(996, 'x') + "Host,451,x" + std::string(989, 'y') +
           ",55,z\nZone,3",
       "0 host 450\n1 node 3\n2 host 451\n3 node 55\n4 zone 3\npieces 5\n"},
      {"the last line needs no newline", "Host,450\n,7", "0 host 450\n1 node 7\npieces 2\n"},
      {"an empty file", "", "pieces 0\n"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(IndexOf(c.nodelist), c.index) << c.name;
    // However the reads fall.
    EXPECT_EQ(IndexOf(c.nodelist, 1), c.index) << c.name;
  }
}

TEST(IndexNodelistTest, OfTheNetsChosenOnly) {
  // Every zone line stays, and of the host and region lines those of the
  // nets chosen and the one that ends each of them, in any zone; the
  // entries count from the line kept before them.
  const std::string kNodelist =
      ";A head\n,1\nZone,1\nHost,100\n,1\nHost,450\nHub,5\n,6\n;S x\n,7\n"
      "Host,451\n,1\nHost,452\n,1\nZone,2\nHost,450\n,2\nZone,3\n,3\n"
      "Region,24\n,4\nHost,66\n";
  struct Case {
    const char* name;
    std::vector<std::uint16_t> nets;
    const char* index;
  } const kCases[] = {
      {"one net, in two zones", {450},
       "2 zone 1\n5 host 450\n6 hub 5\n7 node 6\n9 node 7\n10 host 451\n14 zone 2\n"
       "15 host 450\n16 node 2\n17 zone 3\n18 node 3\n19 host 24\npieces 22\n"},
      {"nets one after the other share the line between them", {450, 451, 9},
       "2 zone 1\n5 host 450\n6 hub 5\n7 node 6\n9 node 7\n10 host 451\n11 node 1\n"
       "12 host 452\n14 zone 2\n15 host 450\n16 node 2\n17 zone 3\n18 node 3\n"
       "19 host 24\npieces 22\n"},
      {"a region, and a net at the end of the file", {24, 66},
       "2 zone 1\n14 zone 2\n17 zone 3\n19 host 24\n20 node 4\n21 host 66\npieces 22\n"},
      {"a net that is not listed", {7}, "2 zone 1\n14 zone 2\n17 zone 3\npieces 22\n"},
  };
  for (const Case& c : kCases) {
    test::TextFile file(kNodelist, 5);
    LineReader reader(file, 65536);
    NodelistIndex index;
    ASSERT_TRUE(IndexNodelist(reader, index, NetChoice(c.nets))) << c.name;
    EXPECT_EQ(Describe(index), c.index) << c.name;
  }
}

TEST(IndexNodelistTest, LinesPassedOverOutsideTheNetsKept) {
  // Outside net 450 the lines are passed over, only counted, up to the
  // next one that begins like a zone, host or region line.
  auto line = [](std::string start, std::size_t length) {
    start.resize(length - 1, 'x');
    return start + "\n";
  };
  struct Case {
    const char* name;
    std::string nodelist;
    const char* index;
  } const kCases[] = {
      {"lines of 998, 999 and 1000 bytes with their newline, the last two pieces",
       "Host,7\n" + line(",1,", 998) + "Host,450\n,2\nHost,8\n" + line(",3,", 999) +
           "Host,450\nHost,9\n" + line(",4,", 1000) + "Host,450\n,5\n",
       "2 host 450\n3 node 2\n4 host 8\n6 host 450\n7 host 9\n10 host 450\n11 node 5\n"
       "pieces 12\n"},
      {"a host line right after a long line: as its later piece, and as the next line",
       "Host,7\n,1," + std::string(996, 'x') + "Host,450,x\n,2\nHost,8\n" +
           std::string(999, 'x') + "\nHost,450\n,3",
       "2 host 450\n3 node 2\n4 host 8\n7 host 450\n8 node 3\npieces 9\n"},
      {"CR LF", "Host,7\r\n,1\r\nHost,450\r\n,2\r\nHost,8\r\n,3\r\n",
       "2 host 450\n3 node 2\n4 host 8\npieces 6\n"},
      {"keywords in any letter case, and their look-alikes",
       "Host,7\nHOST,450\n,1\nhost,8\nHos,450\n,2\nZON,2\nzONE,3\nregio,450\n"
       "rEgIoN,450\n,4\nHostess,450\n,5\n",
       "1 host 450\n2 node 1\n3 host 8\n7 zone 3\n9 host 450\n10 node 4\n11 host 0\n"
       "pieces 13\n"},
      {"the zone lines stay, the other lines of a net not kept do not",
       "Host,7\n,1\nZone,2\n,3\nHub,4\nHold,5\npvt,6\nHost,450\n,6\n",
       "2 zone 2\n7 host 450\n8 node 6\npieces 9\n"},
      {"the last line without a newline, a host line", "Host,7\n,1\nHost,450",
       "2 host 450\npieces 3\n"},
      {"the last line without a newline, too short for a host line", "Host,7\n,1\nHos",
       "pieces 3\n"},
      {"the last line without a newline, a node line", "Host,7\n,1\n,2", "pieces 3\n"},
  };
  const NetChoice net450(std::vector<std::uint16_t>{450});
  for (const Case& c : kCases) {
    // However the reads fall, the end of what the buffer holds among the
    // first bytes of each line too.
    for (std::size_t chunk : {1u, 2u, 3u, 5u, 7u, 65536u}) {
      EXPECT_EQ(IndexOf(c.nodelist, chunk, net450), c.index) << c.name << ", reads of " << chunk;
    }
  }
  // A host line, and a node line of a net not kept, across the end of the
  // buffer's first filling.
  for (std::size_t before : {0u, 1u, 2u, 3u, 4u, 5u}) {
    for (const char* last : {"Host,450\n,2\n", ",2\n,3\n"}) {
      std::string nodelist = "Host,7\n";
      std::size_t lines = 1;
      for (; nodelist.size() < 65536 - before - 100; ++lines) nodelist += line(",1,", 90);
      nodelist += line(",1,", 65536 - before - nodelist.size()) + last;
      ++lines;
      ASSERT_EQ(nodelist.size(), 65536 - before + std::strlen(last));
      const std::string index =
          last[0] == 'H' ? std::to_string(lines) + " host 450\n" + std::to_string(lines + 1) +
                               " node 2\npieces " + std::to_string(lines + 2) + "\n"
                         : "pieces " + std::to_string(lines + 2) + "\n";
      EXPECT_EQ(IndexOf(nodelist, 65536, net450), index) << before << " " << last;
    }
  }
}

TEST(IndexNodelistTest, HostLinesFoundAtEveryPlaceAmongLinesPassedOver) {
  // Lines of a net not kept, of every length, many beginning like a zone,
  // host or region line without being one, and lines long enough to be
  // cut (or nearly) into pieces; between them now and then a host line of
  // net 450, so that its place falls anywhere, the ends of the reads
  // included.
  static const char* const kLookAlikes[] = {"Hub,3", "Hold,4", "hOLD,5", "Ho", "H",      "Zo,2",
                                            "Z",     "Regio,9", "R",    "r",  "Down,1", "Pvt,2",
                                            ";",     "Zene,1",  "HAst", "rAgE,4"};
  std::mt19937 random(20261225);
  std::string nodelist = "Host,7\n";
  std::string expected;
  std::uint64_t pieces = 1;
  while (nodelist.size() < 300000) {
    const unsigned kind = random() % 16;
    std::string line;
    if (kind == 0) {
      expected += std::to_string(pieces) + " host 450\n" + std::to_string(pieces + 1) +
                  " node 1\n" + std::to_string(pieces + 2) + " host 7\n";
      line = "Host,450\n,1\nHost,7";
      pieces += 2;
    } else if (kind == 1) {
      // 930 to 1030 bytes with the newline: one piece, or two.
      line.assign(929 + random() % 101, 'x');
      if (line.size() + 1 > 999) ++pieces;
    } else if (kind < 6) {
      line = kLookAlikes[random() % std::size(kLookAlikes)];
      line.append(random() % 120, 'x');
    } else {
      line = "," + std::to_string(random() % 300) + ",";
      line.append(random() % 130, 'x');
    }
    nodelist += line + (kind == 2 ? "\r\n" : "\n");
    ++pieces;
  }
  expected += "pieces " + std::to_string(pieces) + "\n";
  const NetChoice net450(std::vector<std::uint16_t>{450});
  for (std::size_t chunk : {65536u, 4099u, 999u}) {
    EXPECT_EQ(IndexOf(nodelist, chunk, net450), expected) << "reads of " << chunk;
  }
}

TEST(IndexNodelistTest, AReadErrorIsNoWholeNodelist) {
  test::TextFile file("Host,450\n,1\n,2\n", 4, 8);
  LineReader reader(file, 65536);
  NodelistIndex index;
  EXPECT_FALSE(IndexNodelist(reader, index));
}

// The scan as a plain reading of the file piece by piece: every piece
// counted for the spinner, classified by its keyword, its number read with
// atoi from its fixed place, and the state moved line by line.
void PlainScan(RunState& run, const std::string& path, std::string_view text, bool zoneMode,
               std::uint16_t zone, std::uint16_t net) {
  run.console.Print("\nScanning nodelist %s for %u:%u nodeweave...", path.c_str(),
                    static_cast<unsigned>(zone), static_cast<unsigned>(net));
  enum { kOutsideZone, kInZone, kInNet } state = zoneMode ? kOutsideZone : kInZone;
  std::uint16_t relay = kNoItem;
  unsigned counter = 0;
  while (!text.empty()) {
    const std::string line(TakePiece(text, 999));
    if (++counter > (zoneMode ? 1000u : 20u)) {
      run.console.Write(std::string{"-\\|/"[run.spinnerPosition], '\b'});
      run.spinnerPosition = (run.spinnerPosition + 1) % 4;
      counter = 0;
    }
    const char* c = line.c_str();
    auto is = [c](const char* keyword) {
      return BeginsWithFolded(c, keyword, std::strlen(keyword));
    };
    auto number = [c](std::size_t offset) {
      return static_cast<std::uint16_t>(std::strlen(c) < offset ? 0
                                                                 : ReadNumberLikeAtoi(c + offset));
    };
    if (c[0] == ';') continue;
    if (zoneMode && is("zone")) {
      state = number(5) == zone ? kInZone : kOutsideZone;
    } else if (is("host") || is("region")) {
      if (state == kOutsideZone) continue;
      if (number(is("host") ? 5 : 7) == net) {
        relay = AddVia(run, NodeAddress{zone, net, 0});
        state = kInNet;
      } else {
        state = kInZone;
      }
    } else if (state == kInNet && is("hub")) {
      relay = AddVia(run, NodeAddress{zone, net, number(4)});
    } else if (state == kInNet && (is("pvt") || is("hold") || is("down") || c[0] == ',')) {
      RouteVia(run, relay, NodeAddress{zone, net, number(c[0] == ',' ? 1 : is("pvt") ? 4 : 5)});
    }
  }
}

TEST(NodelistScanTest, LongRunsOfIgnoredLinesInANet) {
  // More ignored lines between two lines of a net than one entry can step
  // over: the notice of the node re-routed after them stands among the
  // spinner marks where a plain scan puts it.
  test::TempDir dir;
  for (std::size_t gap : {16381u, 16382u, 16383u, 40000u}) {
    const std::string nodelist = "Host,450\n,1\n" + std::string(gap, '\n') + "Hub,5\n,1\n";
    EXPECT_EQ(IndexOf(nodelist, 65536),
              "0 host 450\n1 node 1\n" + std::to_string(gap + 2) + " hub 5\n" +
                  std::to_string(gap + 3) + " node 1\npieces " + std::to_string(gap + 4) + "\n")
        << gap;
    dir.Write("nodelist.1", nodelist);
    test::TestRun run, plain;
    ASSERT_TRUE(HandleNodeweave(*run, (dir.File("nodelist.1") + " N 2 450").c_str()));
    PlainScan(*plain, dir.File("nodelist.1"), nodelist, false, 2, 450);
    EXPECT_EQ(run.console(), plain.console()) << gap;
    EXPECT_EQ(test::DumpRoutes(*run), test::DumpRoutes(*plain)) << gap;
  }
}

// Nodelist-like text with everything that could trip an index: the
// keywords and their look-alikes in any case, numbers that select and do
// not, lines of every length up to past two pieces whose later pieces
// begin with a keyword, runs of empty lines, NUL bytes, CRLF, and now and
// then more ignored lines in a row than one entry can step over.
std::string MadeUpNodelist(std::mt19937& random, std::size_t size) {
  static const char* const kStarts[] = {
      ",", ",", ",", ",", ",", ",", "Hub,", "Hold,", "Pvt,", "Down,", "HUB,", "pvt,",
      "Host,", "HOST,", "hoSt,", "Region,", "REGION,", "Zone,", "zone,", "Zo,", "H", "R",
      "Z", ";S ", "", "Ho", "Regio", "Point,", "Boss,", "Hostess,"};
  static const char* const kNumbers[] = {"1",  "2",  "3",  "24", "450", "451", "450",
                                         "10", "65986", "-1", " 7", "x",  ""};
  std::string text;
  while (text.size() < size) {
    const unsigned kind = random() % 200;
    if (kind < 5) {
      text.append(kind == 0 && random() % 8 == 0 ? 17000 : 20 + random() % 400, '\n');
      continue;
    }
    std::string line = kStarts[random() % std::size(kStarts)];
    line += random() % 2 == 0 ? kNumbers[random() % std::size(kNumbers)]
                              : std::to_string(1 + random() % 40);
    if (kind < 12) {
      // A long line, its later pieces beginning with a keyword or not.
      line.resize(999, 'x');
      line += kStarts[random() % std::size(kStarts)];
      line += kNumbers[random() % std::size(kNumbers)];
      line.append(random() % 1500, 'y');
    }
    for (std::size_t i = random() % 40; i > 0; --i) {
      const unsigned r = random() % 64;
      line += r == 0 ? '\0' : static_cast<char>('a' + r % 26);
    }
    text += line + (random() % 4 == 0 ? "\r\n" : "\n");
  }
  return text;
}

TEST(NodelistScanTest, ScansFromTheIndexComeOutAsAPlainScanOfTheFile) {
  // One run of several lines on one file (the later ones from what the
  // first read), on another file, and on the first file again, each line
  // told of the lines after it (so that an index keeps only their nets),
  // told nothing (so that it keeps every net), or told it is the last (so
  // that it keeps only its own net and is not kept): the route table and
  // the whole console, re-routing notices among spinner marks included,
  // after every line.
  const char* const kDefinitions[] = {"Z 2 450", "N 2 450", "Z 3 451", "R 1 24",
                                      "Z 2 450", "n 5 451", "Z 1 10"};
  const char* const kFiles[] = {"nodelist.1", "other.1", "nodelist.1"};
  std::mt19937 random(20261224);
  test::TempDir dir;
  std::vector<std::string> arguments;
  for (const char* file : kFiles) {
    for (const char* definition : kDefinitions) {
      arguments.push_back(dir.File(file) + " " + definition + "\n");
    }
  }
  const std::vector<std::string_view> views(arguments.begin(), arguments.end());
  for (int round = 0; round < 60; ++round) {
    const std::string first = MadeUpNodelist(random, 1 + random() % 60000);
    const std::string second = MadeUpNodelist(random, 1 + random() % 6000);
    dir.Write("nodelist.1", first);
    dir.Write("other.1", second);
    test::TestRun run, plain;
    run.SetOwn({"2:450/10"});
    plain.SetOwn({"2:450/10"});
    std::size_t line = 0;
    for (const char* file : kFiles) {
      const std::string& text = file == std::string("other.1") ? second : first;
      for (const char* definition : kDefinitions) {
        const std::string what = "round " + std::to_string(round) + ", " + file + " " +
                                 definition + ", line " + std::to_string(line + 1);
        const std::span<const std::string_view> all(views);
        switch ((line + static_cast<std::size_t>(round)) % 5) {
          case 0:
            run->laterArguments = all.subspan(all.size());
            break;
          case 1:
            run->laterArguments.reset();
            break;
          default:
            run->laterArguments = all.subspan(line + 1);
            break;
        }
        ASSERT_TRUE(HandleNodeweave(*run, arguments[line].c_str())) << what;
        ++line;
        char mode;
        unsigned zone, net;
        ASSERT_EQ(std::sscanf(definition, "%c %u %u", &mode, &zone, &net), 3);
        PlainScan(*plain, dir.File(file), text, FoldCase(mode) == 'z',
                  static_cast<std::uint16_t>(zone), static_cast<std::uint16_t>(net));
        ASSERT_EQ(test::DumpRoutes(*run), test::DumpRoutes(*plain)) << what;
        ASSERT_EQ(run.console(), plain.console()) << what;
      }
    }
  }
}

}  // namespace
}  // namespace weave
