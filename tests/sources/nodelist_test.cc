// Hub routing from the nodelist: the definition, the choice of the newest
// edition, the scan and the spinner.
#include "sources/nodelist.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <utility>

#include <gtest/gtest.h>

#include "model/link_table.h"
#include "model/route_table.h"
#include "sources/link_lines.h"
#include "support/faulty_file_system.h"
#include "support/nodelist_maker.h"
#include "support/route_dump.h"
#include "support/test_support.h"

namespace weave {
namespace {

using test::DumpRoutes;
using test::Nodelist;
using test::SampleNodelist;

class NodeweaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    run_.SetOwn({"2:450/10"});
    run_->configPath = "weave.cfg";
    run_->configLineNumber = 4;
  }
  // Runs one definition whose path is relative to the scratch directory.
  bool Define(const std::string& definition) {
    return HandleNodeweave(*run_, (dir_.path() + "/" + definition).c_str());
  }
  std::string Scanning(const std::string& name, const char* numbers) {
    return "\nScanning nodelist " + dir_.File(name) + " for " + numbers + " nodeweave...";
  }
  test::TestRun run_;
  test::TempDir dir_;
};

const std::string kNet450 =
    "2:450/0 root relay\n2:450/1 via 2:450/0\n2:450/2 via 2:450/0\n"
    "2:450/100 root relay\n2:450/101 via 2:450/100\n2:450/102 via 2:450/100\n"
    "2:450/103 via 2:450/100\n2:450/200 root relay\n2:450/201 via 2:450/200\n"
    "2:450/202 via 2:450/200\n";

TEST_F(NodeweaveTest, ScansTheSelectedNet) {
  struct Case {
    const char* name;
    std::string nodelist;
    const char* definition;  // after the path
    std::string routes;
  } const kCases[] = {
      {"zone mode: the net of the zone, region lines closing it", SampleNodelist(233),
       "Z 2 450", kNet450},
      {"segment mode: zone lines are not seen, so zone 3's net 450 counts too",
       SampleNodelist(233), "N 2 450", kNet450 + "2:450/7 via 2:450/0\n"},
      {"a region opens the net of its number", SampleNodelist(233), "z 2 24",
       "2:24/0 root relay\n2:24/1 via 2:24/0\n"},
      {"the region after a net", SampleNodelist(233), "Z 2 25",
       "2:25/0 root relay\n2:25/9 via 2:25/0\n"},
      {"a net after a region", SampleNodelist(233), "Z 2 2501",
       "2:2501/0 root relay\n2:2501/1 via 2:2501/0\n"},
      {"the same net number in another zone", SampleNodelist(233), "Z 3 450",
       "3:450/0 root relay\n3:450/7 via 3:450/0\n"},
      {"a zone that is not in the list", SampleNodelist(233), "Z 4 450", ""},
      {"segment mode takes the given zone for every address", SampleNodelist(233),
       "R 5 2501", "5:2501/0 root relay\n5:2501/1 via 5:2501/0\n"},
      {"lines before the zone line and hubs outside the net add nothing",
       Nodelist(1, {",5", "Host,450", ",6", "Zone,2", "Hub,300", ",301", "Host,450", ",1"}),
       "Z 2 450", "2:450/0 root relay\n2:450/1 via 2:450/0\n"},
      {"keywords in any letter case; other keywords are passed over",
       Nodelist(1, {"ZONE,2", "host,450", "HUB,5", "pvt,6", "Point,1", "hOLD,7", "DOWN,8",
                    "Boss,9", ",11"}),
       "Z 2 450",
       "2:450/0 root relay\n2:450/5 root relay\n2:450/6 via 2:450/5\n2:450/7 via 2:450/5\n"
       "2:450/8 via 2:450/5\n2:450/11 via 2:450/5\n"},
      {"a region ends the net in segment mode too",
       Nodelist(1, {"Host,450", ",1", "Region,3", ",2", "Host,450", ",4"}), "N 2 450",
       "2:450/0 root relay\n2:450/1 via 2:450/0\n2:450/4 via 2:450/0\n"},
      {"a line longer than 999 characters is read in pieces",
       test::NodelistHeader(1) + "Host,450\r\n,3," + std::string(996, 'x') + ",55,x\r\n",
       "N 2 450", "2:450/0 root relay\n2:450/3 via 2:450/0\n2:450/55 via 2:450/0\n"},
      {"a line too short to reach its number reads 0",
       test::NodelistHeader(1) + "Host,450\r\n,1\r\nHub\r\n,2\r\n,\r\n", "N 2 450",
       "2:450/0 root relay\n2:450/1 via 2:450/0\n2:450/2 via 2:450/0\n"},
  };
  for (const Case& c : kCases) {
    test::TestRun run;
    run.SetOwn({"2:450/10"});
    dir_.Write("nodelist.233", c.nodelist);
    std::string definition = dir_.File("nodelist.233") + " " + c.definition + "\n";
    ASSERT_TRUE(HandleNodeweave(*run, definition.c_str())) << c.name;
    EXPECT_EQ(DumpRoutes(*run), c.routes) << c.name;
  }
}

