// The bip dialect, end to end.
#include <gtest/gtest.h>

#include "output/dialects/dialect_run.h"

namespace weave {
namespace {

using namespace test;

TEST(BiPTest, TheWorkedExample) {
  DialectOutcome run = RunDialect(
      "Address 2:240/100\n"
      "RouteType bip\n"
      "Minimize no\n"
      "Link 2:240/1 cf\n"
      "Link 2:240/2 d\n"
      "Link 2:243/68 ha\n"
      "DefaultRoute 2:240/1 11 12 13 241/* World\n"
      "DefaultRoute 2:240/2 242/* 3:*/*\n"
      "DefaultRoute 2:243/68 2:243/1\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.console, DoneConsole(3, 11));
  EXPECT_EQ(run.destination,
            "; mail processor settings\n"
            "NetMail 1\n"
            "; BEGIN routing\n"
            "; BiP routing for 2:240/100. Created by Nodeweave generator 1.28b\n"
            ";                     <time>\n"
            ";\n"
            "; *** Default\n"
            "RouteCrash 2:240/1   *:*/*.*\n"
            "FileCrash 2:240/1   *:*/*.*\n"
            "; *** Zones\n"
            "RouteDir   2:240/2   3:*/*.*\n"
            "; *** Nets\n"
            "RouteCrash 2:240/1   241/*.*\n"
            "FileCrash 2:240/1   241/*.*\n"
            "RouteDir   2:240/2   242/*.*\n"
            "; *** Nodes\n"
            "RouteCrash 2:240/1   1.* 11.* 12.* 13.*\n"
            "FileCrash 2:240/1   1.* 11.* 12.* 13.*\n"
            "RouteDir   2:240/2   2.*\n"
            "RouteHold  2:243/68   243/68.* 243/1.*\n"
            ";\n"
            "; !!! Unrouted !!!\n"
            "; ----------------\n"
            "; END routing\n"
            "EchoArea 2\n");
}

struct BiPCase {
  const char* name;
  const char* config;  // after the Address, RouteType and Minimize lines
  int links;
  int items;
  const char* body;  // the four sections
  const char* unrouted;
};

const BiPCase kBiPCases[] = {
    {"links with nothing routed through them list only themselves, in the "
     "Nodes section; a Normal link's words; links of another zone",
     "Link 2:240/5 f\n"
     "Link 3:240/7 d\n"
     "Link 3:633/1 h\n",
     3, 3,
     "; *** Default\n"
     "; *** Zones\n"
     "; *** Nets\n"
     "; *** Nodes\n"
     "RouteNorm  2:240/5   5.*\n"
     "FileNorm  2:240/5   5.*\n"
     "RouteDir   3:240/7   3:7.*\n"
     "RouteHold  3:633/1   3:633/1.*\n",
     ""},
    {"a net pattern link lists itself in the Nets section and its "
     "destinations in theirs",
     "Link 2:244/* c\n"
     "DefaultRoute 2:244/* 2:245/3 2:*/* 3:*/*\n",
     1, 4,
     "; *** Default\n"
     "; *** Zones\n"
     "RouteCrash 2:244/*   */*.* 3:*/*.*\n"
     "; *** Nets\n"
     "RouteCrash 2:244/*   244/*.*\n"
     "; *** Nodes\n"
     "RouteCrash 2:244/*   245/3.*\n",
     ""},
    {"a long line is continued after the prefix; the first entry there is "
     "abbreviated against the link, the others against the main address",
     "Link 2:243/68 h\n"
     "DefaultRoute 2:243/68 101 102 103 104 105 106 107 108 109 110 111 112 113 114 115\n"
     "DefaultRoute 2:240/50\n",
     1, 17,
     "; *** Default\n"
     "; *** Zones\n"
     "; *** Nets\n"
     "; *** Nodes\n"
     "RouteHold  2:243/68   243/68.* 243/101.* 243/102.* 243/103.* 243/104.*\n"
     "RouteHold  2:243/68   105.* 243/106.* 243/107.* 243/108.* 243/109.*\n"
     "RouteHold  2:243/68   110.* 243/111.* 243/112.* 243/113.* 243/114.*\n"
     "RouteHold  2:243/68   115.*\n",
     "; >>>  2:240/50.*\n"},
};

TEST(BiPTest, StatementsBySectionAndLink) {
  for (const BiPCase& c : kBiPCases) {
    DialectOutcome run = RunDialect(
        std::string("Address 2:240/100\nRouteType bip\nMinimize no\n") + c.config);
    EXPECT_EQ(run.status, 0) << c.name;
    EXPECT_EQ(run.console, DoneConsole(c.links, c.items)) << c.name;
    EXPECT_EQ(run.destination,
              Destination(';', SectionHeader(';', "BiP", "2:240/100") + c.body +
                                   UnroutedBlock(';', c.unrouted)))
        << c.name;
  }
}

}  // namespace
}  // namespace weave
