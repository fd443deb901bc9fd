// The writers pass over link lines and walks that would list nothing at a
// section level. Written with that (WriteDialect) and without it (the
// dialect's writer alone), random routings must give the same section.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "model/route_table.h"
#include "output/dialects/dialects.h"
#include "resolve/minimise_tree.h"
#include "resolve/resolve_routing.h"
#include "run/run_state.h"
#include "sources/link_lines.h"
#include "sources/route_rules.h"
#include "support/test_support.h"

namespace weave {
namespace {

std::string Address(std::mt19937& random) {
  // Few zones, nets and nodes, so that targets meet, cover one another and
  // fall under the links; now and then a pattern or the world.
  const unsigned kind = random() % 12;
  const std::string zone = std::to_string(1 + random() % 3);
  const std::string net = std::to_string(100 + random() % 4);
  const std::string node = std::to_string(1 + random() % 12);
  if (kind == 0) return "World";
  if (kind == 1) return zone + ":*/*";
  if (kind <= 3) return zone + ":" + net + "/*";
  return zone + ":" + net + "/" + node;
}

// Links and DefaultRoute lines from `seed`, resolved and minimised as a
// run does it.
void Fill(test::TestRun& run, unsigned seed) {
  std::mt19937 random(seed);
  run.SetOwn({"2:100/1", "1:100/1"});
  static const char* const kFlags[] = {"", "c", "d", "h", "cf", "da", "hfa", "f"};
  const int links = 1 + static_cast<int>(random() % 8);
  std::vector<std::string> linkAddresses;
  for (int i = 0; i < links; ++i) {
    std::string address = Address(random);
    if (address == "World") address = "2:100/50";
    linkAddresses.push_back(address);
    const std::string line = address + " " + kFlags[random() % std::size(kFlags)];
    HandleLink(*run, line.c_str());
  }
  const int rules = 3 + static_cast<int>(random() % 12);
  for (int r = 0; r < rules; ++r) {
    // Mostly via a link, else via a relay that is no link or via this node.
    const unsigned choice = random() % 10;
    std::string via = choice < 7   ? linkAddresses[random() % linkAddresses.size()]
                      : choice < 9 ? Address(random)
                                   : std::string("2:100/1");
    if (via == "World") via = "2:101/7";
    std::string line = via;
    const int targets = 1 + static_cast<int>(random() % 6);
    for (int t = 0; t < targets; ++t) {
      line += ' ';
      line += Address(random);
    }
    HandleDefaultRoute(*run, line.c_str());
  }
  ResolveRouting(*run);
  MinimiseTree(*run);
}

std::string Section(const char* routeType, unsigned seed, bool passOver) {
  test::TempDir dir;
  test::TestRun run;
  run->console.Capture();
  Fill(run, seed);
  const Dialect* dialect = MatchDialect(routeType);
  EXPECT_NE(dialect, nullptr);
  run->routeKind = dialect->kind;
  run->tmailNamedForm = std::string(routeType) == "tmailn" ? 1 : 0;
  run->startTime = 0;
  run->splice.output.Open(run->files->OpenHeld(dir.File("out")));
  if (passOver) {
    WriteDialect(*run);
  } else {
    dialect->write(*run);
  }
  EXPECT_TRUE(run->splice.output.Commit());
  run->splice.output.Release();
  return dir.Read("out");
}

TEST(PassedOverTest, EveryDialectWritesWhatItWritesWithoutPassingOver) {
  for (const char* routeType : {"squish", "itrack", "tmail", "tmailn", "bpack", "imbink",
                                "xmail", "ifmail", "bip", "unimail", "crashmail"}) {
    for (unsigned seed = 1; seed <= 150; ++seed) {
      const std::string expected = Section(routeType, seed, false);
      ASSERT_EQ(Section(routeType, seed, true), expected) << routeType << ", seed " << seed;
    }
  }
}

}  // namespace
}  // namespace weave