TEST_F(NodeweaveTest, OwnAddressesInTheNet) {
  // A node that is one of ours adds nothing; a hub that is one of ours has
  // its nodes routed via us.
  run_->ownAddresses.Add({2, 450, 101});
  run_->ownAddresses.Add({2, 450, 200});
  dir_.Write("nodelist.233", SampleNodelist(233));
  ASSERT_TRUE(Define("nodelist.233 Z 2 450\n"));
  EXPECT_EQ(DumpRoutes(*run_),
            "2:450/0 root relay\n2:450/1 via 2:450/0\n2:450/2 via 2:450/0\n"
            "2:450/100 root relay\n2:450/102 via 2:450/100\n2:450/103 via 2:450/100\n"
            "2:450/200 root relay\n2:450/201 via 2:450/200\n2:450/202 via 2:450/200\n");
}

TEST_F(NodeweaveTest, ANodeRoutedElsewhereIsReRouted) {
  ASSERT_TRUE(HandleLink(*run_, "2:450/1\n"));
  RouteVia(*run_, FindRouteItem(*run_, {2, 450, 1}), {2, 450, 102});
  dir_.Write("nodelist.233", SampleNodelist(233));
  ASSERT_TRUE(Define("nodelist.233 Z 2 450\n"));
  // The link 2:450/1 is listed under the host and takes that route silently.
  EXPECT_EQ(run_.console(),
            Scanning("nodelist.233", "2:450") + "\nRe-routing for  2:450/102.");
  EXPECT_EQ(run_->routes[0].target, (NodeAddress{2, 450, 1}));
  EXPECT_EQ(run_->routes[0].via, FindRouteItem(*run_, {2, 450, 0}));
}

TEST_F(NodeweaveTest, DefinitionChecksInTheirOrder) {
  dir_.Write("nodelist.345", SampleNodelist(345));
  ASSERT_EQ(mkdir(dir_.File("sub").c_str(), 0700), 0);
  const std::string kOpen = "\nweave.cfg 4: Cannot open file.";
  const std::string kBad = "\nweave.cfg 4: Bad \"NodeWeave\" definition.";
  struct Case {
    std::string definition;  // the path is relative to the scratch directory
    std::string console;
  } const kCases[] = {
      // A missing file is reported before a bad mode letter.
      {"missing.345 X 2 450\n", kOpen},
      {"sub Z 2 450\n", kOpen},
      {"nodelist.9* Z 2 450\n", kOpen},
      {"nosuchdir/nodelist.* Z 2 450\n", kOpen},
      // The last word keeps the line feed.
      {"nodelist.345\n", kOpen},
      {"nodelist.345 X 2 450\n", kBad},
      {"nodelist.345 ZZ 2 450\n", kBad},
      {"nodelist.345 Z\n", kBad},
      {"nodelist.345 Z", kBad},
      {"nodelist.345 Z 2\n", kBad},
      {"nodelist.345 Z 2", kBad},
      {"nodelist.345 Z 2 450\n", Scanning("nodelist.345", "2:450")},
      {"nodelist.345 z 2 450\r\n", Scanning("nodelist.345", "2:450")},
      // The sample has 26 lines: the spinner turns once in segment mode.
      {"nodelist.345\tN\t\t2 \t450\n", Scanning("nodelist.345", "2:450") + "-\b"},
      {"nodelist.345 r 2 450 and further words\n", Scanning("nodelist.345", "2:450") + "-\b"},
      {"nodelist.345 Z -2 65986\n", Scanning("nodelist.345", "65534:450")},
      {"nodelist.345 Z two 450\n", Scanning("nodelist.345", "0:450")},
  };
  for (const Case& c : kCases) {
    test::TestRun run;
    run.SetOwn({"2:450/10"});
    run->configPath = "weave.cfg";
    run->configLineNumber = 4;
    std::string definition = dir_.path() + "/" + c.definition;
    bool ok = HandleNodeweave(*run, definition.c_str());
    EXPECT_EQ(ok, c.console != kOpen && c.console != kBad) << c.definition;
    EXPECT_EQ(run.console(), c.console) << c.definition;
    if (!ok) {
      EXPECT_EQ(run->routes.count(), 0) << c.definition;
    }
  }
}

