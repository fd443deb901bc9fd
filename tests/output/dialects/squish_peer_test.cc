// Squish itself reads the sections we write: netmail for a spread of
// destinations, packed and routed by the real program, must reach the link
// and flavour the routing tree gives it, except where the run has named the
// link as a Normal link whose mail Squish hands on. Skipped with a message
// where Squish is not installed.
//
// What the tests leave out: mail for or via our own addresses.
#include <algorithm>
#include <map>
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
            "\nRouteBegin \"; weave begin\"\nRouteEnd \"; weave end\"\nWriteTo route.cfg\n" + rules;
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

// The links the console names as Normal links whose mail Squish hands on
// or gives another flavour.
std::set<std::string> NamedNormalLinks(const std::string& console) {
  std::set<std::string> named;
  const std::string tail = " is a Normal link, but Squish ";
  for (std::size_t at = console.find(tail); at != std::string::npos;
       at = console.find(tail, at + 1)) {
    const std::size_t begin = console.rfind("\n ", at) + 2;
    named.insert(console.substr(begin, at - begin));
  }
  return named;
}

TEST(SquishPeerTest, SquishRoutesTheWorkedExampleAsOurSectionSays) {
  if (std::string missing = test::MissingSquishTools(); !missing.empty()) {
    GTEST_SKIP() << missing;
  }
  // The destination, and the link and flavour its mail must go to.
  const std::map<std::string, std::string> kExpected = {
      {"2:240/11", "2:240/1 crash"},    // a node listed under a link
      {"2:240/12.4", "2:240/1 crash"},  // a point of one
      {"2:241/5", "2:240/1 crash"},     // a net via a link
      {"2:242/7", "2:240/2 direct"},    // a net via another link
      {"2:242/7.1", "2:240/2 direct"},  // a point in it
      {"3:50/1", "2:240/2 direct"},     // a zone via a link
      {"1:100/5", "2:240/1 crash"},     // the world
      {"2:245/3", "2:240/1 crash"},     // the world, in our zone
      {"2:240/7", "2:240/1 crash"},     // the world, in our net
      {"2:240/1", "2:240/1 crash"},     // a link
      {"2:240/2", "2:240/2 direct"},    // a link the world skips
      {"2:243/68", "2:243/68 hold"},    // a link without archiving
      {"2:243/68.2", "2:243/68 hold"},  // a point of a link
      {"2:243/1", "2:243/68 hold"},     // a node via that link
  };
  std::vector<std::string> destinations;
  for (const auto& [destination, route] : kExpected) destinations.push_back(destination);
  for (const char* minimize : {"yes", "no"}) {
    SCOPED_TRACE(std::string("Minimize ") + minimize);
    TempDir dir;
    WriteRouteCfg(dir, {"2:240/100"}, test::kWorkedExample.rules, minimize);
    SquishNode squish(dir, {"2:240/100"}, dir.File("route.cfg"));
    std::string log;
    EXPECT_EQ(RouteAll(squish, destinations, log), kExpected) << dir.Read("route.cfg") << log;
  }
}

