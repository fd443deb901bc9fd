// Rule lines, trust lines and the three keywords that read them.
#include "sources/route_rules.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/link_table.h"
#include "sources/link_lines.h"
#include "support/route_dump.h"
#include "support/test_support.h"

namespace weave {
namespace {

using test::DumpRoutes;

// Main address 2:450/10; links 2:450/1 and 2:450/2, each with its root item.
void SetUpNode(test::TestRun& run) {
  run.SetOwn({"2:450/10", "2:450/11"});
  ASSERT_TRUE(HandleLink(*run, "2:450/1\n"));
  ASSERT_TRUE(HandleLink(*run, "2:450/2\n"));
}

const std::string kLinks = "2:450/1 root\n2:450/2 root\n";

struct LineCase {
  const char* line;
  std::string routes;  // the whole table afterwards
};

TEST(RuleLineTest, RoutesEveryTargetViaTheRelay) {
  const LineCase kCases[] = {
      {"2:450/1 World\n", kLinks + "*:*/* via 2:450/1\n"},
      // Abbreviations are completed from the addresses before them on the
      // line, which start from the main address.
      {"2:450/1 451/* 452/*\n", kLinks + "2:451/* via 2:450/1\n2:452/* via 2:450/1\n"},
      {"1 451/5 6 3:7/8 9\n",
       kLinks + "2:451/5 via 2:450/1\n2:451/6 via 2:450/1\n3:7/8 via 2:450/1\n"
                "3:7/9 via 2:450/1\n"},
      {"\t2:450/1\t2:451/5.3@fidonet\r\n", kLinks + "2:451/5 via 2:450/1\n"},
      // A relay alone, or followed by blanks or a comment, routes nothing.
      {"2:450/7\n", kLinks + "2:450/7 root relay\n"},
      {"2:450/7 ; our hub 2:451/5\n", kLinks + "2:450/7 root relay\n"},
      {"2:450/7 \t \r\n", kLinks + "2:450/7 root relay\n"},
      {"2:450/7", kLinks + "2:450/7 root relay\n"},
      // The relay is one of ours: the targets are routed via us.
      {"2:450/10 2:450/20 2:450/21\n",
       kLinks + "2:450/10 root relay\n2:450/20 via 2:450/10\n2:450/21 via 2:450/10\n"},
      // Own addresses and the relay itself are never routed.
      {"2:450/1 2:450/11 2:450/10 2:450/1\n", kLinks},
      {"2:450/7 2:450/7 2:450/8\n", kLinks + "2:450/7 root relay\n2:450/8 via 2:450/7\n"},
      // The redirect form: a first address of ours routes the next one via
      // the main address, and the rest via that one.
      {"> 2:450/10 2:450/1 World\n",
       "2:450/1 via 2:450/10\n2:450/2 root\n2:450/10 root relay\n*:*/* via 2:450/1\n"},
      {">2:450/11 3:1/1 5\n",
       kLinks + "2:450/10 root relay\n3:1/1 via 2:450/10\n3:1/5 via 3:1/1\n"},
      {" >\t2:450/7 2:450/1 World\n",
       "2:450/1 via 2:450/7\n2:450/2 root\n2:450/7 root relay\n*:*/* via 2:450/7\n"},
      // Comments and empty lines.
      {"; 2:450/1 World\n", kLinks},
      {"   \t; 2:450/1 World\n", kLinks},
      {"\n", kLinks},
      {" \r\n", kLinks},
      {"", kLinks},
  };
  for (const LineCase& c : kCases) {
    test::TestRun run;
    SetUpNode(run);
    run->currentAddress = {3, 3, 3};  // whatever was read before
    HandleRuleLine(*run, c.line);
    EXPECT_EQ(DumpRoutes(*run), c.routes) << '"' << c.line << '"';
    EXPECT_EQ(run.console(), "") << '"' << c.line << '"';
  }
}

TEST(RuleLineTest, TheLastRuleWinsWithOneMessage) {
  test::TestRun run;
  SetUpNode(run);
  HandleRuleLine(*run, "2:450/1 2:450/20 2:451/*\n");
  HandleRuleLine(*run, "2:450/1 2:450/20\n");
  EXPECT_EQ(run.console(), "");
  HandleRuleLine(*run, "2:450/2 2:450/20 2:451/*\n");
  EXPECT_EQ(run.console(), "\nRe-routing for  2:450/20.\nRe-routing for  2:451/All.");
  EXPECT_EQ(DumpRoutes(*run), kLinks + "2:450/20 via 2:450/2\n2:451/* via 2:450/2\n");
}

TEST(RuleLineTest, AMessageDoesNotChangeHowTheRestOfTheLineReads) {
  test::TestRun run;
  SetUpNode(run);
  HandleRuleLine(*run, "2:450/1 World\n");
  // After World the next address is completed from the main address, also
  // when the re-routing message for World came between.
  HandleRuleLine(*run, "2:450/2 World 5\n");
  EXPECT_EQ(run.console(), "\nRe-routing for  World.");
  EXPECT_EQ(DumpRoutes(*run), kLinks + "*:*/* via 2:450/2\n2:450/5 via 2:450/2\n");
}

TEST(TrustLineTest, RoutesTheDestinationViaItsNeighboursThatAreLinks) {
  const LineCase kCases[] = {
      {"2:451/5 2:450/1\n", kLinks + "2:451/5 via 2:450/1\n"},
      // A trust line none of whose neighbours is a link adds nothing at all.
      {"2:451/5 2:450/3\n", kLinks},
      {"2:451/5\n", kLinks},
      {"2:451/5 2:450/3 2:450/1 2:452/1\n", kLinks + "2:451/5 via 2:450/1\n"},
      // The neighbours are completed from the destination: "1" here is
      // 2:451/1, which is no link.
      {"451/5 1\n", kLinks},
      {"451/5 450/1\n", kLinks + "2:451/5 via 2:450/1\n"},
      {"2:451/5 2:450/1 ; 2:450/2\n", kLinks + "2:451/5 via 2:450/1\n"},
      {"World 2:450/2\r\n", kLinks + "*:*/* via 2:450/2\n"},
      // A link may be routed via another link; never via itself.
      {"2:450/2 2:450/1 2:450/2\n", "2:450/1 root\n2:450/2 via 2:450/1\n"},
      // Own addresses are never routed.
      {"2:450/10 2:450/1\n", kLinks},
      {"; 2:451/5 2:450/1\n", kLinks},
      {"  ; 2:451/5 2:450/1\n", kLinks},
      {"\n", kLinks},
  };
  for (const LineCase& c : kCases) {
    test::TestRun run;
    SetUpNode(run);
    run->currentAddress = {3, 3, 3};
    HandleTrustLine(*run, c.line);
    EXPECT_EQ(DumpRoutes(*run), c.routes) << '"' << c.line << '"';
    EXPECT_EQ(run.console(), "") << '"' << c.line << '"';
  }
}

TEST(TrustLineTest, TheLastNeighbourThatIsALinkWins) {
  test::TestRun run;
  SetUpNode(run);
  HandleTrustLine(*run, "2:451/* 2:450/1 2:450/2\n");
  EXPECT_EQ(run.console(), "\nRe-routing for  2:451/All.");
  EXPECT_EQ(DumpRoutes(*run), kLinks + "2:451/* via 2:450/2\n");
}

TEST(TrustLineTest, AMessageDoesNotChangeHowTheRestOfTheLineReads) {
  test::TestRun run;
  SetUpNode(run);
  HandleTrustLine(*run, "2:451/5 2:450/2\n");
  // "2" follows the neighbour 2:450/1, not the destination named in the
  // message printed between them.
  HandleTrustLine(*run, "2:451/5 2:450/1 2\n");
  EXPECT_EQ(run.console(), "\nRe-routing for  2:451/5.\nRe-routing for  2:451/5.");
  EXPECT_EQ(DumpRoutes(*run), kLinks + "2:451/5 via 2:450/2\n");
}

class RuleFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUpNode(run_);
    run_->configPath = "weave.cfg";
    run_->configLineNumber = 7;
  }
  test::TestRun run_;
  test::TempDir dir_;
};

