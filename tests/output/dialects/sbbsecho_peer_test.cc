// SBBSecho itself reads the sections we write: netmail for a spread of
// destinations, packed by the real program along an sbbsecho.ini that holds
// the sysop's link sections and includes our routing file at its end, must
// lie in a packet for the node, and with the flavour of its section, that
// the routing tree gives it. Skipped with a message where SBBSecho is not
// installed.
#include <algorithm>
#include <map>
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
#include "support/sbbsecho.h"
#include "support/test_support.h"

namespace weave {
namespace {

using test::RunProgramIn;
using test::SbbsechoNode;
using test::TempDir;

// Weave writes the section into ctrl/weave.ini, the file sbbsecho.ini
// includes, for the node `addresses` (the first the main one) and the Link
// and DefaultRoute lines `rules`; returns weave's console.
std::string WriteRouting(const TempDir& dir, const std::vector<std::string>& addresses,
                         const std::string& rules, const char* minimize) {
  std::string config;
  for (const std::string& address : addresses) config += "Address " + address + "\n";
  config += std::string("RouteType sbbsecho\nMinimize ") + minimize +
            "\nRouteBegin \"; weave begin\"\nRouteEnd \"; weave end\"\nWriteTo ctrl/weave.ini\n" +
            rules;
  dir.Write("weavegen.cfg", config);
  dir.Write("ctrl/weave.ini", "; weave begin\n; weave end\n");
  const test::ProgramResult weave = RunProgramIn(dir.path(), {});
  EXPECT_EQ(weave.status, 0) << weave.console;
  // SBBSecho reads Unix text, whichever program wrote the section.
  dir.Write("ctrl/weave.ini", test::HostLineEnds(dir.Read("ctrl/weave.ini")));
  return weave.console;
}

// Each destination's netmail, all in one run of SBBSecho; where each went.
std::map<std::string, std::string> RouteAll(SbbsechoNode& sbbsecho,
                                            const std::vector<std::string>& destinations,
                                            std::string& log) {
  sbbsecho.Clear();
  for (const std::string& destination : destinations) sbbsecho.WriteNetmail(destination);
  const test::ProgramResult run = sbbsecho.Run();
  log = run.output + run.console + sbbsecho.Listing();
  EXPECT_EQ(run.status, 0) << log;
  return sbbsecho.Routes();
}

std::vector<std::string> Keys(const std::map<std::string, std::string>& expected) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : expected) keys.push_back(key);
  return keys;
}

// The sysop's section of a link in sbbsecho.ini, which gives its mail its
// flavour.
std::string LinkSection(const std::string& name, const std::string& flavour) {
  std::string section = "[node:" + name + "]\nName = link " + name + "\n";
  if (flavour == "crash") section += "Status = Crash\n";
  if (flavour == "hold") section += "Status = Hold\n";
  if (flavour == "direct") section += "Direct = true\n";
  return section;
}

TEST(SbbsechoPeerTest, SbbsechoRoutesTheWorkedExampleAsOurSectionSays) {
  if (std::string missing = test::MissingSbbsecho(); !missing.empty()) GTEST_SKIP() << missing;
  // 2:240/2 has no section of the sysop's: ours keeps the world from taking
  // its mail, which goes normal.
  const std::string links = LinkSection("2:240/1", "crash") + LinkSection("2:243/68", "hold");
  // The destination, and the node and flavour of the packet it must be in.
  const std::map<std::string, std::string> kExpected = {
      {"2:240/11", "2:240/1 crash"},        // a node routed via a link
      {"2:240/12.4", "2:240/1 crash"},      // a point of one
      {"2:241/5", "2:240/1 crash"},         // a net via a link
      {"2:242/7", "2:240/2 normal"},        // a net via another link
      {"2:242/7.1", "2:240/2 normal"},      // a point in it
      {"3:50/1", "2:240/2 normal"},         // a zone via a link
      {"1:100/5", "2:240/1 crash"},         // the world
      {"2:245/3", "2:240/1 crash"},         // the world, in our zone
      {"2:240/7", "2:240/1 crash"},         // the world, in our net
      {"2:240/1", "2:240/1 crash"},         // a link
      {"2:240/2", "2:240/2 normal"},        // a link the world would take
      {"2:243/68", "2:243/68 hold"},        // a link without archiving
      {"2:243/68.2", "2:243/68 hold"},      // a point of a link
      {"2:243/1", "2:243/68 hold"},         // a node via that link
      {"2:240/100.3", "2:240/100.3 normal"},  // our own point stays here
  };
  for (const char* minimize : {"yes", "no"}) {
    SCOPED_TRACE(std::string("Minimize ") + minimize);
    TempDir dir;
    SbbsechoNode sbbsecho(dir, {"2:240/100"}, test::SbbsechoIni(links, "weave.ini"));
    WriteRouting(dir, {"2:240/100"}, test::kWorkedExample.rules, minimize);
    std::string log;
    EXPECT_EQ(RouteAll(sbbsecho, Keys(kExpected), log), kExpected)
        << dir.Read("ctrl/weave.ini") << log;
  }
}

