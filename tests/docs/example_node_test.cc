// The bundled example node runs as the quick start shows it.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/husky.h"
#include "support/sbbsecho.h"
#include "support/squish.h"
#include "support/test_support.h"

namespace weave {
namespace {

using test::Banner;
using test::MaskTime;
using test::RunProgramIn;
using test::TempDir;

// Runs the program on the example node's configurations and checks the exit status and what the
// run leaves behind. Each test first copies the example into its own temporary directory, because
// a run rewrites files that are part of the example. One test compares the complete console output
// and Squish file, one compares four other dialects with their files as they stood before the run,
// and the last checks the hpt routing against the link blocks of its configuration.
const std::string kExample = std::string(WEAVE_SOURCE_DIR) + "/examples/node";

// Copies the example node into `dir`, as examples/try.sh does.
void CopyExample(const TempDir& dir) {
  // The recursive option brings the subfolders along, such as nodelist/ and husky/, which the
  // configurations refer to. A copy that fails throws, so the test ends there.
  std::filesystem::copy(kExample, dir.path(), std::filesystem::copy_options::recursive);
}

TEST(ExampleNodeTest, SquishConfiguration) {
  TempDir dir;
  CopyExample(dir);
  test::ProgramResult result = RunProgramIn(dir.path(), {"weavegen.cfg"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.console,
            Banner() +
                "\nScanning config file..."
                "\nScanning nodelist nodelist/nodelist.352 for 2:9990 nodeweave..."
                "\nScanning route file routes.rf..."
                "\nScanning route file trust.tf..."
                "\nAdjusting routing..."
                "\n 2:9990/11 is routed via us, but missing in \"Link\" definitions."
                "\n 'DefaultFlavor' assumed."
                "\n 2:9990/12 is routed via us, but missing in \"Link\" definitions."
                "\n 'DefaultFlavor' assumed."
                "\n 2:9990/13 is routed via us, but missing in \"Link\" definitions."
                "\n 'DefaultFlavor' assumed."
                "\nWriting routing..."
                "\nDone! Total of 7 links and 18 items.");
  EXPECT_EQ(MaskTime(dir.Read("route.cfg")),
            "; Squish route configuration of Lighthouse BBS.\n"
            "; Lines outside the markers are the sysop's own and stay as they are.\n"
            "; Squish runs this file from the top, and a Send or Route line takes only\n"
            "; mail that is still normal and unpacked. The generated routing gives all\n"
            "; netmail its flavour (its last line routes the world), so the sysop's own\n"
            "; lines go here, before it: after it they would find nothing left to take.\n"
            "\n"
            "; Mail for 2:9990/21 goes crash via the other hub, and so does the hub's\n"
            "; own mail, where the generated routing would send it direct.\n"
            "Route Crash 2:9990/20 2:9990/21\n"
            "\n"
            "; --- routing by weave begins ---\n"
            "; Squish routing for 2:9990/10. Created by Nodeweave generator 1.28b\n"
            ";                     <time>\n"
            ";\n"
            "; *** Direct links\n"
            ";\n"
            "Send Crash   0 11 12 13\n"
            "Send Direct  20 21:1/100\n"
            "Send Hold    11 12 13\n"
            "Send Hold   NoArc  9991/1\n"
            ";\n"
            "; *** Route\n"
            ";\n"
            "; *** Nodes\n"
            "Route Direct            2:9990/20  21 22 23 9993/5\n"
            "; *** Nets\n"
            "Route Direct            2:9990/20  9994/All\n"
            "Route Hold        NoArc 2:9991/1  9991/All 9992/All\n"
            "; *** Zones\n"
            "Route Direct            21:1/100  All/All\n"
            "; *** Default\n"
            "Route Crash  file       2:9990/0  World\n"
            ";\n"
            "; !!! Unrouted !!!\n"
            "; ----------------\n"
            "; --- routing by weave ends ---\n");
  // The example itself is never written by the quick start.
  EXPECT_FALSE(std::filesystem::exists(kExample + "/NW$WEAVE.$$$"));
}

// The other configurations of the example node write the same routing into
// the files of other mail processors and leave their own lines alone.
TEST(ExampleNodeTest, OtherDialectsKeepTheLinesOutsideTheMarkers) {
  struct {
    const char* config;
    const char* destination;
    const char* begin;
    const char* end;
  } const kConfigs[] = {
      {"tmail.cfg", "tmail.ctl", "; --- routing by weave begins ---\n",
       "; --- routing by weave ends ---\n"},
      {"ifmail.cfg", "mailertable", "# --- routing by weave begins ---\n",
       "# --- routing by weave ends ---\n"},
      {"crashmail.cfg", "crashmail.prefs", "; --- routing by weave begins ---\n",
       "; --- routing by weave ends ---\n"},
      {"hpt.cfg", "husky/routing", "# --- routing by weave begins ---\n",
       "# --- routing by weave ends ---\n"},
      {"sbbsecho.cfg", "sbbs/routing.ini", "; --- routing by weave begins ---\n",
       "; --- routing by weave ends ---\n"},
  };
  for (const auto& c : kConfigs) {
    SCOPED_TRACE(c.config);
    TempDir dir;
    CopyExample(dir);
    const std::string before = dir.Read(c.destination);
    test::ProgramResult result = RunProgramIn(dir.path(), {c.config});
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.console.find("\nDone! Total of 7 links and 18 items."), std::string::npos);
    const std::string after = test::HostLineEnds(dir.Read(c.destination));
    std::size_t oldBegin = before.find(c.begin), newBegin = after.find(c.begin);
    std::size_t oldEnd = before.find(c.end), newEnd = after.find(c.end);
    ASSERT_NE(newBegin, std::string::npos);
    ASSERT_NE(newEnd, std::string::npos);
    EXPECT_EQ(after.substr(0, newBegin), before.substr(0, oldBegin));
    EXPECT_EQ(after.substr(newEnd), before.substr(oldEnd));
    EXPECT_GT(newEnd - newBegin, oldEnd - oldBegin);
  }
}

// hpt refuses to run over a route statement whose via has no link block,
// and reads the statements only after the link blocks.
TEST(ExampleNodeTest, TheHptConfigurationHasALinkBlockForEveryLinkTheSectionNames) {
  TempDir dir;
  CopyExample(dir);
  ASSERT_EQ(RunProgramIn(dir.path(), {"hpt.cfg"}).status, 0);
  const std::string config = dir.Read("husky/config");
  std::istringstream routing(test::HostLineEnds(dir.Read("husky/routing")));
  int statements = 0;
  for (std::string line; std::getline(routing, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string keyword, flavour, via;
    words >> keyword >> flavour >> via;
    // The newline after the address makes the match a whole line; otherwise 2:9990/1 would be
    // found in "Aka 2:9990/10".
    EXPECT_NE(config.find("\nAka " + via + "\n"), std::string::npos) << line;
    ++statements;
  }
  // An exact count, since a section without statements would pass the loop unchecked.
  EXPECT_EQ(statements, 14);
  // Measured from the last link block, so an include standing before any of them fails.
  EXPECT_GT(config.find("\ninclude /etc/husky/routing\n"), config.rfind("\nLink "));
}

// `text` with every `from` replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// hpt runs the example's configuration as it stands, with only its folders
// moved into a scratch directory and made there as a sysop would make them:
// tparser accepts it without a word of doubt, and hpt packs netmail along
// the section that hpt.cfg writes.
TEST(ExampleNodeTest, HptRunsTheExampleConfigurationAlongItsSection) {
  const test::Husky husky = test::FindHusky();
  if (!husky.missing.empty()) GTEST_SKIP() << husky.missing;
  TempDir dir;
  CopyExample(dir);
  ASSERT_EQ(RunProgramIn(dir.path(), {"hpt.cfg"}).status, 0);
  const std::string root = dir.File("root");
  const std::string config =
      Replaced(Replaced(dir.Read("husky/config"), " /var/", " " + root + "/var/"), " /etc/husky/",
               " " + root + "/etc/husky/");
  std::istringstream lines(config);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string keyword, first, second;
    words >> keyword >> first >> second;
    // An area's path names its message base, in the folder that holds it.
    const bool area = keyword.size() > 4 && keyword.substr(keyword.size() - 4) == "Area";
    const std::string path = area ? second : first;
    if (keyword == "include" || path.rfind(root, 0) != 0) continue;
    std::filesystem::create_directories(area ? std::filesystem::path(path).parent_path()
                                             : std::filesystem::path(path));
  }
  std::filesystem::create_directories(root + "/etc/husky");
  test::WriteFile(root + "/etc/husky/config", config);
  test::WriteFile(root + "/etc/husky/routing", test::HostLineEnds(dir.Read("husky/routing")));
  const test::HuskyNode node{root, root + "/etc/husky/config",
                             root + "/var/spool/fido/outbound", 2};

  const test::TparserResult parsed = test::RunTparser(husky, node);
  EXPECT_EQ(parsed.run.status, 0) << parsed.run.output << parsed.run.console;
  EXPECT_EQ(parsed.doubts, "");

  struct {
    const char* destination;
    const char* via;
    const char* flavour;
    bool attach = false;
  } const kMail[] = {
      {"2:9990/21", "2:9990/20", "direct"},     // below the other hub
      {"2:9993/5", "2:9990/20", "direct"},      // its neighbour, by trust
      {"2:9994/3", "2:9990/20", "direct"},      // the net it carries
      {"2:9991/7", "2:9991/1", "hold"},         // the neighbour net
      {"2:9992/1", "2:9991/1", "hold"},         // and the net below it
      {"21:5/5", "21:1/100", "direct"},         // the othernet
      {"21:1/100.2", "21:1/100", "direct"},     // a point of its hub
      {"2:9990/11", "2:9990/11", "crash"},      // routed via us
      {"2:9990/30", "2:9990/0", "crash"},       // the rest of our net
      {"1:1/1", "2:9990/0", "crash"},           // the world
      {"2:9990/0.4", "2:9990/0", "crash"},      // a point of our host
      {"2:9994/3", "2:9990/0", "crash", true},  // files only through the host
  };
  for (const auto& mail : kMail) {
    SCOPED_TRACE(std::string(mail.attach ? "file attach for " : "netmail for ") +
                 mail.destination);
    EXPECT_EQ(test::Deliver(husky, node, mail.destination, mail.attach),
              test::OutboundFiles(node, mail.via, mail.flavour, mail.attach))
        << dir.Read("husky/routing");
  }
}

// Squish itself runs the example's route.cfg as its comments say: the
// sysop's line before the section sends 2:9990/21 and the hub crash, while
// the same line after the section finds nothing left to take.
TEST(ExampleNodeTest, SquishRunsTheRouteCfgAsItsCommentsSay) {
  if (std::string missing = test::MissingSquishTools(); !missing.empty()) {
    GTEST_SKIP() << missing;
  }
  TempDir dir;
  CopyExample(dir);
  ASSERT_EQ(RunProgramIn(dir.path(), {"weavegen.cfg"}).status, 0);
  // Squish reads Unix text, whichever program wrote the section.
  const std::string routeCfg = test::HostLineEnds(dir.Read("route.cfg"));
  const std::string sysopLine = "Route Crash 2:9990/20 2:9990/21\n";
  const std::size_t at = routeCfg.find(sysopLine);
  ASSERT_LT(at, routeCfg.find("; --- routing by weave begins ---"));
  std::string lineAfter = routeCfg;
  lineAfter.erase(at, sysopLine.size());
  lineAfter += sysopLine;

  struct {
    const char* destination;
    const char* before;  // with the sysop's line before the section
    const char* after;   // with the line after it
  } const kCases[] = {
      {"2:9990/21", "2:9990/20 crash", "2:9990/20 direct"},  // the sysop's line
      {"2:9990/20", "2:9990/20 crash", "2:9990/20 direct"},  // its target
      {"2:9990/22", "2:9990/20 direct", "2:9990/20 direct"},  // the hub's other nodes
      {"2:9994/1", "2:9990/20 direct", "2:9990/20 direct"},
      {"2:9991/5", "2:9991/1 hold", "2:9991/1 hold"},  // the neighbour net
      {"2:9992/3", "2:9991/1 hold", "2:9991/1 hold"},
      {"2:9990/11", "2:9990/11 crash", "2:9990/11 crash"},  // routed via us
      {"2:9990/0", "2:9990/0 crash", "2:9990/0 crash"},  // the host
      {"2:9995/1", "2:9990/0 crash", "2:9990/0 crash"},  // the world
      {"1:1/1", "2:9990/0 crash", "2:9990/0 crash"},
      {"21:5/5", "21:1/100 direct", "21:1/100 direct"},  // the othernet
  };
  for (bool before : {true, false}) {
    SCOPED_TRACE(before ? "the sysop's line before the section" : "the line after it");
    dir.Write("route.cfg", before ? routeCfg : lineAfter);
    test::SquishNode squish(dir, {"2:9990/10", "21:1/110"}, dir.File("route.cfg"));
    // One message a run: the bundles of a link's crash and direct mail
    // would be one file.
    for (const auto& c : kCases) {
      SCOPED_TRACE(c.destination);
      squish.Clear();
      squish.WriteNetmail(c.destination);
      test::ProgramResult run = squish.Run();
      EXPECT_EQ(run.status, 0) << run.output;
      EXPECT_EQ(squish.Routes(),
                (std::map<std::string, std::string>{{c.destination, before ? c.before : c.after}}))
          << dir.Read("route.cfg") << run.output << squish.OutboundListing();
    }
  }
}

// sbbsecho.ini ends with the anchor section and the include line, after
// every section of the sysop's, so that the routing comes after them.
TEST(ExampleNodeTest, TheSbbsechoConfigurationIncludesTheRoutingLast) {
  const std::string ini = test::ReadFile(kExample + "/sbbs/sbbsecho.ini");
  const std::string tail = "\n[weave]\n!include routing.ini\n";
  ASSERT_GE(ini.size(), tail.size());
  EXPECT_EQ(ini.substr(ini.size() - tail.size()), tail);
  EXPECT_LT(ini.rfind("\n[node:"), ini.size() - tail.size());
}

// SBBSecho runs the example's sbbsecho.ini as it stands, in a Synchronet
// tree of the test's own, with the routing file that sbbsecho.cfg writes:
// each netmail lands in a packet for the node the routing gives, with the
// flavour of that node's section in sbbsecho.ini (normal without one).
TEST(ExampleNodeTest, SbbsechoRunsTheExampleConfigurationAlongItsSection) {
  if (std::string missing = test::MissingSbbsecho(); !missing.empty()) GTEST_SKIP() << missing;
  TempDir dir;
  CopyExample(dir);
  ASSERT_EQ(RunProgramIn(dir.path(), {"sbbsecho.cfg"}).status, 0);
  test::SbbsechoNode sbbsecho(dir, {"2:9990/10", "21:1/110"}, dir.Read("sbbs/sbbsecho.ini"));
  // SBBSecho reads Unix text, whichever program wrote the section.
  const std::string routing = test::HostLineEnds(dir.Read("sbbs/routing.ini"));
  dir.Write("ctrl/routing.ini", routing);
  const std::map<std::string, std::string> kExpected = {
      {"2:9990/21", "2:9990/20 direct"},      // below the other hub
      {"2:9993/5", "2:9990/20 direct"},       // its neighbour, by trust
      {"2:9994/3", "2:9990/20 direct"},       // the net it carries
      {"2:9990/20", "2:9990/20 direct"},      // the hub itself
      {"2:9991/7", "2:9991/1 normal"},        // the neighbour net
      {"2:9992/1", "2:9991/1 normal"},        // and the net below it
      {"21:5/5", "21:1/100 normal"},          // the othernet
      {"21:1/100.2", "21:1/100 normal"},      // a point of its hub
      {"2:9990/11", "2:9990/11 normal"},      // routed via us
      {"2:9990/30", "2:9990/0 crash"},        // the rest of our net
      {"1:1/1", "2:9990/0 crash"},            // the world
      {"2:9990/0.4", "2:9990/0 crash"},       // a point of our host
      {"2:9990/10.1", "2:9990/10.1 normal"},  // our own point
      {"21:1/110.2", "21:1/110.2 normal"},    // one of our other address
  };
  for (const auto& [destination, route] : kExpected) sbbsecho.WriteNetmail(destination);
  const test::ProgramResult run = sbbsecho.Run();
  EXPECT_EQ(run.status, 0) << run.output << run.console;
  EXPECT_EQ(sbbsecho.Routes(), kExpected) << routing << sbbsecho.Listing();
}

}  // namespace
}  // namespace weave