TEST_F(RuleFileTest, ReadsEveryLineOfARouteFile) {
  dir_.Write("routes", "; our routes\r\n2:450/1 451/*\r\n\r\n  2:450/2 452/* ; west\r\n2:450/7");
  std::string path = dir_.File("routes");
  ASSERT_TRUE(HandleRouteFile(*run_, (path + " ; comment\n").c_str()));
  EXPECT_EQ(run_.console(), "\nScanning route file " + path + "...");
  EXPECT_EQ(DumpRoutes(*run_),
            kLinks + "2:451/* via 2:450/1\n2:452/* via 2:450/2\n2:450/7 root relay\n");
}

TEST_F(RuleFileTest, ReadsEveryLineOfATrustFileWithTheSameMessage) {
  dir_.Write("trust", "2:451/5 2:450/1\n2:451/6 2:450/9\n; 2:451/7 2:450/1\n2:451/8 2:450/2\n");
  std::string path = dir_.File("trust");
  ASSERT_TRUE(HandleTrustFile(*run_, path.c_str()));
  EXPECT_EQ(run_.console(), "\nScanning route file " + path + "...");
  EXPECT_EQ(DumpRoutes(*run_), kLinks + "2:451/5 via 2:450/1\n2:451/8 via 2:450/2\n");
}

TEST_F(RuleFileTest, APathOfAnyLength) {
  const std::string name = std::string(150, 'r') + ".routes";
  dir_.Write(name, "2:450/1 451/*\n");
  std::string path = dir_.File(name);
  ASSERT_TRUE(HandleRouteFile(*run_, (path + "\n").c_str()));
  EXPECT_EQ(run_.console(), "\nScanning route file " + path + "...");
  EXPECT_EQ(DumpRoutes(*run_), kLinks + "2:451/* via 2:450/1\n");
}

