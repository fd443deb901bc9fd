// --explain ADDRESS: how the routing treats one address, and why, with the
// facts the run used.
#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "driver/program.h"
#include "model/link_table.h"
#include "model/route_table.h"
#include "output/dialects/random_routing.h"
#include "resolve/resolve_routing.h"
#include "run/run_state.h"
#include "sources/link_lines.h"
#include "sources/route_rules.h"
#include "support/test_support.h"

namespace weave {
namespace {

using test::RunProgramIn;
using test::TempDir;

// Each row holds one run and the full text it must print. Config() turns `dialect`, `minimize` and
// `rules` into weavegen.cfg, and `files` are written beside it. `explanation` is used twice: the
// output must equal it, and the lines it quotes are looked up in what a real run writes.
struct ExplainCase {
  const char* name;
  const char* dialect;
  const char* minimize;
  const char* rules;
  // File name and content. The names must match those the rules use, except that a nodelist rule
  // may hold a pattern: `nodelist.*` finds `nodelist.001`, and the explanation then names the file
  // found.
  std::vector<std::pair<const char*, const char*>> files;
  // Handed to --explain as it stands. A bare node such as "5" takes its zone and net from the
  // node's own address and becomes 2:100/5; a point such as 2:100/5.3 is explained through its
  // node.
  const char* address;
  // Compared as a whole, so spaces, punctuation and the order of the sentences all count.
  const char* explanation;
};

// The node 2:100/1; the destination "dest" holds an empty section.
std::string Config(const ExplainCase& c) {
  // The number of lines ahead of `rules` is part of what the table expects: one more setting here
  // would move every "weavegen.cfg line N" in it.
  return std::string("Address 2:100/1\nRouteType ") + c.dialect + "\nMinimize " + c.minimize +
         "\nRouteBegin \"; begin\"\nRouteEnd \"; end\"\nWriteTo dest\n" + c.rules;
}

const ExplainCase kCases[] = {
    {"Link and DefaultRoute", "squish", "yes",
     R"(Link 2:100/2 c
DefaultRoute 2:100/2 2:100/5
)",
     {},
     "5",
     R"(Explaining 2:100/5 (Squish):
  Decided by 2:100/5, its own entry.
  Mail goes to the link 2:100/2, flavour Crash.
  The chain of 2:100/5 as the rules gave it:
    2:100/5 via 2:100/2: DefaultRoute line, weavegen.cfg line 8
    2:100/2 is a link: Link line, weavegen.cfg line 7
  Resolution: left as the rules gave it.
  Minimisation: kept.
  Lines of the new dest that list 2:100/5:
    13: Route Crash             2:100/2  5
)"},
    {"route file", "squish", "yes",
     R"(Link 2:100/2 c
RouteFile routes.rf
)",
     {{"routes.rf", R"(; routes
2:100/2 2:100/5 2:101/*
)"}},
     "2:101/7",
     R"(Explaining 2:101/7 (Squish):
  Decided by 2:101/All, the most specific entry that covers it.
  It has no item of its own.
  Mail goes to the link 2:100/2, flavour Crash.
  The chain of 2:101/All as the rules gave it:
    2:101/All via 2:100/2: route file routes.rf line 2
    2:100/2 is a link: Link line, weavegen.cfg line 7
  Resolution: left as the rules gave it.
  Minimisation: kept.
  Lines of the new dest that list 2:101/All:
    15: Route Crash             2:100/2  101/All
)"},
    {"trust file", "squish", "yes",
     R"(Link 2:100/2 c
Link 2:100/3 d
RouteFile routes.rf
TrustFile trust.tf
)",
     {{"routes.rf", R"(2:100/2 2:100/5
)"}, {"trust.tf", R"(; destination, then the neighbours it trusts
2:100/5 2:100/9 2:100/3
)"}},
     "5",
     R"(Explaining 2:100/5 (Squish):
  Decided by 2:100/5, its own entry.
  Mail goes to the link 2:100/3, flavour Direct.
  The chain of 2:100/5 as the rules gave it:
    2:100/5 via 2:100/3: trust file trust.tf line 2
    2:100/3 is a link: Link line, weavegen.cfg line 8
  Resolution: left as the rules gave it.
  Minimisation: kept.
  Lines of the new dest that list 2:100/5:
    14: Route Direct            2:100/3  5
)"},
    {"nodelist hub", "squish", "yes",
     R"(Link 2:100/20 h
Nodeweave nodelist.* n 2 100
)",
     {{"nodelist.001", R"(;A
Host,100,Net_100,X,Y,-Unpublished-,300
,2,Node_2,X,Y,-Unpublished-,300
Hub,20,Hub_20,X,Y,-Unpublished-,300
,21,Node_21,X,Y,-Unpublished-,300
)"}},
     "21",
     R"(Explaining 2:100/21 (Squish):
  Decided by 2:100/21, its own entry.
  Mail goes to the link 2:100/20, flavour Hold.
  The chain of 2:100/21 as the rules gave it:
    2:100/21 via 2:100/20: nodelist nodelist.001 line 5, in the part of hub 2:100/20 (line 4)
    2:100/20 is a link: Link line, weavegen.cfg line 7
  Resolution: left as the rules gave it.
  Minimisation: kept.
  Lines of the new dest that list 2:100/21:
    13: Route Hold              2:100/20  21
)"},
    {"routed via us", "squish", "yes",
     R"(Link 2:100/2 c
DefaultRoute 2:100/1 2:100/60
)",
     {},
     "60",
     R"(Explaining 2:100/60 (Squish):
  Decided by 2:100/60, a link: its mail goes to it directly.
  Mail goes to the link 2:100/60, flavour Hold.
  The chain of 2:100/60 as the rules gave it:
    2:100/60 via 2:100/1: DefaultRoute line, weavegen.cfg line 8
    2:100/1 is this node
  Resolution: made 2:100/60 a link with the DefaultFlavor flags, as it is routed via us.
  Minimisation: kept.
  Lines of the new dest that list 2:100/60:
    9: Send Hold    60
)"},
    {"two relays", "squish", "no",
     R"(Link 2:100/2 c
DefaultRoute 2:100/2 2:100/50
DefaultRoute 2:100/50 2:100/51
DefaultRoute 2:100/51 2:100/52
)",
     {},
     "52",
     R"(Explaining 2:100/52 (Squish):
  Decided by 2:100/52, its own entry.
  Mail goes to the link 2:100/2, flavour Crash.
  The chain of 2:100/52 as the rules gave it:
    2:100/52 via 2:100/51: DefaultRoute line, weavegen.cfg line 10
    2:100/51 via 2:100/50: DefaultRoute line, weavegen.cfg line 9
    2:100/50 via 2:100/2: DefaultRoute line, weavegen.cfg line 8
    2:100/2 is a link: Link line, weavegen.cfg line 7
  Resolution: shortened to 2:100/2, over 2:100/51, 2:100/50.
  Minimisation: off.
  Lines of the new dest that list 2:100/52:
    13: Route Crash             2:100/2  50 51 52
)"},
    {"loop", "squish", "yes",
     R"(Link 2:100/2 c
DefaultRoute 2:100/70 2:100/71
DefaultRoute 2:100/71 2:100/70
)",
     {},
     "71",
     R"(Explaining 2:100/71 (Squish):
  Nothing in the section routes it: its mail goes by the tosser's default route.
  Its own item is in no line: it goes via 2:100/70, which is no link: a loop was broken there.
  The chain of 2:100/71 as the rules gave it:
    2:100/71 via 2:100/70: DefaultRoute line, weavegen.cfg line 8
    2:100/70 via 2:100/71: DefaultRoute line, weavegen.cfg line 9
    and so back to 2:100/71: a loop
  Resolution: the chain runs into a loop, broken at 2:100/70, which is left to the tosser's default route.
  Minimisation: kept.
)"},
    {"loop root", "squish", "yes",
     R"(Link 2:100/2 c
DefaultRoute 2:100/70 2:100/71
DefaultRoute 2:100/71 2:100/70
)",
     {},
     "70",
     R"(Explaining 2:100/70 (Squish):
  Nothing in the section routes it: its mail goes by the tosser's default route.
  Its own item is in no line: loop detection cut it loose: it is left to the tosser's default route.
  The chain of 2:100/70 as the rules gave it:
    2:100/70 via 2:100/71: DefaultRoute line, weavegen.cfg line 9
    2:100/71 via 2:100/70: DefaultRoute line, weavegen.cfg line 8
    and so back to 2:100/70: a loop
  Resolution: its chain comes back to it: the loop is broken here, and it is left to the tosser's default route.
  Minimisation: kept.
)"},
    {"minimised", "squish", "yes",
     R"(Link 2:100/2 c
DefaultRoute 2:100/2 2:100/* 2:100/5
)",
     {},
     "5",
     R"(Explaining 2:100/5 (Squish):
  Decided by 2:100/All, the most specific entry that covers it.
  Mail goes to the link 2:100/2, flavour Crash.
  The chain of 2:100/5 as the rules gave it:
    2:100/5 via 2:100/2: DefaultRoute line, weavegen.cfg line 8
    2:100/2 is a link: Link line, weavegen.cfg line 7
  Resolution: left as the rules gave it.
  Minimisation: left out, as the wider pattern 2:100/All routes it the same way.
  Lines of the new dest that list 2:100/All:
    14: Route Crash             2:100/2  100/All
)"},
    {"point", "squish", "yes",
     R"(Link 2:100/2 c
DefaultRoute 2:100/2 2:100/5
)",
     {},
     "2:100/5.3",
     R"(Explaining 2:100/5.3 (Squish):
  A point: its mail goes as its node's, 2:100/5.
  Decided by 2:100/5, its own entry.
  Mail goes to the link 2:100/2, flavour Crash.
  The chain of 2:100/5 as the rules gave it:
    2:100/5 via 2:100/2: DefaultRoute line, weavegen.cfg line 8
    2:100/2 is a link: Link line, weavegen.cfg line 7
  Resolution: left as the rules gave it.
  Minimisation: kept.
  Lines of the new dest that list 2:100/5:
    13: Route Crash             2:100/2  5
)"},
    {"pattern", "squish", "yes",
     R"(Link 2:100/2 c
DefaultRoute 2:100/2 2:*/*
)",
     {},
     "2:5020/77",
     R"(Explaining 2:5020/77 (Squish):
  Decided by 2:All/All, the most specific entry that covers it.
  It has no item of its own.
  Mail goes to the link 2:100/2, flavour Crash.
  The chain of 2:All/All as the rules gave it:
    2:All/All via 2:100/2: DefaultRoute line, weavegen.cfg line 8
    2:100/2 is a link: Link line, weavegen.cfg line 7
  Resolution: left as the rules gave it.
  Minimisation: kept.
  Lines of the new dest that list 2:All/All:
    15: Route Crash             2:100/2  All/All
)"},
    {"nothing", "squish", "yes",
     R"(Link 2:100/2 c
DefaultRoute 2:100/2 2:100/5
)",
     {},
     "3:5/5",
     R"(Explaining 3:5/5 (Squish):
  Nothing in the section routes it: its mail goes by the tosser's default route.
  No rule names it, and no routed pattern covers it.
)"},
    {"unrouted relay", "squish", "yes",
     R"(Link 2:100/2 c
DefaultRoute 2:100/50 2:100/51
)",
     {},
     "51",
     R"(Explaining 2:100/51 (Squish):
  Nothing in the section routes it: its mail goes by the tosser's default route.
  Its own item is in no line: it goes via 2:100/50, which is no link and is in the unrouted list: no rule routes it, and no routed pattern covers it.
  The chain of 2:100/51 as the rules gave it:
    2:100/51 via 2:100/50: DefaultRoute line, weavegen.cfg line 8
    2:100/50 is routed by no rule and covered by no routed pattern
  Resolution: left as the rules gave it.
  Minimisation: kept.
)"},
    {"hpt wider", "hpt", "yes",
     R"(Link 2:100/2 c
Link 2:101/* d
DefaultRoute 2:101/* 2:102/5
DefaultRoute 2:100/2 2:102/*
)",
     {},
     "2:102/5",
     R"(Explaining 2:102/5 (hpt):
  Decided by 2:102/*, the first statement that matches it.
  Its own item is in no line: it goes via the pattern link 2:101/*, which names no node, so hpt cannot send it there and leaves it to a wider line.
  Mail goes to the link 2:100/2, flavour Crash.
  The chain of 2:102/5 as the rules gave it:
    2:102/5 via 2:101/*: DefaultRoute line, weavegen.cfg line 9
    2:101/* is a link: Link line, weavegen.cfg line 8
  Resolution: left as the rules gave it.
  Minimisation: kept.
  Lines of the new dest that list 2:102/*:
    9: route crash 2:100/2 2:102/*.*
)"},
    {"squish normal", "squish", "yes",
     R"(Link 2:100/2 a
Link 2:100/3 c
DefaultRoute 2:100/2 2:100/5
DefaultRoute 2:100/3 2:100/*
)",
     {},
     "5",
     R"(Explaining 2:100/5 (Squish):
  Decided by 2:100/5, its own entry.
  Squish hands the mail of the Normal link 2:100/2 on to a later Route line: 2:100/All decides.
  Mail goes to the link 2:100/3, flavour Crash.
  The chain of 2:100/5 as the rules gave it:
    2:100/5 via 2:100/2: DefaultRoute line, weavegen.cfg line 9
    2:100/2 is a link: Link line, weavegen.cfg line 7
  Resolution: left as the rules gave it.
  Minimisation: kept.
  Lines of the new dest that list 2:100/All:
    16: Route Crash             2:100/3  100/All
)"},
    // Squish cannot send what goes via a pattern link outside it: the net
    // is left to the world's line.
    {"via a pattern link, outside it", "squish", "yes",
     R"(Link 2:100/2 c
Link 2:244/* h
DefaultRoute 2:244/* 2:245/* 2:244/5
DefaultRoute 2:100/2 World
)",
     {},
     "2:245/3",
     R"(Explaining 2:245/3 (Squish):
  2:245/All covers it, but goes via the pattern link 2:244/All, which names no node, so Squish cannot send it there and leaves it to a wider line.
  Decided by World, the most specific entry that covers it.
  It has no item of its own.
  Mail goes to the link 2:100/2, flavour Crash.
  The chain of World as the rules gave it:
    World via 2:100/2: DefaultRoute line, weavegen.cfg line 10
    2:100/2 is a link: Link line, weavegen.cfg line 7
  Resolution: left as the rules gave it.
  Minimisation: kept.
  Lines of the new dest that list World:
    18: Route Crash             2:100/2  World
)"},
    {"via a pattern link, inside it", "crashmail", "yes",
     R"(Link 2:100/2 c
Link 2:244/* h
DefaultRoute 2:244/* 2:245/* 2:244/5
DefaultRoute 2:100/2 World
)",
     {},
     "2:244/5",
     R"(Explaining 2:244/5 (CrashMail):
  Decided by 2:244/5, its own entry.
  Mail goes to 2:244/5 itself, which the pattern link 2:244/* covers, flavour Hold.
  The chain of 2:244/5 as the rules gave it:
    2:244/5 via 2:244/*: DefaultRoute line, weavegen.cfg line 9
    2:244/* is a link: Link line, weavegen.cfg line 8
  Resolution: left as the rules gave it.
  Minimisation: kept.
  Lines of the new dest that list 2:244/5:
    8: ROUTE "2:244/5.*" "2:244/*.0" 2:100/1
)"},
    {"a Normal link inside a flavoured pattern link", "squish", "yes",
     R"(Link 2:100/7
Link 2:*/* h
)",
     {},
     "7",
     R"(Explaining 2:100/7 (Squish):
  Decided by 2:100/7, a link: its mail goes to it directly.
  Mail goes to the link 2:100/7, flavour Normal.
  Squish gives the mail of the Normal link 2:100/7 the flavour of the Send line of the pattern link 2:All/All: Hold.
  The chain of 2:100/7 as the rules gave it:
    2:100/7 is a link: Link line, weavegen.cfg line 7
  Resolution: left as the rules gave it.
  Minimisation: kept.
  Lines of the new dest that list 2:100/7:
    8: Send Normal  7
)"},
    {"link itself", "squish", "yes",
     R"(Link 2:100/2 c
)",
     {},
     "2",
     R"(Explaining 2:100/2 (Squish):
  Decided by 2:100/2, a link: its mail goes to it directly.
  Mail goes to the link 2:100/2, flavour Crash.
  The chain of 2:100/2 as the rules gave it:
    2:100/2 is a link: Link line, weavegen.cfg line 7
  Resolution: left as the rules gave it.
  Minimisation: kept.
  Lines of the new dest that list 2:100/2:
    8: Send Crash   2
)"},
    {"own", "squish", "yes",
     R"(Link 2:100/2 c
)",
     {},
     "1",
     R"(Explaining 2:100/1 (Squish):
  2:100/1 is one of our own addresses: its mail stays here, and no line routes it.
)"},
    // Both records of the link write a Route line that begins alike, and
    // both list the item.
    {"two records with identical line starts", "squish", "yes",
     R"(Link 2:100/2 c
Link 2:100/2 cf
DefaultRoute 2:100/2 2:100/5
)",
     {},
     "5",
     R"(Explaining 2:100/5 (Squish):
  Decided by 2:100/5, its own entry.
  Mail goes to the link 2:100/2, flavour Crash.
  The chain of 2:100/5 as the rules gave it:
    2:100/5 via 2:100/2: DefaultRoute line, weavegen.cfg line 9
    2:100/2 is a link: Link line, weavegen.cfg line 7
  Resolution: left as the rules gave it.
  Minimisation: kept.
  Lines of the new dest that list 2:100/5:
    13: Route Crash             2:100/2  5
    14: Route Crash  file       2:100/2  5
)"},
    // A link's lines are those that name it, its own and those of the
    // mail routed through it.
    {"the lines of a link", "crashmail", "yes",
     R"(Link 2:100/2 c
Link 2:100/2 cf
DefaultRoute 2:100/2 2:100/5
)",
     {},
     "2",
     R"(Explaining 2:100/2 (CrashMail):
  Decided by 2:100/2, a link: its mail goes to it directly.
  Mail goes to the link 2:100/2, flavour Crash.
  The chain of 2:100/2 as the rules gave it:
    2:100/2 is a link: Link line, weavegen.cfg line 7
  Resolution: left as the rules gave it.
  Minimisation: kept.
  Lines of the new dest that list 2:100/2:
    7: ROUTE "2:100/2.*" "2:100/2.0" 2:100/1
    8: ROUTE "2:100/2.*" "2:100/2.0" 2:100/1
    9: ROUTE "2:100/5.*" "2:100/2.0" 2:100/1
)"},
    {"relay whose cover leads back to it", "squish", "no",
     R"(Link 2:100/2 c
DefaultRoute 2:100/50 2:100/2 2:100/51
DefaultRoute 2:100/2 2:100/*
)",
     {},
     "51",
     R"(Explaining 2:100/51 (Squish):
  Decided by 2:100/All, the most specific entry that covers it.
  Its own item is in no line: it goes via 2:100/50, which is no link and is in the unrouted list: no rule routes it, and the pattern that covers it, 2:100/All, leads back to it.
  Mail goes to the link 2:100/2, flavour Crash.
  The chain of 2:100/51 as the rules gave it:
    2:100/51 via 2:100/50: DefaultRoute line, weavegen.cfg line 8
    2:100/50 is routed by no rule, and the pattern that covers it, 2:100/All, leads back to it
  Resolution: left as the rules gave it.
  Minimisation: off.
  Lines of the new dest that list 2:100/All:
    14: Route Crash             2:100/2  100/All
)"},
};

// "    13: Route Crash ..." lines after "Lines of the new": number and text.
std::vector<std::pair<std::size_t, std::string>> QuotedLines(const std::string& explanation) {
  // The pairs keep the order of the explanation. An explanation without the heading, such as that
  // of one of our own addresses, gives an empty list, and a loop over it then checks nothing.
  std::vector<std::pair<std::size_t, std::string>> quoted;
  std::istringstream lines(explanation);
  // The lines of the chain are indented by four spaces too, so the indent alone does not mark a
  // quoted line; it counts only once the heading has been seen.
  bool inLines = false;
  for (std::string line; std::getline(lines, line);) {
    // `rfind` with position 0 can match only at the start of the line, so this is a test of the
    // prefix.
    if (line.rfind("  Lines of the new ", 0) == 0) {
      inLines = true;
      continue;
    }
    // The first line indented by less ends the list, and whatever follows is ignored until another
    // heading.
    if (!inLines || line.rfind("    ", 0) != 0) {
      inLines = false;
      continue;
    }
    // The first ": " is the one after the number, so a later one stays in the text. In "    13:
    // Route Crash" the colon is at index 6: the two characters from index 4 give 13, and the text
    // starts at index 8. The colons inside addresses have no space after them.
    const std::size_t colon = line.find(": ");
    quoted.emplace_back(std::stoul(line.substr(4, colon - 4)), line.substr(colon + 2));
  }
  return quoted;
}

// `number` counts from 1, as the explanations do, and the line comes back without its line end.
// For 0, or for a number past the end of a text that ends in a newline, the result is empty, so a
// wrong number shows up as a mismatch with the quoted text.
std::string Line(const std::string& text, std::size_t number) {
  std::istringstream lines(text);
  std::string line;
  // The loop needs no body: each `getline` overwrites `line`, and the last one read stays. The
  // count is tested first, so for number 2 exactly two lines are read.
  for (std::size_t n = 0; n < number && std::getline(lines, line); ++n) {
  }
  return line;
}

// Each row gets a fresh directory and two runs in it. The explaining run comes first, on the empty
// section, and must leave the destination alone; the real run then writes the section, and the
// quoted lines are looked up there by number. The two runs must keep this order, since the check
// that `dest` is unchanged holds only before the real one.
TEST(ExplainTest, EachSourceAndWhatBecameOfIt) {
  for (const ExplainCase& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.Write("weavegen.cfg", Config(c));
    for (const auto& [name, text] : c.files) dir.Write(name, text);
    const std::string dest = "; head\n; begin\n; end\n";
    dir.Write("dest", dest);
    const test::ProgramResult result = RunProgramIn(dir.path(), {"--explain", c.address});
    EXPECT_EQ(result.status, 0) << result.console;
    EXPECT_EQ(test::HostLineEnds(result.output), c.explanation);
    EXPECT_EQ(dir.Read("dest"), dest);
    // The working file for the new content must not stay behind either.
    EXPECT_FALSE(dir.Exists("NW$WEAVE.$$$"));
    // The lines it quotes are those the real run writes.
    const test::ProgramResult real = RunProgramIn(dir.path(), {});
    EXPECT_EQ(real.status, 0);
    // Read only now, after the real run; before it the section is still empty.
    const std::string written = test::HostLineEnds(dir.Read("dest"));
    // The expected text is parsed here, not the output, so a wrong number in the table itself is
    // caught as well.
    for (const auto& [number, text] : QuotedLines(c.explanation)) {
      EXPECT_EQ(Line(written, number), text) << number;
    }
  }
}

// --explain goes through the same stages as --dry-run and ends with the same closing line, while
// the explanation goes to the standard output and not to the console. The first row has one `Link`
// and one `DefaultRoute`; the link counts as an item too, hence 1 link and 2 items. Here the
// configuration file is named after the address, where the table test leaves it to the default.
TEST(ExplainTest, TheConsoleIsThatOfADryRun) {
  TempDir dir;
  dir.Write("weavegen.cfg", Config(kCases[0]));
  dir.Write("dest", "; begin\n; end\n");
  const test::ProgramResult result = RunProgramIn(dir.path(), {"--explain", "5", "weavegen.cfg"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.console,
            test::Banner() + "\nScanning config file...\nAdjusting routing...\nWriting routing..."
                             "\nDry run: nothing written. Total of 1 links and 2 items.\n");
}

// --- random routings -----------------------------------------------------------

std::string Text(const NodeAddress& a) {
  auto field = [](std::uint16_t f) { return f == kWildcard ? std::string("*") : std::to_string(f); };
  return field(a.zone) + ":" + field(a.net) + "/" + field(a.node);
}

// An address as a dialect without star wildcards writes it, in the star form.
std::string Stars(std::string text) {
  if (text.rfind("World", 0) == 0) text.replace(0, 5, "*:*/*");
  for (std::size_t at; (at = text.find("All")) != std::string::npos;) text.replace(at, 3, "*");
  return text;
}