// A pattern link takes the mail for the nodes it covers to those nodes,
// with the flavour of its section; what goes via it for a node it does not
// cover, of which the run tells, goes by the world's section.
TEST(SbbsechoPeerTest, SbbsechoSendsTheMailOfPatternLinksAsTheRunSays) {
  if (std::string missing = test::MissingSbbsecho(); !missing.empty()) GTEST_SKIP() << missing;
  const std::string rules =
      "Link 2:240/1 c\n"
      "Link 2:244/* d\n"
      "Link 3:*/* h\n"
      "DefaultRoute 2:244/* 2:245/3 2:244/7 4:*/*\n"
      "DefaultRoute 3:*/* 3:50/1\n"
      "DefaultRoute 2:240/1 World 3:60/1\n";
  // The zone link has no section of the sysop's: ours stands for it.
  const std::string links = LinkSection("2:240/1", "crash") + LinkSection("2:244/ALL", "direct");
  const std::map<std::string, std::string> kExpected = {
      {"2:245/3", "2:240/1 crash"},    // via the net link, which it is not in
      {"4:1/1", "2:240/1 crash"},      // a zone via it
      {"2:244/7", "2:244/7 direct"},   // via the net link, in it
      {"2:244/5", "2:244/5 direct"},   // in it
      {"2:244/9.3", "2:244/9 direct"},  // a point in it, to its node
      {"3:50/1", "3:50/1 normal"},     // via the zone link, in it
      {"3:70/7", "3:70/7 normal"},     // in it
      {"3:60/1", "2:240/1 crash"},     // an exception inside it
      {"1:1/1", "2:240/1 crash"},      // the world
      {"2:240/1", "2:240/1 crash"},    // the node link
  };
  for (const char* minimize : {"yes", "no"}) {
    SCOPED_TRACE(std::string("Minimize ") + minimize);
    TempDir dir;
    SbbsechoNode sbbsecho(dir, {"2:240/100"}, test::SbbsechoIni(links, "weave.ini"));
    const std::string console = WriteRouting(dir, {"2:240/100"}, rules, minimize);
    EXPECT_NE(console.find("\nWriting routing..."
                           "\n 2:245/3 is routed via the pattern link 2:244/All, which names no "
                           "node.\n Left to a wider route."
                           "\n 4:All/All is routed via the pattern link 2:244/All, which names no "
                           "node.\n Left to a wider route.\nDone!"),
              std::string::npos)
        << console;
    std::string log;
    EXPECT_EQ(RouteAll(sbbsecho, Keys(kExpected), log), kExpected)
        << dir.Read("ctrl/weave.ini") << log;
  }
}

// Mail for our points stays here under a net or zone section that covers
// our addresses: our section of their points keeps it, and without that
// section SBBSecho sends it to the net's link.
TEST(SbbsechoPeerTest, OurPointsKeepTheirMailUnderAWiderSection) {
  if (std::string missing = test::MissingSbbsecho(); !missing.empty()) GTEST_SKIP() << missing;
  const std::vector<std::string> addresses = {"2:240/100", "21:1/110"};
  const std::string rules =
      "Link 2:240/1 d\n"
      "Link 21:1/100 c\n"
      "DefaultRoute 2:240/1 2:240/*\n"
      "DefaultRoute 21:1/100 21:*/*\n";
  const std::string links = LinkSection("2:240/1", "direct") + LinkSection("21:1/100", "crash");
  TempDir dir;
  SbbsechoNode sbbsecho(dir, addresses, test::SbbsechoIni(links, "weave.ini"));
  WriteRouting(dir, addresses, rules, "yes");
  const std::map<std::string, std::string> kExpected = {
      {"2:240/100.1", "2:240/100.1 normal"},  // our point
      {"21:1/110.4", "21:1/110.4 normal"},    // a point of our other address
      {"2:240/5", "2:240/1 direct"},          // the net
      {"2:240/1.2", "2:240/1 direct"},        // a point of its link
      {"21:5/5", "21:1/100 crash"},           // the othernet
  };
  std::string log;
  EXPECT_EQ(RouteAll(sbbsecho, Keys(kExpected), log), kExpected)
      << dir.Read("ctrl/weave.ini") << log;

  std::string routing = dir.Read("ctrl/weave.ini");
  for (const std::string section : {"[node:2:240/100.ALL]\n", "[node:21:1/110.ALL]\n"}) {
    const std::size_t at = routing.find(section);
    ASSERT_NE(at, std::string::npos) << routing;
    routing.erase(at, section.size());
  }
  dir.Write("ctrl/weave.ini", routing);
  const std::map<std::string, std::string> kWithout = {
      {"2:240/100.1", "2:240/1 direct"},
      {"21:1/110.4", "21:1/100 crash"},
  };
  EXPECT_EQ(RouteAll(sbbsecho, Keys(kWithout), log), kWithout) << routing << log;
}

