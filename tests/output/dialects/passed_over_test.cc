// The writers pass over link lines and walks that would list nothing at a
// section level. Written with that (WriteDialect) and without it (the
// dialect's writer alone), random routings must give the same section.
#include <gtest/gtest.h>

#include <string>

#include "model/route_table.h"
#include "output/dialects/dialects.h"
#include "output/dialects/random_routing.h"
#include "resolve/minimise_tree.h"
#include "resolve/resolve_routing.h"
#include "run/run_state.h"
#include "sources/link_lines.h"
#include "sources/route_rules.h"
#include "support/test_support.h"

namespace weave {
namespace {

// Links and DefaultRoute lines from `seed`, resolved and minimised as a
// run does it.
void Fill(test::TestRun& run, unsigned seed) {
  const test::RandomRouting routing = test::MakeRandomRouting(seed);
  run.SetOwn({test::kRandomMainAddress, test::kRandomOtherAddress});
  for (const std::string& line : routing.links) HandleLink(*run, line.c_str());
  for (const std::string& line : routing.rules) HandleDefaultRoute(*run, line.c_str());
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
                                "xmail", "ifmail", "bip", "unimail", "crashmail", "hpt"}) {
    for (unsigned seed = 1; seed <= 150; ++seed) {
      const std::string expected = Section(routeType, seed, false);
      ASSERT_EQ(Section(routeType, seed, true), expected) << routeType << ", seed " << seed;
    }
  }
}

}  // namespace
}  // namespace weave