// What the Normal-link message says, Squish does: the mail of each link it
// names goes on to a later Route line, and that of the others stays.
TEST(SquishPeerTest, SquishHandsOnTheMailOfTheNormalLinksTheRunNames) {
  if (std::string missing = test::MissingSquishTools(); !missing.empty()) {
    GTEST_SKIP() << missing;
  }
  const std::string rules =
      "Link 2:240/1 cf\n"
      "Link 2:240/2 d\n"
      "Link 2:240/5\n"
      "Link 2:240/6 a\n"
      "Link 2:241/5\n"
      "Link 2:241/6 a\n"
      "Link 2:240/7 h\n"
      "DefaultRoute 2:240/1 2:240/*\n"
      "DefaultRoute 2:240/2 World\n";
  const std::map<std::string, std::string> kExpected = {
      {"2:240/5", "2:240/1 crash"},   // its bundle, to the net's line with files
      {"2:240/6", "2:240/1 crash"},   // unpacked, to the net's line
      {"2:241/6", "2:240/2 direct"},  // unpacked, to the world's line
      {"2:241/5", "2:241/5 normal"},  // its bundle: the world's line takes no files
      {"2:240/7", "2:240/7 hold"},    // a flavour keeps it
  };
  TempDir dir;
  const std::string console = WriteRouteCfg(dir, {"2:240/100"}, rules, "yes");
  EXPECT_EQ(NamedNormalLinks(console), (std::set<std::string>{"2:240/5", "2:240/6", "2:241/6"}))
      << console;
  SquishNode squish(dir, {"2:240/100"}, dir.File("route.cfg"));
  std::vector<std::string> destinations;
  for (const auto& [destination, route] : kExpected) destinations.push_back(destination);
  std::string log;
  EXPECT_EQ(RouteAll(squish, destinations, log), kExpected) << dir.Read("route.cfg") << log;
}

// A link that is a pattern is a link to every node it covers; what is
// routed via it that it does not cover goes by a wider line, and the run
// says so. A Normal link inside a flavoured pattern link takes that
// flavour, and the run says that too.
TEST(SquishPeerTest, SquishRoutesMailInAndViaPatternLinksAsTheTreeSays) {
  if (std::string missing = test::MissingSquishTools(); !missing.empty()) {
    GTEST_SKIP() << missing;
  }
  const std::string rules =
      "Link 2:*/* c\n"
      "Link 2:240/1 h\n"
      "Link 2:250/* d\n"
      "Link 2:240/5\n"
      "DefaultRoute 2:*/* 2:244/5 2:245/* 3:100/* 2:246/7\n"
      "DefaultRoute 2:240/1 2:244/* 2:246/* World\n"
      "DefaultRoute 2:250/* 2:251/* 2:250/3\n";
  const std::map<std::string, std::string> kExpected = {
      {"2:244/5", "2:244/5 crash"},  // in the zone link, before its net's line
      {"2:244/6", "2:240/1 hold"},   // that net, via a node link
      {"2:245/1", "2:245/1 crash"},  // a net via the zone link, inside it
      {"2:246/7", "2:246/7 crash"},  // a node via the zone link
      {"2:246/8", "2:240/1 hold"},   // the rest of its net
      {"3:100/1", "2:240/1 hold"},   // via the zone link, outside it: the world
      {"2:250/3", "2:250/3 direct"}, // via the net link, inside it
      {"2:250/9", "2:250/9 direct"}, // in the net link
      {"2:251/5", "2:251/5 crash"},  // via the net link, outside it: the zone
      {"2:300/1", "2:300/1 crash"},  // in the zone link
      {"4:1/1", "2:240/1 hold"},     // the world
      {"2:240/5", "2:240/5 crash"},  // a Normal link inside the zone link
  };
  std::vector<std::string> destinations;
  for (const auto& [destination, route] : kExpected) destinations.push_back(destination);
  for (const char* minimize : {"yes", "no"}) {
    SCOPED_TRACE(std::string("Minimize ") + minimize);
    TempDir dir;
    const std::string console = WriteRouteCfg(dir, {"2:240/100"}, rules, minimize);
    EXPECT_NE(console.find("\n 3:100/All is routed via the pattern link 2:All/All, which names "
                           "no node.\n Left to a wider route."
                           "\n 2:251/All is routed via the pattern link 2:250/All, which names "
                           "no node.\n Left to a wider route."),
              std::string::npos)
        << console;
    EXPECT_EQ(NamedNormalLinks(console), std::set<std::string>{"2:240/5"}) << console;
    SquishNode squish(dir, {"2:240/100"}, dir.File("route.cfg"));
    std::string log;
    EXPECT_EQ(RouteAll(squish, destinations, log), kExpected) << dir.Read("route.cfg") << log;
  }
}

