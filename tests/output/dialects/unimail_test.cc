// The unimail dialect, end to end.
#include <gtest/gtest.h>

#include "output/dialects/dialect_run.h"

namespace weave {
namespace {

using namespace test;

TEST(UnimailTest, TheWorkedExample) {
  DialectOutcome run = RunDialect(
      "Address 2:240/100\n"
      "RouteType unimail\n"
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
            "; Unimail routing for 2:240/100. Created by Nodeweave generator 1.28b\n"
            ";                     <time>\n"
            ";\n"
            ";\n"
            "; *** Route\n"
            ";\n"
            "; *** Nodes\n"
            "RouteCrash  2:240/1 2:240/1.* 2:240/11.* 2:240/12.* 2:240/13.*\n"
            "RouteDirect 2:240/2 2:240/2.*\n"
            "RouteHold   2:243/68 2:243/68.* 2:243/1.*\n"
            "; *** Nets\n"
            "RouteCrash  2:240/1 2:241/*.*\n"
            "RouteDirect 2:240/2 2:242/*.*\n"
            "; *** Zones\n"
            "RouteDirect 2:240/2 3:*/*.*\n"
            "; *** Default\n"
            "RouteCrash  2:240/1 *:*/*.*\n"
            ";\n"
            "; !!! Unrouted !!!\n"
            "; ----------------\n"
            "; END routing\n"
            "EchoArea 2\n");
}

struct UnimailCase {
  const char* name;
  const char* config;  // after the Address, RouteType and Minimize lines
  int links;
  int items;
  const char* body;  // the four sections
  const char* unrouted;
};

const UnimailCase kUnimailCases[] = {
    {"links with nothing routed through them list only themselves; Normal "
     "links' words; pattern links are sent in the section of their width, "
     "under every flavour they have",
     "Link 2:240/5\n"
     "Link 2:245/* n\n"
     "Link 3:*/* ch\n",
     3, 3,
     "; *** Nodes\n"
     "RouteNormal 2:240/5 2:240/5.*\n"
     "; *** Nets\n"
     "SendNormal  2:245/*\n"
     "RouteNormal 2:245/* 2:245/*.*\n"
     "; *** Zones\n"
     "SendCrash   3:*/*\n"
     "SendHold    3:*/*\n"
     "RouteCrash  3:*/* 3:*/*.*\n"
     "; *** Default\n",
     ""},
    {"a pattern link's destinations stand in their own sections",
     "Link 2:244/* c\n"
     "DefaultRoute 2:244/* 2:245/3 3:*/*\n"
     "DefaultRoute 2:240/50\n",
     1, 4,
     "; *** Nodes\n"
     "RouteCrash  2:244/* 2:245/3.*\n"
     "; *** Nets\n"
     "SendCrash   2:244/*\n"
     "RouteCrash  2:244/* 2:244/*.*\n"
     "; *** Zones\n"
     "RouteCrash  2:244/* 3:*/*.*\n"
     "; *** Default\n",
     "; >>>  2:240/50.*\n"},
    {"long route and send lines are continued after their prefix or label",
     "Link 2:240/1 c\n"
     "DefaultRoute 2:240/1 101 102 103 104 105 106 107 108 109 110\n"
     "Link 2:301/* c\nLink 2:302/* c\nLink 2:303/* c\nLink 2:304/* c\n"
     "Link 2:305/* c\nLink 2:306/* c\nLink 2:307/* c\nLink 2:308/* c\n",
     9, 19,
     "; *** Nodes\n"
     "RouteCrash  2:240/1 2:240/1.* 2:240/101.* 2:240/102.* 2:240/103.*\n"
     "RouteCrash  2:240/1 2:240/104.* 2:240/105.* 2:240/106.* 2:240/107.*\n"
     "RouteCrash  2:240/1 2:240/108.* 2:240/109.* 2:240/110.*\n"
     "; *** Nets\n"
     "SendCrash   2:301/* 2:302/* 2:303/* 2:304/* 2:305/* 2:306/* 2:307/*\n"
     "SendCrash   2:308/*\n"
     "RouteCrash  2:301/* 2:301/*.*\n"
     "RouteCrash  2:302/* 2:302/*.*\n"
     "RouteCrash  2:303/* 2:303/*.*\n"
     "RouteCrash  2:304/* 2:304/*.*\n"
     "RouteCrash  2:305/* 2:305/*.*\n"
     "RouteCrash  2:306/* 2:306/*.*\n"
     "RouteCrash  2:307/* 2:307/*.*\n"
     "RouteCrash  2:308/* 2:308/*.*\n"
     "; *** Zones\n"
     "; *** Default\n",
     ""},
};

TEST(UnimailTest, StatementsBySectionAndLink) {
  for (const UnimailCase& c : kUnimailCases) {
    DialectOutcome run = RunDialect(
        std::string("Address 2:240/100\nRouteType unimail\nMinimize no\n") + c.config);
    EXPECT_EQ(run.status, 0) << c.name;
    EXPECT_EQ(run.console, DoneConsole(c.links, c.items)) << c.name;
    EXPECT_EQ(run.destination,
              Destination(';', SectionHeader(';', "Unimail", "2:240/100") + ";\n; *** Route\n;\n" +
                                   c.body + UnroutedBlock(';', c.unrouted)))
        << c.name;
  }
}

}  // namespace
}  // namespace weave
