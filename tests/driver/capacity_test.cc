// The fixed capacities end to end: 50 own addresses, 1000 links and 5000
// route items fill exactly; one more stops the run with its message and
// leaves the destination alone.
#include <string>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace weave {
namespace {

using test::Banner;
using test::RunProgramIn;
using test::TempDir;

const std::string kDest = "head\nBEGIN\nold\nEND\ntail\n";
const std::string kHeader =
    "RouteType squish\nMinimize no\nRouteBegin \"BEGIN\"\nRouteEnd \"END\"\nWriteTo dest\n";

// `count` targets 3:net/node, numbered from `first`, `perLine` to a line,
// each line starting with `prefix`.
std::string Targets(const std::string& prefix, int first, int count, int perLine) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    if (i % perLine == 0) text += (i == 0 ? "" : "\n") + prefix;
    int n = first + i;
    text += " 3:" + std::to_string(n / 1000 + 1) + "/" + std::to_string(n % 1000);
  }
  return text + "\n";
}

struct Capacity {
  int addresses;
  int links;
  std::string more;  // lines after the Address and Link lines
  std::string routes, trust, nodelist;
};

std::string Configuration(const Capacity& c) {
  std::string config = kHeader + "Address 2:450/10\n";
  for (int i = 1; i < c.addresses; ++i) config += "Address 2:460/" + std::to_string(i) + "\n";
  for (int i = 1; i <= c.links; ++i) config += "Link 2:451/" + std::to_string(i) + "\n";
  return config + c.more;
}

test::ProgramResult RunWith(const TempDir& dir, const Capacity& c) {
  dir.Write("weavegen.cfg", Configuration(c));
  dir.Write("dest", kDest);
  dir.Write("routes", c.routes);
  dir.Write("trust", c.trust);
  dir.Write("nodelist", c.nodelist);
  return RunProgramIn(dir.path(), {});
}

// 1000 links bring 1000 items; these 4000 fill the route table.
const std::string kFillingRoutes = Targets("2:451/1", 0, 4000, 100);

TEST(CapacityTest, EveryTableFillsToItsCapacity) {
  TempDir dir;
  Capacity c{50, 1000, "RouteFile routes\n", kFillingRoutes, "", ""};
  test::ProgramResult result = RunWith(dir, c);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.console, Banner() +
                                "\nScanning config file...\nScanning route file routes..."
                                "\nAdjusting routing...\nWriting routing..."
                                "\nDone! Total of 1000 links and 5000 items.");
  std::string dest = test::HostLineEnds(dir.Read("dest"));
  EXPECT_EQ(dest.substr(0, 11), "head\nBEGIN\n");
  EXPECT_EQ(dest.substr(dest.size() - 9), "END\ntail\n");
  EXPECT_NE(dest.find("\nRoute Normal            2:451/1  3:1/0 1 2 3 4"), std::string::npos);
}

std::string Nodelist(int nodes) {
  std::string text = "Host,450,Host\n";
  for (int i = 1; i <= nodes; ++i) {
    // Appended piece by piece: GCC 12 warns falsely on "," + std::string.
    text += ',';
    text += std::to_string(i);
    text += ",Node\n";
  }
  return text;
}

// Trust lines routing each target via the link 2:451/1.
std::string TrustLines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += "3:" + std::to_string(i / 1000 + 1) + "/" + std::to_string(i % 1000) + " 2:451/1\n";
  }
  return text;
}

std::string Spinner(int turns) {
  std::string text;
  for (int i = 0; i < turns; ++i) text += std::string(1, "-\\|/"[i % 4]) + "\b";
  return text;
}

TEST(CapacityTest, OneMoreStopsTheRunWithItsMessage) {
  // Lines 1 to 5 are the header, then the Address lines, then the Link
  // lines, then the lines of `more`.
  struct Case {
    const char* name;
    Capacity capacity;
    std::string console;  // after "Scanning config file..."
  } const kCases[] = {
      {"a 51st address", {51, 0, "", "", "", ""}, "\nweavegen.cfg 56: Too many addresses."},
      {"a 1001st link", {1, 1001, "", "", "", ""}, "\nweavegen.cfg 1007: Too many links."},
      {"a route file with one item too many",
       {1, 1000, "RouteFile routes\n", Targets("2:451/1", 0, 4001, 100), "", ""},
       "\nScanning route file routes...\nweavegen.cfg 1007: Too many route items."},
      {"a trust file with one item too many",
       {1, 1000, "TrustFile trust\n", "", TrustLines(4001), ""},
       "\nScanning route file trust...\nweavegen.cfg 1007: Too many route items."},
      // The host is one item more; the node 2:450/10 is our own and adds none.
      {"a nodelist with one node too many",
       {1, 1000, "Nodeweave nodelist n 2 450\n", "", "", Nodelist(4001)},
       "\nScanning nodelist nodelist for 2:450 nodeweave..." + Spinner(4002 / 21) +
           "\nweavegen.cfg 1007: Too many route items."},
      {"a default route after a full route file",
       {1, 1000, "DefaultRoute 2:451/1 4:1/1\nRouteFile routes\n", kFillingRoutes, "", ""},
       "\nScanning route file routes...\nweavegen.cfg 1007: Too many route items."},
      {"an address routed via us with 1000 links",
       {1, 1000, "DefaultRoute 2:450/10 5:1/1 5:1/2\n", "", "", ""},
       "\nAdjusting routing...\nToo many links."},
  };
  for (const Case& c : kCases) {
    TempDir dir;
    test::ProgramResult result = RunWith(dir, c.capacity);
    EXPECT_EQ(result.status, 1) << c.name;
    EXPECT_EQ(result.console, Banner() + "\nScanning config file..." + c.console) << c.name;
    EXPECT_EQ(dir.Read("dest"), kDest) << c.name;
  }
}

}  // namespace
}  // namespace weave
