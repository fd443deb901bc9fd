// Squish itself reads the sections we write: netmail for a spread of
// destinations, packed and routed by the real program, must reach the link
// and flavour the routing tree gives it, except where the run has named the
// link as a Normal link whose mail Squish hands on. Skipped with a message
// where Squish is not installed.
//
// What the tests leave out, as this Squish does not do it reliably: mail
// via a link of another zone than the node's, and mail for our own points.
#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/link_table.h"
#include "model/route_table.h"
#include "output/dialects/dialect_cases.h"
#include "output/dialects/random_routing.h"
#include "resolve/resolve_routing.h"
#include "run/run_state.h"
#include "sources/link_lines.h"
#include "sources/route_rules.h"
#include "support/squish.h"
#include "support/test_support.h"

namespace weave {
namespace {

using test::RunProgramIn;
using test::SquishNode;
using test::TempDir;

// Weave writes the section into `dir`/route.cfg for the node `addresses`
// (the first the main one) and the Link and DefaultRoute lines `rules`;
// returns weave's console.
std::string WriteRouteCfg(const TempDir& dir, const std::vector<std::string>& addresses,
                          const std::string& rules, const char* minimize) {
  std::string config;
  for (const std::string& address : addresses) config += "Address " + address + "\n";
  config += std::string("RouteType squish\nMinimize ") + minimize +
            "\nRouteBegin \"; weave begin\"\nRouteEnd \"; weave end\"\nWriteTo route.cfg\n" +
            rules;
  dir.Write("weavegen.cfg", config);
  dir.Write("route.cfg", "; weave begin\n; weave end\n");
  test::ProgramResult weave = RunProgramIn(dir.path(), {});
  EXPECT_EQ(weave.status, 0) << weave.console;
  // Squish reads Unix text, whichever program wrote the section.
  dir.Write("route.cfg", test::HostLineEnds(dir.Read("route.cfg")));
  return weave.console;
}

// Each destination's netmail, all in one run of Squish; where each went.
std::map<std::string, std::string> RouteAll(SquishNode& squish,
                                            const std::vector<std::string>& destinations,
                                            std::string& log) {
  squish.Clear();
  for (const std::string& destination : destinations) squish.WriteNetmail(destination);
  test::ProgramResult run = squish.Run();
  log = run.output + run.console + squish.OutboundListing();
  EXPECT_EQ(run.status, 0) << log;
  return squish.Routes();
}

TEST(SquishPeerTest, SquishRoutesTheWorkedExampleAsOurSectionSays) {
  if (std::string missing = test::MissingSquishTools(); !missing.empty()) {
    GTEST_SKIP() << missing;
  }
  // The destination, and the link and flavour its mail must go to.
  const std::map<std::string, std::string> kExpected = {
      {"2:240/11", "2:240/1 crash"},      // a node listed under a link
      {"2:240/12.4", "2:240/1 crash"},    // a point of one
      {"2:241/5", "2:240/1 crash"},       // a net via a link
      {"2:242/7", "2:240/2 direct"},      // a net via another link
      {"2:242/7.1", "2:240/2 direct"},    // a point in it
      {"3:50/1", "2:240/2 direct"},       // a zone via a link
      {"1:100/5", "2:240/1 crash"},       // the world
      {"2:245/3", "2:240/1 crash"},       // the world, in our zone
      {"2:240/7", "2:240/1 crash"},       // the world, in our net
      {"2:240/1", "2:240/1 crash"},       // a link
      {"2:240/2", "2:240/2 direct"},      // a link the world skips
      {"2:243/68", "2:243/68 hold"},      // a link without archiving
      {"2:243/68.2", "2:243/68 hold"},    // a point of a link
      {"2:243/1", "2:243/68 hold"},       // a node via that link
  };
  std::vector<std::string> destinations;
  for (const auto& [destination, route] : kExpected) destinations.push_back(destination);
  for (const char* minimize : {"yes", "no"}) {
    SCOPED_TRACE(std::string("Minimize ") + minimize);
    TempDir dir;
    WriteRouteCfg(dir, {"2:240/100"}, test::kWorkedExample.rules, minimize);
    SquishNode squish(dir, {"2:240/100"}, dir.File("route.cfg"));
    std::string log;
    EXPECT_EQ(RouteAll(squish, destinations, log), kExpected)
        << dir.Read("route.cfg") << log;
  }
}

}  // namespace
}  // namespace weave