bool Covers(const NodeAddress& pattern, const NodeAddress& address) {
  return (pattern.zone == kWildcard || pattern.zone == address.zone) &&
         (pattern.net == kWildcard || pattern.net == address.net) &&
         (pattern.node == kWildcard || pattern.node == address.node);
}

// The link record of `address` whose mail a line can send to, or none: hpt
// names no pattern link and none at our own address.
std::optional<LinkRecord> NamedLink(const RunState& run, const NodeAddress& address, bool hpt) {
  // An empty result is no failure: TreeRoute() goes on to the next wider item, as hpt leaves the
  // mail to a wider line.
  if (hpt && (IsPattern(address) || run.ownAddresses.IsOwnAddress(address))) return std::nullopt;
  // A link may have several records, and the first decides the flavour: with "2:100/2 c" before
  // "2:100/2 cf" the answer is the first one's. The address must be equal, not merely covered.
  for (std::uint16_t i = 0; i < run.links.count(); ++i) {
    if (run.links[i].address == address) return run.links[i];
  }
  return std::nullopt;
}

// Where the resolved tree sends `destination`: the most specific item that
// covers it, a link going to itself and any other item to its relay, when
// that is a link a line can name; else the next wider item. In the
// dialects that leave out what goes via a pattern link that does not cover
// it, such an item leaves its mail to the next wider item too.
std::optional<LinkRecord> TreeRoute(const RunState& run, const NodeAddress& destination,
                                    const std::string& dialect) {
  // This works out the expected answer from the tree alone, without reading the explanation or the
  // written section. It looks one step up from an item and no further, so it needs a tree that
  // ResolveRouting() has been through, where a chain over several relays has been shortened to its
  // link.
  const bool hpt = dialect == "hpt";
  const bool leavesOut = hpt || dialect == "squish" || dialect == "crashmail";
  std::vector<std::uint16_t> covering;
  for (std::uint16_t i = 0; i < run.routes.count(); ++i) {
    if (Covers(run.routes[i].target, destination)) covering.push_back(i);
  }
  std::stable_sort(covering.begin(), covering.end(), [&](std::uint16_t a, std::uint16_t b) {
    return WildcardCount(run.routes[a].target) < WildcardCount(run.routes[b].target);
  });
  // An item that gives no link does not end the search; its mail falls to the next one in the
  // list.
  for (std::uint16_t i : covering) {
    const RouteItem& item = run.routes[i];
    std::optional<LinkRecord> link;
    if (IsLinkItem(run, i)) {
      link = NamedLink(run, item.target, hpt);
    } else if (item.via != kNoItem && IsLinkItem(run, item.via) &&
               !run.ownAddresses.IsOwnAddress(item.target)) {
      // `via` is an index into the same table, which is why it is compared with kNoItem before
      // use. An item without a relay, one whose relay is no link, and one for our own address do
      // not get here: `link` stays empty, and the next wider item is tried.
      const NodeAddress& relay = run.routes[item.via].target;
      if (leavesOut && IsPattern(relay) && !Covers(relay, item.target)) continue;
      link = NamedLink(run, relay, hpt);
    }
    if (link) return link;
  }
  // No covering item leads to a link that can be named, which Expected() words as "nothing".
  return std::nullopt;
}