// --- random routings ----------------------------------------------------------

std::string Text(const NodeAddress& a) {
  return std::to_string(a.zone) + ":" + std::to_string(a.net) + "/" + std::to_string(a.node);
}

// As the console names a link: "All" for a wildcard field.
std::string ConsoleText(const NodeAddress& a) {
  auto field = [](std::uint16_t v) {
    return v == kWildcard ? std::string("All") : std::to_string(v);
  };
  return field(a.zone) + ":" + field(a.net) + "/" + field(a.node);
}

bool Covers(const NodeAddress& pattern, const NodeAddress& address) {
  return (pattern.zone == kWildcard || pattern.zone == address.zone) &&
         (pattern.net == kWildcard || pattern.net == address.net) &&
         (pattern.node == kWildcard || pattern.node == address.node);
}

const char* const kFlavourWords[] = {"crash", "direct", "hold", "normal"};

// The flavour Squish gives a link's own mail: that of the first Send line
// that lists a record of its address, in the order the section writes them
// (Crash, Direct, Hold, Normal, then the same with NoArc).
std::string SendFlavour(const RunState& run, const NodeAddress& address) {
  for (bool noArc : {false, true}) {
    for (std::uint16_t flavour :
         {LinkFlags::kCrash, LinkFlags::kDirect, LinkFlags::kHold, LinkFlags::kNormal}) {
      for (std::uint16_t k = 0; k < run.links.count(); ++k) {
        const LinkRecord& link = run.links[k];
        if (link.address == address && (link.flags & flavour) &&
            ((link.flags & LinkFlags::kNoArc) != 0) == noArc) {
          return kFlavourWords[static_cast<int>(PickFlavour(flavour))];
        }
      }
    }
  }
  return "normal";
}

// The flavour of the Route lines of a link address: its first record's.
std::string RouteFlavour(const RunState& run, const NodeAddress& address) {
  for (std::uint16_t k = 0; k < run.links.count(); ++k) {
    if (run.links[k].address == address) {
      return kFlavourWords[static_cast<int>(PickFlavour(run.links[k].flags))];
    }
  }
  return "normal";
}

struct TreeRoute {
  std::string delivery;  // "zone:net/node flavour"
  std::string link;      // the link it goes to, as the console names it
  bool leftOut = false;  // a route the tests do not ask Squish about
};

// Where the tree sends `destination`: the most specific item that covers
// it, a link going to itself and any other item via its relay; an item
// whose relay is no link leaves it to the next wider item. A link that is
// a pattern is a link to every node it covers: their mail goes to them
// with its flavour, and what is routed via it that it does not cover is
// left to the next wider item. With no route at all Squish leaves the mail
// for the destination itself, normal. Mail for or via one of our addresses
// is left out.
TreeRoute RouteInTree(const RunState& run, const NodeAddress& destination) {
  std::vector<std::uint16_t> covering;
  for (std::uint16_t i = 0; i < run.routes.count(); ++i) {
    if (Covers(run.routes[i].target, destination)) covering.push_back(i);
  }
  std::stable_sort(covering.begin(), covering.end(), [&](std::uint16_t a, std::uint16_t b) {
    return WildcardCount(run.routes[a].target) < WildcardCount(run.routes[b].target);
  });
  const auto direct = [&](const NodeAddress& link) {
    return TreeRoute{Text(destination) + " " + SendFlavour(run, link), ConsoleText(link),
                     run.ownAddresses.IsOwnAddress(link)};
  };
  for (std::uint16_t i : covering) {
    const RouteItem& item = run.routes[i];
    if (IsLinkItem(run, i)) return direct(item.target);
    if (item.via == kNoItem || !IsLinkItem(run, item.via)) continue;
    const NodeAddress& relay = run.routes[item.via].target;
    if (IsPattern(relay)) {
      if (!Covers(relay, item.target)) continue;
      return direct(relay);
    }
    return {Text(relay) + " " + RouteFlavour(run, relay), ConsoleText(relay),
            run.ownAddresses.IsOwnAddress(relay)};
  }
  return {Text(destination) + " normal", "", false};
}