TEST_F(RuleFileTest, AFileThatCannotBeOpenedAddsNothing) {
  const std::string kMissing = dir_.File("missing");
  const std::string kError = "\nweave.cfg 7: Cannot open file.";
  // A directory counts as a file that cannot be opened; an empty argument
  // names no file.
  for (const std::string& argument : {kMissing + "\n", dir_.path() + "\n", std::string("\n")}) {
    for (bool trust : {false, true}) {
      test::TestRun run;
      SetUpNode(run);
      run->configPath = "weave.cfg";
      run->configLineNumber = 7;
      bool ok = trust ? HandleTrustFile(*run, argument.c_str())
                      : HandleRouteFile(*run, argument.c_str());
      EXPECT_FALSE(ok) << argument;
      EXPECT_EQ(run.console(), kError) << argument;
      EXPECT_EQ(DumpRoutes(*run), kLinks) << argument;
    }
  }
}

TEST_F(RuleFileTest, LongLinesArriveInPiecesOf999Characters) {
  struct Case {
    const char* name;
    std::string content;
    std::string routes;
  } const kCases[] = {
      {"999 characters are one line",
       "2:450/1" + std::string(985, ' ') + "2:452/1\n2:450/2 2:453/1\n",
       kLinks + "2:452/1 via 2:450/1\n2:453/1 via 2:450/2\n"},
      {"the 1000th character begins a line of its own",
       "2:450/1" + std::string(992, ' ') + "2:450/2 2:452/1\n",
       kLinks + "2:452/1 via 2:450/2\n"},
      {"a long comment ends with its piece",
       ";" + std::string(998, 'x') + "2:450/1 2:452/1\n", kLinks + "2:452/1 via 2:450/1\n"},
      {"a piece of three thousand blanks adds nothing",
       std::string(3000, ' ') + "\n2:450/1 2:452/1\n", kLinks + "2:452/1 via 2:450/1\n"},
      {"a number cut by the end of a piece is two numbers",
       "2:450/1" + std::string(985, ' ') + "2:452/15 2:453/1\n",
       kLinks + "2:452/1 via 2:450/1\n2:450/5 root relay\n2:453/1 via 2:450/5\n"},
      {"a NUL byte ends the line, not the piece",
       std::string("2:450/1 2:452/1\0 2:452/2\n2:450/2 2:453/1\0\n2:450/2 2:453/2", 57),
       kLinks + "2:452/1 via 2:450/1\n2:453/1 via 2:450/2\n2:453/2 via 2:450/2\n"},
  };
  for (const Case& c : kCases) {
    test::TestRun run;
    SetUpNode(run);
    dir_.Write("long", c.content);
    ASSERT_TRUE(HandleRouteFile(*run, dir_.File("long").c_str())) << c.name;
    EXPECT_EQ(DumpRoutes(*run), c.routes) << c.name;
  }
}

// Files of many reads: lines cut by the end of every read arrive whole, and
// route and re-route as each line handled on its own does, messages too.
TEST_F(RuleFileTest, AFileOfManyReadsReadsAsItsLinesOneByOne) {
  for (bool trust : {false, true}) {
    // Each target comes back every 2100 lines via the other link; widths
    // vary, so that the reads end inside lines at many places.
    std::vector<std::string> lines;
    std::string content;
    for (int i = 0; i < 6000; ++i) {
      const std::string target = "3:" + std::to_string(i % 700) + "/" + std::to_string(i % 3);
      const std::string link = "2:450/" + std::to_string(1 + i / 2100 % 2);
      const std::string words = trust ? target + " " + link : link + " " + target;
      lines.push_back(std::string(i % 7, ' ') + words + "\n");
      content += lines.back();
    }
    dir_.Write("many", content);
    const std::string path = dir_.File("many");
    test::TestRun byFile;
    SetUpNode(byFile);
    ASSERT_TRUE(trust ? HandleTrustFile(*byFile, path.c_str())
                      : HandleRouteFile(*byFile, path.c_str()));
    test::TestRun byLine;
    SetUpNode(byLine);
    byLine->console.Write("\nScanning route file " + path + "...");
    for (const std::string& line : lines) {
      trust ? HandleTrustLine(*byLine, line.c_str()) : HandleRuleLine(*byLine, line.c_str());
    }
    EXPECT_NE(byFile.console().find("\nRe-routing for  3:0/0."), std::string::npos) << trust;
    EXPECT_EQ(byFile.console(), byLine.console()) << trust;
    EXPECT_EQ(DumpRoutes(*byFile), DumpRoutes(*byLine)) << trust;
  }
}

TEST(DefaultRouteTest, HandlesItsArgumentAsOneRuleLine) {
  test::TestRun run;
  SetUpNode(run);
  EXPECT_TRUE(HandleDefaultRoute(*run, "2:450/1 World ; the rest\n"));
  EXPECT_TRUE(HandleDefaultRoute(*run, "\n"));
  EXPECT_EQ(DumpRoutes(*run), kLinks + "*:*/* via 2:450/1\n");
  EXPECT_EQ(run.console(), "");
}

}  // namespace
}  // namespace weave