// --- random routings ----------------------------------------------------------

std::string Text(const NodeAddress& a) {
  return std::to_string(a.zone) + ":" + std::to_string(a.net) + "/" + std::to_string(a.node);
}

// As Synchronet names a section: 2:100/3, 2:100/ALL, 2:ALL, ALL.
std::string SectionName(const NodeAddress& a) {
  if (a.zone == kWildcard) return "ALL";
  if (a.net == kWildcard) return std::to_string(a.zone) + ":ALL";
  if (a.node == kWildcard) return std::to_string(a.zone) + ":" + std::to_string(a.net) + "/ALL";
  return Text(a);
}

bool Covers(const NodeAddress& pattern, const NodeAddress& address) {
  return (pattern.zone == kWildcard || pattern.zone == address.zone) &&
         (pattern.net == kWildcard || pattern.net == address.net) &&
         (pattern.node == kWildcard || pattern.node == address.node);
}

const char* const kFlavourWords[] = {"crash", "direct", "hold", "normal"};

// The first record of a link address, or kNoItem.
std::uint16_t FirstRecord(const RunState& run, const NodeAddress& address) {
  for (std::uint16_t k = 0; k < run.links.count(); ++k) {
    if (run.links[k].address == address) return k;
  }
  return kNoItem;
}

// Most links have a section of the sysop's in sbbsecho.ini; every third
// has none, so that only our section stands for it. None of our own
// addresses has one, which would stop SBBSecho.
bool HasSysopSection(const RunState& run, const NodeAddress& link) {
  const std::uint16_t k = FirstRecord(run, link);
  return k != kNoItem && k % 3 != 2 && !run.ownAddresses.IsOwnAddress(link);
}

// The flavour SBBSecho gives the mail it sends to a link: that of its
// section, which takes its first record's. Without one, that of whatever
// other section SBBSecho finds for it ("*").
std::string LinkFlavour(const RunState& run, const NodeAddress& address) {
  if (!HasSysopSection(run, address)) return "*";
  return kFlavourWords[static_cast<int>(PickFlavour(run.links[FirstRecord(run, address)].flags))];
}

// The sysop's sections, in table order, the links that resolution made
// among them.
std::string LinkSections(const RunState& run) {
  std::string sections;
  for (std::uint16_t k = 0; k < run.links.count(); ++k) {
    const NodeAddress& link = run.links[k].address;
    if (FirstRecord(run, link) != k || !HasSysopSection(run, link)) continue;
    sections += LinkSection(SectionName(link), kFlavourWords[static_cast<int>(
                                                   PickFlavour(run.links[k].flags))]);
  }
  return sections;
}