TEST_F(NodeweaveTest, APathOfAnyLength) {
  const std::string name = std::string(150, 'n') + ".233";
  dir_.Write(name, test::Nodelist(233, {"Host,450", ",1"}));
  ASSERT_TRUE(Define(std::string(150, 'n') + ".* N 2 450\n"));
  EXPECT_EQ(run_.console(), Scanning(name, "2:450"));
  EXPECT_EQ(DumpRoutes(*run_), "2:450/0 root relay\n2:450/1 via 2:450/0\n");
}

TEST_F(NodeweaveTest, ADefinitionWithoutWordsNamesNoFile) {
  for (const char* definition : {"", "\n", " \t \n"}) {
    test::TestRun run;
    run->configPath = "weave.cfg";
    run->configLineNumber = 4;
    EXPECT_FALSE(HandleNodeweave(*run, definition));
    EXPECT_EQ(run.console(), "\nweave.cfg 4: Cannot open file.");
  }
}

TEST(ChooseNewestNodelistTest, TheHighestNumberedMatch) {
  struct Case {
    std::vector<std::string> files;
    std::vector<std::string> directories;
    const char* pattern;
    const char* chosen;  // "" when nothing is chosen
    // Symbolic links (name, target) and FIFOs made beside the files.
    std::vector<std::pair<std::string, std::string>> links = {};
    std::vector<std::string> fifos = {};
  } const kCases[] = {
      {{"nodelist.120", "nodelist.345", "nodelist.099"}, {}, "nodelist.*", "nodelist.345"},
      {{"nodelist.226", "nodelist.233", "nodelist.d33"}, {}, "nodelist.*", "nodelist.233"},
      {{"nodelist.226", "nodelist.233", "nodelist.d33"}, {}, "nodelist.[0-9]*", "nodelist.233"},
      {{"nodelist.226", "nodelist.233", "nodelist.d33"}, {}, "nodelist.[!0-9]*", "nodelist.d33"},
      {{"nodelist.226", "nodelist.233", "nodelist.d33"}, {}, "nodelist.2?6", "nodelist.226"},
      // A name that is no number counts as 0 and is still taken when alone.
      {{"nodelist.d33"}, {}, "nodelist.*", "nodelist.d33"},
      {{"nodelist.abc", "nodelist"}, {}, "nodelist*", "nodelist"},
      // Ties go to the first name in byte order.
      {{"nodelist.7", "nodelist.07"}, {}, "nodelist.*", "nodelist.07"},
      {{"n\xe9.7", "nz.7"}, {}, "n*", "nz.7"},
      // Only regular files count.
      {{"nodelist.226"}, {"nodelist.999"}, "nodelist.*", "nodelist.226"},
      {{"nodelist.226"}, {}, "nodelist.*", "nodelist.226", {}, {"nodelist.999"}},
      // A link counts as what it leads to.
      {{"nodelist.226"}, {}, "nodelist.*", "nodelist.300", {{"nodelist.300", "nodelist.226"}}},
      {{"nodelist.226", "files/nodelist.1"}, {"files", "sub"}, "nodelist.*", "nodelist.226",
       {{"nodelist.300", "nowhere"}, {"nodelist.301", "sub"}, {"nodelist.302", "nodelist.302"},
        {"nodelist.303", "nodelist.999"}},
       {"nodelist.999"}},
      // Letter case is significant; a leading dot and a backslash are
      // ordinary characters.
      {{"NODELIST.500", "nodelist.226"}, {}, "nodelist.*", "nodelist.226"},
      {{".nodelist.500", "nodelist.226"}, {}, "*nodelist.*", ".nodelist.500"},
      {{"nodelist\\.5", "nodelist.9"}, {}, "nodelist\\*", "nodelist\\.5"},
      // The number is a signed 16-bit value.
      {{"nodelist.32768", "nodelist.5"}, {}, "nodelist.*", "nodelist.5"},
      {{"nodelist.226"}, {}, "nodelist.9*", ""},
      {{}, {}, "*", ""},
  };
  for (const Case& c : kCases) {
    test::TempDir dir;
    for (const std::string& name : c.directories) {
      ASSERT_EQ(mkdir(dir.File(name).c_str(), 0700), 0);
    }
    for (const std::string& name : c.files) dir.Write(name, "");
    for (const auto& [name, target] : c.links) {
      ASSERT_EQ(symlink(target.c_str(), dir.File(name).c_str()), 0) << name;
    }
    for (const std::string& name : c.fifos) {
      ASSERT_EQ(mkfifo(dir.File(name).c_str(), 0600), 0) << name;
    }
    test::TestRun run;
    std::string chosen = ChooseNewestNodelist(*run, dir.File(c.pattern));
    EXPECT_EQ(chosen, *c.chosen ? dir.File(c.chosen) : "") << c.pattern;
  }
}