std::string Expected(const std::optional<LinkRecord>& link) {
  // The value PickFlavour() returns is the index, so these names must stay in the order of its
  // enumeration.
  static const char* const kNames[] = {"Crash", "Direct", "Hold", "Normal"};
  // Said() returns this same word when the explanation says that nothing routes the address.
  if (!link) return "nothing";
  return Text(link->address) + ", flavour " + kNames[static_cast<int>(PickFlavour(link->flags))];
}

// What the explanation says of the link: "Mail goes to the link X, flavour
// F.", or "Mail goes to A itself, which the pattern link X covers, flavour
// F.", or that nothing routes it; with Squish's hand-on, empty.
std::string Said(const std::string& explanation) {
  // This has to come first, because such an explanation also holds a "Mail goes to the link"
  // sentence. It names the link of the later Route line, which TreeRoute() does not work out, so
  // the empty result tells the caller to skip the address.
  if (explanation.find("Squish hands") != std::string::npos) return "";
  if (explanation.find("  Nothing in the section routes it") != std::string::npos) {
    return "nothing";
  }
  std::string mark = "  Mail goes to the link ";
  std::size_t at = explanation.find(mark);
  if (at == std::string::npos) {
    // The link now has to be taken from the middle of the sentence. The search starts at "Mail
    // goes to", so that no earlier sentence can match; if that is absent too, the start is `npos`
    // and nothing is found.
    mark = ", which the pattern link ";
    at = explanation.find(mark, explanation.find("  Mail goes to "));
  }
  // Expected() cannot return this, so an explanation in some other wording fails the comparison
  // instead of passing unnoticed.
  if (at == std::string::npos) return "?";
  // The sentence ends at a full stop with a line end after it. "  Mail goes to the link 2:100/2,
  // flavour Crash." thus yields "2:100/2, flavour Crash".
  const std::size_t end = explanation.find(".\n", at);
  std::string said = explanation.substr(at + mark.size(), end - at - mark.size());
  if (const std::size_t covers = said.find(" covers,"); covers != std::string::npos) {
    said.erase(covers, 7);
  }
  return Stars(said);
}