// Every listed node, a node inside every pattern, and strangers; never one
// of ours.
std::vector<NodeAddress> Destinations(const RunState& run) {
  std::vector<NodeAddress> nodes = {{5, 1, 1}, {3, 103, 11}, {1, 102, 12}, {2, 104, 1}};
  auto add = [&](NodeAddress a) {
    if (a.zone == kWildcard) a = {4, 977, 977};
    if (a.net == kWildcard) a.net = 977;
    if (a.node == kWildcard) a.node = 977;
    if (std::find(nodes.begin(), nodes.end(), a) == nodes.end()) nodes.push_back(a);
  };
  for (std::uint16_t i = 0; i < run.routes.count(); ++i) add(run.routes[i].target);
  for (std::uint16_t i = 0; i < run.links.count(); ++i) add(run.links[i].address);
  std::erase_if(nodes, [&](const NodeAddress& a) { return run.ownAddresses.IsOwnAddress(a); });
  return nodes;
}

TEST(SquishPeerTest, SquishRoutesRandomRoutingsAsTheTreeSays) {
  if (std::string missing = test::MissingSquishTools(); !missing.empty()) {
    GTEST_SKIP() << missing;
  }
  const std::vector<std::string> addresses = {test::kRandomMainAddress, test::kRandomOtherAddress};
  int asked = 0, handedOn = 0;
  // Squish makes at most 16 packets a second, so the sample is small: each
  // routing is written once, minimised or not by turns.
  for (unsigned seed = 1; seed <= 24; ++seed) {
    const test::RandomRouting routing = test::MakeRandomRouting(seed);
    std::string rules;
    for (const std::string& line : routing.links) rules += "Link " + line + "\n";
    for (const std::string& line : routing.rules) rules += "DefaultRoute " + line + "\n";
    // The links and rules as the run reads them, resolved but not
    // minimised: minimising must not change where anything goes.
    test::TestRun run;
    run.SetOwn({test::kRandomMainAddress, test::kRandomOtherAddress});
    for (const std::string& line : routing.links) HandleLink(*run, line.c_str());
    for (const std::string& line : routing.rules) HandleDefaultRoute(*run, line.c_str());
    ResolveRouting(*run);

    std::map<std::string, TreeRoute> expected;
    for (const NodeAddress& node : Destinations(*run)) {
      const TreeRoute route = RouteInTree(*run, node);
      if (!route.leftOut) expected[Text(node)] = route;
    }
    std::vector<std::string> destinations;
    for (const auto& [destination, route] : expected) destinations.push_back(destination);

    const char* minimize = seed % 2 ? "no" : "yes";
    SCOPED_TRACE("seed " + std::to_string(seed) + ", Minimize " + minimize);
    TempDir dir;
    const std::set<std::string> named =
        NamedNormalLinks(WriteRouteCfg(dir, addresses, rules, minimize));
    SquishNode squish(dir, addresses, dir.File("route.cfg"));
    std::string log;
    std::map<std::string, std::string> routes = RouteAll(squish, destinations, log);
    std::ostringstream faults;
    for (const auto& [destination, route] : expected) {
      ++asked;
      const std::string went = routes.count(destination) ? routes[destination] : "nowhere";
      if (went == route.delivery) continue;
      // The run has told the sysop of this difference.
      if (named.count(route.link)) {
        ++handedOn;
        continue;
      }
      faults << destination << " went to " << went << ", the tree says " << route.delivery << "\n";
    }
    ASSERT_EQ(faults.str(), "") << rules << dir.Read("route.cfg") << log;
  }
  // The routings hold enough mail handed on by Normal links to tell.
  EXPECT_GT(handedOn, 0);
  EXPECT_GT(asked, 300);
}

}  // namespace
}  // namespace weave