TEST(ChooseNewestNodelistTest, TheOs2BuildPassesOverLongNames) {
  test::TempDir dir;
  for (const char* name :
       {"nodelist.233", "nodelists.999", "nodelist.1000", "a.b.999", "longername"}) {
    dir.Write(name, "");
  }
  test::TestRun run;
  EXPECT_EQ(ChooseNewestNodelist(*run, dir.File("*")), dir.File("nodelist.1000"));
  run->deliverable.shortNamesOnly = true;
  EXPECT_EQ(ChooseNewestNodelist(*run, dir.File("*")), dir.File("nodelist.233"));
}

TEST_F(NodeweaveTest, LinesPassedOverInBulkAreCutAndCountedOneByOne) {
  // Thousands of ignored lines of many lengths across many reads of the
  // file, with long lines whose later pieces begin with a keyword: the net
  // and the spinner come out as if every piece were read by itself.
  std::string text = test::NodelistHeader(1);
  auto fillers = [&text](int count, int seed) {
    for (int i = 0; i < count; ++i) {
      int kind = (i * 7 + seed) % 13;
      std::string pad((i * 37 + seed) % 140, 'y');
      if (kind == 0) text += "Pvt,9,Private_" + pad + "\r\n";
      else if (kind == 1) text += ";S " + pad + "\r\n";
      else if (kind == 2) text += "Hold,8," + pad + "\r\n";
      else if (kind == 3) text += "Hub,7," + pad + "\r\n";
      else text += "," + std::to_string(500 + i % 300) + ",Name_" + pad + "\r\n";
    }
  };
  // A line of `first` padded to 999 characters, then `rest`.
  auto longLine = [&text](const std::string& first, const std::string& rest) {
    text += first + std::string(999 - first.size(), 'x') + rest + "\r\n";
  };
  fillers(1500, 3);
  longLine(",1,", "Host,450,Net");
  text += ",1,a\r\n";
  longLine(",2,", ",3,x");
  text += "Host,451\r\n";
  fillers(1500, 5);
  longLine(",9,", "Region,450,Back");
  text += ",7\r\n";
  longLine(",8,", "hub,60," + std::string(999 - 7, 'z') + ",61");
  text += "Host,451\r\n";
  fillers(700, 11);
  dir_.Write("bulk.100", text);

  std::size_t pieces = 0;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    std::size_t length = (end == std::string::npos ? text.size() : end + 1) - start;
    pieces += (length + 998) / 999;
    start += length;
  }
  ASSERT_GT(text.size(), 4u * 32768);
  ASSERT_TRUE(Define("bulk.100 N 2 450"));
  EXPECT_EQ(DumpRoutes(*run_),
            "2:450/0 root relay\n2:450/1 via 2:450/0\n2:450/2 via 2:450/0\n"
            "2:450/3 via 2:450/0\n2:450/7 via 2:450/0\n2:450/8 via 2:450/0\n"
            "2:450/60 root relay\n2:450/61 via 2:450/60\n");
  std::string spinner;
  for (std::size_t turn = 0; turn < pieces / 21; ++turn) {
    spinner += "-\\|/"[turn % 4];
    spinner += '\b';
  }
  EXPECT_EQ(run_.console(), Scanning("bulk.100", "2:450") + spinner);
}

