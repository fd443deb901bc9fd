// The writers pass over link lines and walks that would list nothing at a
// section level, and take what they list from lists worked out once.
// Written with that (WriteDialect) and without it (the dialect's writer
// alone), random routings must give the same section and console.
#include <gtest/gtest.h>

#include <memory>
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
// run does it, or as the rules left them: untidy patterns, chains of relays
// and loops, so that the walks go deeper than one level below a link.
void Fill(test::TestRun& run, unsigned seed, bool resolved) {
  const test::RandomRouting routing = test::MakeRandomRouting(seed);
  run.SetOwn({test::kRandomMainAddress, test::kRandomOtherAddress});
  for (const std::string& line : routing.links) HandleLink(*run, line.c_str());
  for (const std::string& line : routing.rules) HandleDefaultRoute(*run, line.c_str());
  if (!resolved) return;
  ResolveRouting(*run);
  MinimiseTree(*run);
}

// Keeps what is written, so that thousands of sections need no file.
class TextOutput : public OutputFile {
 public:
  explicit TextOutput(std::string& text) : text_(text) {}
  bool Write(const char* data, std::size_t size) override {
    text_.append(data, size);
    return true;
  }
  bool Sync() override { return true; }
  bool Close() override { return true; }

 private:
  std::string& text_;
};

std::string Section(const char* routeType, unsigned seed, bool resolved, bool passOver) {
  std::string section;
  test::TestRun run;
  run->console.Capture();
  Fill(run, seed, resolved);
  const Dialect* dialect = MatchDialect(routeType);
  EXPECT_NE(dialect, nullptr);
  run->routeKind = dialect->kind;
  run->tmailNamedForm = std::string(routeType) == "tmailn" ? 1 : 0;
  run->startTime = 0;
  run->splice.output.Open(std::make_unique<TextOutput>(section));
  if (passOver) {
    WriteDialect(*run);
  } else {
    if (dialect->leavesOutPatternLinkRoutes) WarnOfPatternLinkRoutes(*run);
    dialect->write(*run);
  }
  EXPECT_TRUE(run->splice.output.Commit());
  run->splice.output.Release();
  // The console too: Squish names its Normal links there.
  return section + run.console();
}

TEST(PassedOverTest, EveryDialectWritesWhatItWritesWithoutPassingOver) {
  for (const char* routeType : {"squish", "itrack", "tmail", "tmailn", "bpack", "imbink",
                                "xmail", "ifmail", "bip", "unimail", "crashmail", "hpt"}) {
    for (bool resolved : {true, false}) {
      for (unsigned seed = 1; seed <= 150; ++seed) {
        const std::string expected = Section(routeType, seed, resolved, false);
        ASSERT_EQ(Section(routeType, seed, resolved, true), expected)
            << routeType << ", seed " << seed << (resolved ? "" : ", unresolved");
      }
    }
  }
}

}  // namespace
}  // namespace weave