// The run in this process, on the files of `dir`: its status and what it
// printed on the standard output.
std::pair<int, std::string> RunHere(const TempDir& dir, std::vector<std::string> args) {
  // Each call has its own RunState, so nothing carries over from one run to the next. The working
  // directory is not changed, so the caller must give the configuration, and the destination named
  // in it, as full paths from `dir.File`.
  RunState run;
  run.console.Capture();
  args.insert(args.begin(), "weave32");
  std::vector<const char*> argv;
  // The pointers refer to the strings in `args`, which must not change from here on; the program
  // name is therefore inserted before this loop.
  for (const std::string& a : args) argv.push_back(a.c_str());
  const int status = RunProgram(run, static_cast<int>(argv.size()), argv.data());
  (void)dir;
  return {status, run.console.capturedOutput()};
}

// Two independent answers are compared for every address asked: what --explain says and what
// TreeRoute() finds in a tree built here from the same rules. The quoted lines are then looked up
// in the section a real run wrote. With 40 seeds, 12 dialects and 2 settings of Minimize that
// makes 960 configurations, each explained once for each address.
TEST(ExplainTest, RandomRoutingsGoWhereTheTreeSendsThem) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    const test::RandomRouting routing = test::MakeRandomRouting(seed);
    test::TestRun tree;
    tree.SetOwn({test::kRandomMainAddress, test::kRandomOtherAddress});
    // Own addresses, then links, then rules, then the resolving: the configuration written below
    // keeps the same order, so that the program and this tree start from the same input.
    for (const std::string& line : routing.links) HandleLink(*tree, line.c_str());
    for (const std::string& line : routing.rules) HandleDefaultRoute(*tree, line.c_str());
    ResolveRouting(*tree);
    // Every target and link, a node inside every pattern, and strangers.
    std::vector<NodeAddress> asked = {{5, 1, 1}, {3, 103, 11}, {1, 102, 12}, {2, 104, 1}};
    auto add = [&](NodeAddress a) {
      if (a.zone == kWildcard) a = {4, 977, 977};
      if (a.net == kWildcard) a.net = 977;
      if (a.node == kWildcard) a.node = 977;
      if (!tree->ownAddresses.IsOwnAddress(a)) asked.push_back(a);
    };
    // Links that are also route targets are asked twice, which does no harm.
    for (std::uint16_t i = 0; i < tree->routes.count(); ++i) add(tree->routes[i].target);
    for (std::uint16_t i = 0; i < tree->links.count(); ++i) add(tree->links[i].address);
    for (const char* dialect : {"hpt", "squish", "itrack", "tmail", "tmailn", "bpack", "imbink",
                                "xmail", "ifmail", "bip", "unimail", "crashmail"}) {
      // Both settings are held against the one tree, so leaving out items must never change where
      // mail goes.
      for (const char* minimize : {"no", "yes"}) {
        TempDir dir;
        std::string config = std::string("Address ") + test::kRandomMainAddress + "\nAddress " +
                             test::kRandomOtherAddress + "\nRouteType " + dialect +
                             "\nMinimize " + minimize +
                             "\nRouteBegin \"# begin\"\nRouteEnd \"# end\"\nWriteTo " +
                             dir.File("routing") + "\n";
        for (const std::string& line : routing.links) config += "Link " + line + "\n";
        for (const std::string& line : routing.rules) config += "DefaultRoute " + line + "\n";
        dir.Write("weavegen.cfg", config);
        dir.Write("routing", "# begin\n# end\n");
        // All explanations are gathered before the real run, while the section is still empty as
        // it was when that run starts; the real run is then needed only once for each
        // configuration.
        std::vector<std::string> explanations;
        for (const NodeAddress& a : asked) {
          auto [status, text] = RunHere(dir, {"--explain", Text(a), dir.File("weavegen.cfg")});
          ASSERT_EQ(status, 0);
          explanations.push_back(text);
        }
        ASSERT_EQ(RunHere(dir, {dir.File("weavegen.cfg")}).first, 0);
        const std::string written = dir.Read("routing");
        for (std::size_t k = 0; k < asked.size(); ++k) {
          const std::string& explanation = explanations[k];
          // A failure prints the seed, the settings, the address, the whole explanation and the
          // written section, which is enough to repeat the case by hand.
          SCOPED_TRACE("seed " + std::to_string(seed) + " " + dialect + " Minimize " + minimize +
                       ": " + Text(asked[k]) + "\n" + explanation + written);
          const std::string said = Said(explanation);
          // This passes over the check of the quoted lines as well, not only the comparison of the
          // link.
          if (said.empty()) continue;
          EXPECT_EQ(said, Expected(TreeRoute(*tree, asked[k], dialect)));
          const std::size_t listing = explanation.find("  Lines of the new ");
          const auto quoted = QuotedLines(explanation);
          // The heading must not stand without a line below it. Where no line lists the item, the
          // heading is left out altogether.
          if (listing != std::string::npos) {
            EXPECT_FALSE(quoted.empty());
          }
          for (const auto& [number, text] : quoted) {
            EXPECT_EQ(Line(written, number), text);
            // In these dialects every entry is a whole address or pattern:
            // the line lists the item as it stands.
            const std::string name = dialect;
            // Squish, by contrast, shortens its entries: "Route Crash             2:100/2  5"
            // lists 2:100/5, whose full text is not in the line.
            if (name == "hpt" || name == "crashmail" || name == "itrack") {
              const std::size_t from = listing + std::string("  Lines of the new ").size();
              // 11 is the length of " that list ". `listing` is valid here, as quoted lines are
              // found only below that heading.
              const std::size_t list = explanation.find(" that list ", from) + 11;
              const std::string item = explanation.substr(list, explanation.find(":\n", list) - list);
              // A link is named on its lines as the link, at least.
              const bool link =
                  explanation.find("  Mail goes to the link " + item + ", ") != std::string::npos ||
                  explanation.find(", which the pattern link " + item + " covers, ") !=
                      std::string::npos;
              // An item that is no link must stand as a destination, with ".*" after it, which
              // also keeps 2:100/5 from matching 2:100/50.*. A link may instead be the relay of
              // other mail: ROUTE "2:100/5.*" "2:100/2.0" belongs to the lines of 2:100/2 without
              // holding "2:100/2.*", so for a link the bare address is enough.
              EXPECT_NE(text.find(link ? item : item + ".*"), std::string::npos) << item;
            }
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace weave