TEST_F(NodeweaveTest, AFileChosenAgainIsNotReadAgain) {
  // Each line opens the file it chooses, from a fresh listing, but reads it
  // only when it is not the file read last and kept; a file changed in
  // between is seen as it was read.
  test::FaultyFileSystem files;
  run_->files = &files;
  dir_.Write("nodelist.233", SampleNodelist(233));
  const std::string k460Node1 = test::Nodelist(240, {"Zone,2", "Host,460", ",1"});
  const std::string k460Node5 = test::Nodelist(233, {"Zone,2", "Host,460", ",5"});
  struct Step {
    const char* write;  // a file written before the line, when not null
    const std::string* content;
    const char* definition;
    const char* chosen;
    bool read;
    std::string routes;  // added by the line
    bool last = false;   // of its keyword in the configuration
  } const kSteps[] = {
      {nullptr, nullptr, "nodelist.* Z 2 450\n", "nodelist.233", true, kNet450},
      {"nodelist.233", &k460Node5, "nodelist.2?3 z 3 450\n", "nodelist.233", false,
       "3:450/0 root relay\n3:450/7 via 3:450/0\n"},
      {nullptr, nullptr, "nodelist.* N 5 2501\n", "nodelist.233", false,
       "5:2501/0 root relay\n5:2501/1 via 5:2501/0\n"},
      // A newer edition is chosen and read; the one before is then read
      // again when a line names it.
      {"nodelist.240", &k460Node1, "nodelist.* Z 2 460\n", "nodelist.240", true,
       "2:460/0 root relay\n2:460/1 via 2:460/0\n"},
      {nullptr, nullptr, "nodelist.233 Z 2 460\n", "nodelist.233", true,
       "2:460/5 via 2:460/0\n"},
      // The last Nodeweave line of a configuration keeps nothing: the held
      // file is let go, and one chosen after all is read again.
      {nullptr, nullptr, "nodelist.240 N 2 460\n", "nodelist.240", true, "", true},
      {nullptr, nullptr, "nodelist.233 Z 2 460\n", "nodelist.233", true, ""},
  };
  std::string routes;
  std::size_t seen = 0;
  for (const Step& step : kSteps) {
    if (step.write) dir_.Write(step.write, *step.content);
    // The last line knows that no line comes after it.
    if (step.last) {
      run_->laterArguments = std::span<const std::string_view>();
    } else {
      run_->laterArguments.reset();
    }
    ASSERT_TRUE(Define(step.definition)) << step.definition;
    routes += step.routes;
    EXPECT_EQ(DumpRoutes(*run_), routes) << step.definition;
    int opened = 0, reads = 0;
    for (; seen < files.operations().size(); ++seen) {
      const test::FileOpRecord& record = files.operations()[seen];
      if (record.path != dir_.File(step.chosen)) continue;
      opened += record.op == test::FileOp::kOpen;
      reads += record.op == test::FileOp::kRead;
    }
    EXPECT_EQ(opened, 1) << step.definition;
    EXPECT_EQ(reads > 0, step.read) << step.definition;
  }
}

