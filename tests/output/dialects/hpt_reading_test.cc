// The hpt section read as hpt reads it, on random routings: for every
// destination, the first statement in file order whose glob matches
// zone:net/node.point must send it where the resolved routing tree does,
// with the link's flavour; every statement's via must be a link that hpt
// can have; and no glob may stand where tparser warns of it.
#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "model/link_table.h"
#include "model/route_table.h"
#include "output/dialects/random_routing.h"
#include "resolve/resolve_routing.h"
#include "run/run_state.h"
#include "sources/link_lines.h"
#include "sources/route_rules.h"
#include "support/husky.h"
#include "support/test_support.h"

namespace weave {
namespace {

// --- hpt's rules --------------------------------------------------------------

// `*` matches any run of characters, dots and slashes included; `?` one.
bool GlobMatches(std::string_view glob, std::string_view text) {
  std::size_t g = 0, t = 0;
  std::size_t star = std::string_view::npos, resume = 0;
  while (t < text.size()) {
    if (g < glob.size() && (glob[g] == '?' || glob[g] == text[t])) {
      ++g;
      ++t;
    } else if (g < glob.size() && glob[g] == '*') {
      star = g++;
      resume = t;
    } else if (star != std::string_view::npos) {
      g = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (g < glob.size() && glob[g] == '*') ++g;
  return g == glob.size();
}

// A target with no '.' and no '*' is a node without its points.
std::string HptTarget(std::string target) {
  if (target.find_first_of(".*") == std::string::npos) target += ".0";
  return target;
}

std::string Lower(std::string word) {
  for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return word;
}

struct Statement {
  std::string keyword;  // route, routemail or routefile, in lower case
  bool files;           // routeFile: consulted for file attaches only
  std::string flavour;
  std::string via;
  std::vector<std::string> targets;
  std::string line;
};

// The statements of a section; '#' lines are comments.
std::vector<Statement> ReadStatements(const std::string& section) {
  std::vector<Statement> statements;
  std::istringstream lines(section);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::vector<std::string> word;
    for (std::string w; words >> w;) word.push_back(w);
    const std::string keyword = word.empty() ? "" : Lower(word[0]);
    if (word.size() < 4 ||
        (keyword != "route" && keyword != "routemail" && keyword != "routefile")) {
      ADD_FAILURE() << "not a whole route statement: " << line;
      continue;
    }
    Statement s{keyword, keyword == "routefile", Lower(word[1]), word[2], {}, line};
    for (std::size_t i = 3; i < word.size(); ++i) s.targets.push_back(HptTarget(word[i]));
    statements.push_back(s);
  }
  return statements;
}

// The first statement of its kind that matches, or null.
const Statement* FirstMatch(const std::vector<Statement>& statements, bool files,
                            const std::string& destination) {
  for (const Statement& s : statements) {
    if (s.files != files) continue;
    for (const std::string& target : s.targets) {
      if (GlobMatches(target, destination)) return &s;
    }
  }
  return nullptr;
}

// --- the resolved tree ------------------------------------------------------

std::string Text(const NodeAddress& a) {
  return std::to_string(a.zone) + ":" + std::to_string(a.net) + "/" + std::to_string(a.node);
}

bool Covers(const NodeAddress& pattern, const NodeAddress& address) {
  return (pattern.zone == kWildcard || pattern.zone == address.zone) &&
         (pattern.net == kWildcard || pattern.net == address.net) &&
         (pattern.node == kWildcard || pattern.node == address.node);
}

struct Route {
  std::string via;
  std::string flavour;
  friend bool operator==(const Route&, const Route&) = default;
};

std::string Describe(const std::optional<Route>& route) {
  return route ? route->flavour + " via " + route->via : "no route";
}

// How hpt can reach the link at `address`: the first record of that
// address (for files, the first one that takes files). None for a pattern,
// our own address or an address that is no link.
std::optional<Route> NamedLink(const RunState& run, const NodeAddress& address, bool files) {
  static const char* const kWords[] = {"crash", "direct", "hold", "normal"};
  if (IsPattern(address) || run.ownAddresses.IsOwnAddress(address)) return std::nullopt;
  for (std::uint16_t i = 0; i < run.links.count(); ++i) {
    const LinkRecord& link = run.links[i];
    if (link.address != address) continue;
    if (files && (link.flags & LinkFlags::kFiles) == 0) continue;
    return Route{Text(address), kWords[static_cast<int>(PickFlavour(link.flags))]};
  }
  return std::nullopt;
}

// Where the tree sends `destination`: the most specific item that covers
// it, a link going to itself and any other item via its relay. When that
// is nothing hpt can name (a pattern link, a relay that is no link, no
// route at all, for files a link that takes none), the destination is left
// to the next wider item, as the mail processor's default route takes it.
std::optional<Route> TreeRoute(const RunState& run, const NodeAddress& destination,
                               bool files) {
  std::vector<std::uint16_t> covering;
  for (std::uint16_t i = 0; i < run.routes.count(); ++i) {
    if (Covers(run.routes[i].target, destination)) covering.push_back(i);
  }
  std::stable_sort(covering.begin(), covering.end(), [&](std::uint16_t a, std::uint16_t b) {
    return WildcardCount(run.routes[a].target) < WildcardCount(run.routes[b].target);
  });
  for (std::uint16_t i : covering) {
    const RouteItem& item = run.routes[i];
    std::optional<Route> route;
    if (IsLinkItem(run, i)) {
      route = NamedLink(run, item.target, files);
    } else if (item.via != kNoItem) {
      route = NamedLink(run, run.routes[item.via].target, files);
    }
    if (route) return route;
  }
  return std::nullopt;
}

// Every listed node and one of its points, a node and a point inside every
// pattern, and strangers; never one of ours.
std::vector<NodeAddress> Destinations(const RunState& run) {
  std::vector<NodeAddress> nodes = {{5, 1, 1}, {3, 103, 11}, {1, 102, 12}, {2, 104, 1}};
  auto add = [&](NodeAddress a) {
    if (a.zone == kWildcard) a = {4, 977, 977};
    if (a.net == kWildcard) a.net = 977;
    if (a.node == kWildcard) a.node = 977;
    nodes.push_back(a);
  };
  for (std::uint16_t i = 0; i < run.routes.count(); ++i) add(run.routes[i].target);
  for (std::uint16_t i = 0; i < run.links.count(); ++i) add(run.links[i].address);
  std::erase_if(nodes, [&](const NodeAddress& a) { return run.ownAddresses.IsOwnAddress(a); });
  return nodes;
}

// --- the check ----------------------------------------------------------------

// The links and rules as the run reads them, resolved but not minimised:
// minimising must not change where anything goes.
void Resolve(test::TestRun& run, const test::RandomRouting& routing) {
  run.SetOwn({test::kRandomMainAddress, test::kRandomOtherAddress});
  for (const std::string& line : routing.links) HandleLink(*run, line.c_str());
  for (const std::string& line : routing.rules) HandleDefaultRoute(*run, line.c_str());
  ResolveRouting(*run);
}

// The section weave32 writes for the routing, between the markers.
std::string WrittenSection(const test::RandomRouting& routing, const char* minimize) {
  test::TempDir dir;
  std::string config = std::string("Address ") + test::kRandomMainAddress + "\nAddress " +
                       test::kRandomOtherAddress + "\nRouteType hpt\nMinimize " + minimize +
                       "\nRouteBegin \"# begin\"\nRouteEnd \"# end\"\nWriteTo routing\n";
  for (const std::string& line : routing.links) config += "Link " + line + "\n";
  for (const std::string& line : routing.rules) config += "DefaultRoute " + line + "\n";
  dir.Write("weavegen.cfg", config);
  dir.Write("routing", "# begin\n# end\n");
  test::ProgramResult result = test::RunProgramIn(dir.path(), {});
  EXPECT_EQ(result.status, 0) << result.console;
  return test::HostLineEnds(dir.Read("routing"));
}

// Every way hpt could read the section wrongly, or "" when it reads it as
// the tree routes.
std::string Misreadings(const RunState& run, const std::string& section) {
  std::ostringstream faults;
  const std::vector<Statement> statements = ReadStatements(section);
  for (const Statement& s : statements) {
    // hpt refuses to run at all over a via that is not one of its links.
    bool named = false;
    for (std::uint16_t i = 0; i < run.links.count(); ++i) {
      const LinkRecord& link = run.links[i];
      if (Text(link.address) == s.via && !IsPattern(link.address) &&
          !run.ownAddresses.IsOwnAddress(link.address) &&
          (!s.files || (link.flags & LinkFlags::kFiles) != 0)) {
        named = true;
      }
    }
    if (!named) faults << "a via hpt cannot have: " << s.line << "\n";
    for (const std::string& target : s.targets) {
      for (std::uint16_t i = 0; i < run.ownAddresses.count(); ++i) {
        const std::string own = Text(run.ownAddresses[i]);
        if (target == own + ".*" || target == own + ".0") {
          faults << "our own address as a target: " << s.line << "\n";
        }
      }
    }
  }
  // tparser's warnings: a glob twice under one keyword, or under route and
  // either of the others.
  std::vector<std::pair<const Statement*, const std::string*>> globs;
  for (const Statement& s : statements) {
    for (const std::string& target : s.targets) globs.emplace_back(&s, &target);
  }
  for (std::size_t i = 0; i < globs.size(); ++i) {
    for (std::size_t j = i + 1; j < globs.size(); ++j) {
      const Statement& a = *globs[i].first;
      const Statement& b = *globs[j].first;
      if (Lower(*globs[i].second) == Lower(*globs[j].second) &&
          (a.keyword == b.keyword || a.keyword == "route" || b.keyword == "route")) {
        faults << "tparser warns of " << *globs[i].second << " in: " << a.line << " and "
               << b.line << "\n";
      }
    }
  }
  for (const NodeAddress& node : Destinations(run)) {
    for (const char* point : {".0", ".3"}) {
      const std::string destination = Text(node) + point;
      for (bool files : {false, true}) {
        const std::optional<Route> expected = TreeRoute(run, node, files);
        const Statement* match = FirstMatch(statements, files, destination);
        const std::optional<Route> read =
            match ? std::optional<Route>(Route{match->via, match->flavour}) : std::nullopt;
        if (read != expected) {
          faults << (files ? "file attach" : "netmail") << " for " << destination
                 << " goes " << Describe(read) << " (" << (match ? match->line : "")
                 << "), the tree says " << Describe(expected) << "\n";
        }
      }
    }
  }
  return faults.str();
}

TEST(HptReadingTest, TheMatcherReadsGlobsAsHptDoes) {
  struct {
    const char* target;
    const char* destination;
    bool matches;
  } const kCases[] = {
      {"2:9990/20.*", "2:9990/20.0", true},
      {"2:9990/20.*", "2:9990/20.5", true},
      {"2:9990/20.*", "2:9990/201.0", false},
      {"2:9990/20", "2:9990/20.0", true},  // .0 appended
      {"2:9990/20", "2:9990/20.5", false},
      {"2:9993/*.*", "2:9993/5.0", true},
      {"2:9993/*.*", "2:99930/5.0", false},
      {"2:*/*.*", "2:9993/5.7", true},
      {"2:*/*.*", "21:1/5.0", false},
      {"*:*/*.*", "3:100/5.0", true},
      {"2:99?0/1.*", "2:9990/1.0", true},
      {"2:99?0/1.*", "2:990/1.0", false},
      {"2:*", "2:9990/1.0", true},  // no '.' but a '*': nothing appended
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(GlobMatches(HptTarget(c.target), c.destination), c.matches)
        << c.target << " against " << c.destination;
  }
}

TEST(HptReadingTest, TheFirstMatchRoutesAsTheTreeOnRandomRoutings) {
  for (unsigned seed = 1; seed <= 200; ++seed) {
    const test::RandomRouting routing = test::MakeRandomRouting(seed);
    test::TestRun run;
    Resolve(run, routing);
    for (const char* minimize : {"no", "yes"}) {
      const std::string section = WrittenSection(routing, minimize);
      const std::string faults = Misreadings(*run, section);
      ASSERT_EQ(faults, "") << "seed " << seed << ", Minimize " << minimize << "\n"
                            << section;
    }
  }
}

// --- hpt itself -------------------------------------------------------------

// Where hpt is installed: tparser accepts every random section without a
// word of doubt, and hpt packs netmail and file attaches for the
// destinations of some of them where the tree says.

// A node of the Husky tools in `dir` with the section and a link block for
// every link hpt can have.
test::HuskyNode RandomNode(const test::TempDir& dir, const RunState& run,
                           const std::string& section) {
  std::vector<std::string> links;
  for (std::uint16_t i = 0; i < run.links.count(); ++i) {
    const NodeAddress& address = run.links[i].address;
    if (IsPattern(address) || run.ownAddresses.IsOwnAddress(address)) continue;
    if (std::find(links.begin(), links.end(), Text(address)) == links.end()) {
      links.push_back(Text(address));
    }
  }
  dir.Write("routing", section);
  return test::WriteHuskyNode(dir.path(), {test::kRandomMainAddress, test::kRandomOtherAddress},
                              links);
}

TEST(HptPeerTest, TparserDoubtsNoLineOfARandomSection) {
  const test::Husky husky = test::FindHusky();
  if (!husky.missing.empty()) GTEST_SKIP() << husky.missing;
  for (unsigned seed = 1; seed <= 200; ++seed) {
    const test::RandomRouting routing = test::MakeRandomRouting(seed);
    test::TestRun run;
    Resolve(run, routing);
    for (const char* minimize : {"no", "yes"}) {
      const std::string section = WrittenSection(routing, minimize);
      test::TempDir dir;
      const test::TparserResult parsed = test::RunTparser(husky, RandomNode(dir, *run, section));
      ASSERT_EQ(parsed.run.status, 0) << "seed " << seed << ", Minimize " << minimize << "\n"
                                      << parsed.run.output << parsed.run.console << section;
      ASSERT_EQ(parsed.doubts, "") << "seed " << seed << ", Minimize " << minimize << "\n"
                                   << section;
    }
  }
}

// One test for each seed, which ctest runs side by side: each packs a
// hundred and more messages.
class HptPeerRandomTest : public testing::TestWithParam<unsigned> {};

TEST_P(HptPeerRandomTest, HptRoutesTheRandomRoutingAsTheTree) {
  const test::Husky husky = test::FindHusky();
  if (!husky.missing.empty()) GTEST_SKIP() << husky.missing;
  const unsigned seed = GetParam();
  const test::RandomRouting routing = test::MakeRandomRouting(seed);
  test::TestRun run;
  Resolve(run, routing);
  for (const char* minimize : {"no", "yes"}) {
    SCOPED_TRACE("seed " + std::to_string(seed) + ", Minimize " + minimize);
    const std::string section = WrittenSection(routing, minimize);
    test::TempDir dir;
    const test::HuskyNode node = RandomNode(dir, *run, section);
    for (const NodeAddress& address : Destinations(*run)) {
      for (const std::string& destination : {Text(address), Text(address) + ".3"}) {
        for (bool attach : {false, true}) {
          const std::optional<Route> route = TreeRoute(*run, address, attach);
          const std::vector<std::string> expected =
              route ? test::OutboundFiles(node, route->via, route->flavour, attach)
                    : std::vector<std::string>{};
          ASSERT_EQ(test::Deliver(husky, node, destination, attach), expected)
              << (attach ? "file attach for " : "netmail for ") << destination << "\n"
              << section;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, HptPeerRandomTest, testing::Range(1u, 11u));

}  // namespace
}  // namespace weave