// Where the tree sends the mail for `node` (its point `point`, 0 for none):
// "zone:net/node[.point] flavour", "*" for any flavour. Our own points keep
// their mail, with the flavour of whatever section SBBSecho finds for them.
// Else the most specific item that covers the node decides: a link takes
// the mail to itself, a pattern link to the node; any other item to the
// link it goes via, but an item via no link, via a pattern link or via one
// of our own addresses leaves it to the next wider item. With none, SBBSecho
// sends the mail to the node itself, normal.
std::string RouteInTree(const RunState& run, const NodeAddress& node, unsigned point) {
  if (run.ownAddresses.IsOwnAddress(node)) {
    return Text(node) + "." + std::to_string(point) + " *";
  }
  std::vector<std::uint16_t> covering;
  for (std::uint16_t i = 0; i < run.routes.count(); ++i) {
    if (Covers(run.routes[i].target, node)) covering.push_back(i);
  }
  std::stable_sort(covering.begin(), covering.end(), [&](std::uint16_t a, std::uint16_t b) {
    return WildcardCount(run.routes[a].target) < WildcardCount(run.routes[b].target);
  });
  for (std::uint16_t i : covering) {
    const RouteItem& item = run.routes[i];
    if (IsLinkItem(run, i)) {
      return (IsPattern(item.target) ? Text(node) : Text(item.target)) + " " +
             LinkFlavour(run, item.target);
    }
    if (item.via == kNoItem || !IsLinkItem(run, item.via)) continue;
    const NodeAddress& relay = run.routes[item.via].target;
    if (IsPattern(relay) || run.ownAddresses.IsOwnAddress(relay)) continue;
    return Text(relay) + " " + LinkFlavour(run, relay);
  }
  return Text(node) + " normal";
}

// Every listed node, a node inside every pattern, and strangers, each also
// as a point; the points of our own addresses, never those addresses.
std::vector<std::pair<NodeAddress, unsigned>> Destinations(const RunState& run) {
  std::vector<NodeAddress> nodes = {{5, 1, 1}, {3, 103, 11}, {1, 102, 12}, {2, 104, 1}};
  auto add = [&](NodeAddress a) {
    if (a.zone == kWildcard) a = {4, 977, 977};
    if (a.net == kWildcard) a.net = 977;
    if (a.node == kWildcard) a.node = 977;
    if (std::find(nodes.begin(), nodes.end(), a) == nodes.end()) nodes.push_back(a);
  };
  for (std::uint16_t i = 0; i < run.routes.count(); ++i) add(run.routes[i].target);
  for (std::uint16_t i = 0; i < run.links.count(); ++i) add(run.links[i].address);
  std::vector<std::pair<NodeAddress, unsigned>> destinations;
  for (const NodeAddress& node : nodes) {
    if (!run.ownAddresses.IsOwnAddress(node)) destinations.push_back({node, 0});
    destinations.push_back({node, 7});
  }
  for (std::uint16_t a = 0; a < run.ownAddresses.count(); ++a) {
    const NodeAddress& own = run.ownAddresses[a];
    if (std::find(nodes.begin(), nodes.end(), own) == nodes.end()) {
      destinations.push_back({own, 7});
    }
  }
  return destinations;
}

TEST(SbbsechoPeerTest, SbbsechoRoutesRandomRoutingsAsTheTreeSays) {
  if (std::string missing = test::MissingSbbsecho(); !missing.empty()) GTEST_SKIP() << missing;
  const std::vector<std::string> addresses = {test::kRandomMainAddress, test::kRandomOtherAddress};
  int asked = 0;
  for (unsigned seed = 1; seed <= 200; ++seed) {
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

    std::map<std::string, std::string> expected;
    for (const auto& [node, point] : Destinations(*run)) {
      expected[Text(node) + (point != 0 ? "." + std::to_string(point) : "")] =
          RouteInTree(*run, node, point);
    }

    const char* minimize = seed % 2 ? "no" : "yes";
    SCOPED_TRACE("seed " + std::to_string(seed) + ", Minimize " + minimize);
    TempDir dir;
    SbbsechoNode sbbsecho(dir, addresses, test::SbbsechoIni(LinkSections(*run), "weave.ini"));
    WriteRouting(dir, addresses, rules, minimize);
    std::string log;
    std::map<std::string, std::string> routes = RouteAll(sbbsecho, Keys(expected), log);
    std::ostringstream faults;
    for (const auto& [destination, route] : expected) {
      ++asked;
      const std::string went = routes.count(destination) ? routes[destination] : "nowhere";
      const bool anyFlavour = route.back() == '*';
      if (anyFlavour ? went.find(' ') != went.rfind(' ') ||
                           went.rfind(route.substr(0, route.size() - 1), 0) != 0
                     : went != route) {
        faults << destination << " went to " << went << ", the tree says " << route << "\n";
      }
    }
    ASSERT_EQ(faults.str(), "") << rules << dir.Read("ctrl/sbbsecho.ini")
                                << dir.Read("ctrl/weave.ini") << log;
  }
  EXPECT_GT(asked, 1000);
}

}  // namespace
}  // namespace weave