TEST_F(NodeweaveTest, AFileReadBeforeThatCannotBeOpenedNowIsReportedSo) {
  // The kept file is not read again, but a line that names it finds it
  // gone, or no plain file any more, as an open would: it adds nothing.
  struct Case {
    const char* name;
    void (*change)(const std::string& path);
  } const kCases[] = {
      {"removed", [](const std::string& path) { std::remove(path.c_str()); }},
      {"a directory now",
       [](const std::string& path) {
         std::remove(path.c_str());
         mkdir(path.c_str(), 0700);
       }},
      {"a FIFO now",
       [](const std::string& path) {
         std::remove(path.c_str());
         mkfifo(path.c_str(), 0600);
       }},
      {"a link to nowhere now",
       [](const std::string& path) {
         std::remove(path.c_str());
         symlink("nowhere", path.c_str());
       }},
  };
  for (const Case& c : kCases) {
    test::TestRun run;
    run.SetOwn({"2:450/10"});
    run->configPath = "weave.cfg";
    run->configLineNumber = 4;
    test::TempDir dir;
    dir.Write("nodelist.233", SampleNodelist(233));
    const std::string held = dir.File("nodelist.233");
    ASSERT_TRUE(HandleNodeweave(*run, (held + " Z 2 450\n").c_str())) << c.name;
    const std::string routes = DumpRoutes(*run);
    c.change(held);
    run->configLineNumber = 5;
    EXPECT_FALSE(HandleNodeweave(*run, (held + " Z 3 450\n").c_str())) << c.name;
    EXPECT_EQ(run.console(), "\nScanning nodelist " + held + " for 2:450 nodeweave..." +
                                 "\nweave.cfg 5: Cannot open file.")
        << c.name;
    EXPECT_EQ(DumpRoutes(*run), routes) << c.name;
  }
}

// A nodelist of `lines` comment lines, each one piece.
std::string CommentLines(int lines) {
  std::string text;
  for (int i = 0; i < lines; ++i) text += ";S\r\n";
  return text;
}

TEST_F(NodeweaveTest, TheSpinnerTurnsEvery1001LinesInZoneModeAnd21InSegmentMode) {
  dir_.Write("zone", CommentLines(5005));
  dir_.Write("short", CommentLines(1000));
  dir_.Write("thirty", CommentLines(30));
  dir_.Write("twenty", CommentLines(20));
  dir_.Write("segment", CommentLines(84));
  ASSERT_TRUE(Define("zone Z 2 450"));
  // Five turns: the fifth comes back to the first character.
  const std::string kZone = Scanning("zone", "2:450") + "-\b\\\b|\b/\b-\b";
  EXPECT_EQ(run_.console(), kZone);
  // The position carries over from scan to scan; the line count does not.
  ASSERT_TRUE(Define("short Z 2 450"));
  ASSERT_TRUE(Define("thirty N 2 450"));
  ASSERT_TRUE(Define("twenty N 2 450"));
  ASSERT_TRUE(Define("segment N 2 450"));
  EXPECT_EQ(run_.console(), kZone + Scanning("short", "2:450") + Scanning("thirty", "2:450") +
                                "\\\b" + Scanning("twenty", "2:450") +
                                Scanning("segment", "2:450") + "|\b/\b-\b\\\b");
}

// Hundreds of marks at once, before a net's node and after it, from a
// position carried over: the same marks as counting the lines one by one.
TEST_F(NodeweaveTest, TheSpinnerWritesLongRunsOfMarksAsIfCountedOneByOne) {
  dir_.Write("one", CommentLines(21));
  dir_.Write("long", CommentLines(6000) + "Host,450,x\r\n,1,y\r\n" + CommentLines(6000));
  ASSERT_TRUE(Define("one N 2 450"));
  ASSERT_TRUE(Define("long N 2 450"));
  std::string marks;
  int position = 1;
  for (int turn = 0; turn < 12002 / 21; ++turn) {
    marks += "-\\|/"[position];
    marks += '\b';
    position = (position + 1) % 4;
  }
  EXPECT_EQ(run_.console(),
            Scanning("one", "2:450") + "-\b" + Scanning("long", "2:450") + marks);
  EXPECT_EQ(DumpRoutes(*run_), "2:450/0 root relay\n2:450/1 via 2:450/0\n");
}

}  // namespace
}  // namespace weave
