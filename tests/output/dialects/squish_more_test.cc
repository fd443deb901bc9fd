// More of the Squish section end to end: a net link's send line, a wrap
// that changes the net, and the NoArc send lines of every flavour.
#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace weave {
namespace {

using test::Banner;
using test::MaskTime;
using test::RunProgramIn;
using test::TempDir;

const char kConfigHead[] =
    "Address 2:240/100\n"
    "RouteType squish\n"
    "Minimize no\n"
    "RouteBegin \"; begin\"\n"
    "RouteEnd \"; end\"\n"
    "WriteTo route.cfg\n";

const char kDestination[] = "head line\n; begin\nold\n; end\ntail line\n";

const char kHeader[] =
    "; Squish routing for 2:240/100. Created by Nodeweave generator 1.28b\n"
    ";                     <time>\n"
    ";\n";

const char kUnrouted[] = ";\n; !!! Unrouted !!!\n; ----------------\n";

struct SquishCase {
  const char* name;
  const char* rules;    // configuration lines after the common head
  const char* section;  // what follows the common header
  int links;
  int items;
};

const SquishCase kCases[] = {
    // A link with nothing routed through it is sent to but has no Route
    // line; Crash with Normal is listed under both and routes as Crash.
    // A net link appears in the send block of the Nets section only. A long
    // Route line wraps at 64 and the continuation repeats the whole prefix,
    // abbreviated against the link again.
    {"EdgeCases",
     "Link 2:240/5 cn\n"
     "Link 2:244/* d\n"
     "Link 2:240/1 c\n"
     "DefaultRoute 2:244/* 2:245/* 3:*/*\n"
     "DefaultRoute 2:240/1 2:250/101 102 103 104 105 106 107 108 109 110 "
     "111 112 113 114 115\n",
     "; *** Direct links\n"
     ";\n"
     "Send Crash   5 1\n"
     "Send Normal  5\n"
     ";\n"
     "; *** Route\n"
     ";\n"
     "; *** Nodes\n"
     "Route Crash             2:240/1  250/101 102 103 104 105 106 107\n"
     "Route Crash             2:240/1  250/108 109 110 111 112 113 114\n"
     "Route Crash             2:240/1  250/115\n"
     "; *** Nets\n"
     "Send Direct  244/All\n"
     "Route Direct            2:244/All  245/All\n"
     "; *** Zones\n"
     "Route Direct            2:244/All  3:All/All\n"
     "; *** Default\n",
     3, 20},
    // A NoArc link of each flavour goes to the NoArc send lines; NoArc alone
    // is a Normal link.
    {"NoArcSendLines",
     "Link 2:240/1 ca\n"
     "Link 2:240/2 da\n"
     "Link 2:240/3 ha\n"
     "Link 2:240/4 n\n"
     "Link 2:240/5 a\n",
     "; *** Direct links\n"
     ";\n"
     "Send Normal  4\n"
     "Send Crash  NoArc  1\n"
     "Send Direct NoArc  2\n"
     "Send Hold   NoArc  3\n"
     "Send Normal NoArc  5\n"
     ";\n"
     "; *** Route\n"
     ";\n"
     "; *** Nodes\n; *** Nets\n; *** Zones\n; *** Default\n",
     5, 5},
};

class SquishMoreTest : public testing::TestWithParam<SquishCase> {};

TEST_P(SquishMoreTest, WritesTheWholeSection) {
  const SquishCase& c = GetParam();
  TempDir dir;
  dir.Write("weavegen.cfg", std::string(kConfigHead) + c.rules);
  dir.Write("route.cfg", kDestination);
  test::ProgramResult result = RunProgramIn(dir.path(), {});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.console,
            Banner() +
                "\nScanning config file...\nAdjusting routing...\nWriting routing..."
                "\nDone! Total of " +
                std::to_string(c.links) + " links and " + std::to_string(c.items) +
                " items.");
  EXPECT_EQ(MaskTime(dir.Read("route.cfg")),
            std::string("head line\n; begin\n") + kHeader + c.section + kUnrouted +
                "; end\ntail line\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, SquishMoreTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<SquishCase>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace weave
