// The configuration reader: passes, line counting, keywords, the settings of
// pass 1 and the error lines.
#include "driver/config_reader.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace weave {
namespace {

using test::Banner;
using test::RunProgramIn;
using test::TempDir;

// Checks the configuration reader from two sides. Failing configurations go through RunOn to the
// whole program, whose console and exit status are compared with a table. Settings of pass 1 go
// through ReadPassOne, which calls ReadConfiguration in this process and looks at the fields it
// leaves in the run. Both paths write the configuration into a fresh directory first, so one case
// cannot see the files of another.
const char kScanning[] = "\nScanning config file...";

// Runs weave32 on `config` as weavegen.cfg in a fresh directory and returns
// the console after the banner.
test::ProgramResult RunOn(const std::string& config, TempDir& dir) {
  // The caller owns the directory, so it can add files such as dest beforehand and inspect what
  // the run left behind.
  dir.Write("weavegen.cfg", config);
  test::ProgramResult result = RunProgramIn(dir.path(), {});
  // A wrong banner is reported here but does not stop the test; the same length is cut off either
  // way.
  EXPECT_EQ(result.console.substr(0, Banner().size()), Banner());
  result.console.erase(0, Banner().size());
  return result;
}

// The exit status has no field because the loop over the table expects 1 throughout.
struct ConsoleCase {
  const char* name;
  // A std::string, since one case holds a zero byte that would end a C string early.
  std::string config;
  std::string console;  // after the banner
};

const std::string kGoodPassOne =
    "Address 2:450/10\nRouteType squish\nMinimize yes\n";

const ConsoleCase kConsoleCases[] = {
    {"empty file", "", "\nMissing or illegal main address."},
    {"main address without net", "Address 2:0/10\nRouteType squish\n",
     "\nMissing or illegal main address."},
    {"keyword joined to its value",
     "Address 2:450/10\nRouteType=squish\n", "\nMissing \"RouteType\" keyword."},
    {"unknown route type on line 7",
     "; a comment\n\nAddress 2:450/10\n  ; indented comment\n\t\nMinimize on\n"
     "RouteType fidomail\n",
     "\nweavegen.cfg 7: \nUnsupported route type."},
    {"unterminated quote on line 9",
     "Address 2:450/10\nRouteType squish\nMinimize on\n\n\n\n\n\n"
     "RouteBegin \"; BEGIN\n",
     "\nweavegen.cfg 9: Illegal quoted string."},
    {"two errors in pass 1, in file order, no check after them",
     "RouteType fidomail\nMinimize maybe\n",
     "\nweavegen.cfg 1: \nUnsupported route type."
     "\nweavegen.cfg 2: \nIllegal value of \"Minimized\"."},
    {"missing Minimize is accepted as yes",
     "Address 2:450/10\nRouteType squish\n",
     "\nMissing \"Minimize\" keyword. YES Accepted."
     "\nMissing \"WriteTo\" keyword."},
    {"no WriteTo", kGoodPassOne, "\nMissing \"WriteTo\" keyword."},
    {"line numbers start again in every pass",
     kGoodPassOne + "WriteTo dest\nRouteFile missing.rf\n",
     "\nweavegen.cfg 5: Cannot open file."},
    {"a piece of 998 characters and its newline count as two lines",
     ";" + std::string(997, 'x') + "\nRouteType fidomail\n",
     "\nweavegen.cfg 3: \nUnsupported route type."},
    {"a quoted string is not closed by a quote in the next piece of its line",
     kGoodPassOne + "RouteBegin \"; BEGIN" + std::string(979, 'x') + "\"\n",
     "\nweavegen.cfg 4: Illegal quoted string."},
    {"nor by one on the next line",
     kGoodPassOne + "RouteBegin \"; BEGIN\nRouteEnd \"; END\"\n",
     "\nweavegen.cfg 4: Illegal quoted string."},
    {"garbage and binary bytes",
     std::string("\x01\x02\xff\xfe garbage\0Address 2:450/10\n\x80\x90\n", 34) +
         std::string(3000, '\xee'),
     "\nMissing or illegal main address."},
    {"too many addresses",
     [] {
       std::string config;
       for (int i = 1; i <= 51; ++i) config += "Address 2:450/" + std::to_string(i) + "\n";
       return config + "RouteType bad\n";
     }(),
     "\nweavegen.cfg 51: Too many addresses."
     "\nweavegen.cfg 52: \nUnsupported route type."},
    {"two WriteTo lines",
     kGoodPassOne + "WriteTo dest\nWriteTo other\n",
     "\nweavegen.cfg 5: Duplicate \"WriteTo\" keyword."},
};

TEST(ReadConfigurationTest, ConsoleAndStatusOfFailingConfigurations) {
  for (const ConsoleCase& c : kConsoleCases) {
    TempDir dir;
    // Cases whose WriteTo names dest need it to exist to get as far as the line under test.
    dir.Write("dest", "BEGIN\nEND\n");
    test::ProgramResult result = RunOn(c.config, dir);
    EXPECT_EQ(result.status, 1) << c.name;
    // The whole console is compared, so an additional message fails the case too.
    EXPECT_EQ(result.console, kScanning + c.console) << c.name;
  }
}

TEST(ReadConfigurationTest, AFailureAfterWriteToLeavesTheDestinationAlone) {
  TempDir dir;
  const std::string dest = "head\nBEGIN\nold\nEND\ntail\n";
  dir.Write("dest", dest);
  test::ProgramResult result = RunOn(kGoodPassOne +
                                         "RouteBegin \"BEGIN\"\nRouteEnd \"END\"\n"
                                         "WriteTo dest\nTrustFile none\n",
                                     dir);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.console, std::string(kScanning) + "\nweavegen.cfg 7: Cannot open file.");
  EXPECT_EQ(dir.Read("dest"), dest);
  // The output file keeps the copied head; the next run overwrites it.
  EXPECT_EQ(dir.Read("NW$WEAVE.$$$"), "head\nBEGIN\n");
}

// Pass-1 settings as a configuration leaves them (the run then stops for
// want of a WriteTo line, which does not matter here).
struct PassOne {
  // 1 for squish, 2 for itrack and 3 for tmail with or without the named form.
  std::uint16_t routeKind;
  // 1 after tmailn, back to 0 when a later line says plain tmail.
  std::uint16_t tmailNamedForm;
  // 2 while no Minimize line has been read, otherwise 0 for no and 1 for yes.
  std::uint16_t minimizeSetting;
  std::string beginMarker;
  std::string endMarker;
};

PassOne ReadPassOne(const std::string& settings) {
  TempDir dir;
  // The settings follow a valid main address, so a case needs to hold only the lines it is about.
  dir.Write("c.cfg", "Address 2:450/10\n" + settings);
  test::TestRun run;
  run->configPath = dir.File("c.cfg");
  ReadConfiguration(*run);
  // The values are copied out in the order of the members of PassOne, before the run goes away.
  return {run->routeKind, run->tmailNamedForm, run->minimizeSetting,
          run->beginMarker, run->endMarker};
}

// A later valid line replaces an earlier one, as OFF then Yes gives 1, while an invalid one leaves
// the value alone: itrack then bad stays 2, and a RouteBegin without a quote keeps "a". Values
// match by their beginning, so squishy counts as squish, but keywords must match in full. A
// semicolon inside quotes belongs to the marker, and a last line without a newline is still read.
TEST(ReadConfigurationTest, PassOneSettings) {
  struct Case {
    const char* settings;
    PassOne expected;
  } const kCases[] = {
      {"routetype SQUISH\n", {1, 0, 2, "", ""}},
      {"ROUTETYPE Squish ; the tosser\n", {1, 0, 2, "", ""}},
      {"RouteType squishy\n", {1, 0, 2, "", ""}},
      {"RouteType itrack\nRouteType bad\n", {2, 0, 2, "", ""}},
      {"RouteType tmailnew\n", {3, 1, 2, "", ""}},
      {"RouteType tmailn\nRouteType tmail\n", {3, 0, 2, "", ""}},
      {"RouteType squish\nMinimize nope\n", {1, 0, 0, "", ""}},
      {"RouteType squish\nMinimize only\n", {1, 0, 1, "", ""}},
      {"RouteType squish\nMinimize OFF\nMinimize Yes\n", {1, 0, 1, "", ""}},
      {"RouteType squish\r\nRouteBegin \"; >>> begin\" tail\r\nRouteEnd \"\"\r\n",
       {1, 0, 2, "; >>> begin", ""}},
      {"RouteType squish\nRouteBegin \"a\"\nRouteBegin no quote\nRouteEnd \"e;\"",
       {1, 0, 2, "a", "e;"}},
      // Words as long as a keyword, one letter longer or shorter, are none.
      {"RouteTypo itrack\nRouteTypes tmail\nRouteTyp bip\nrouteTYPE\tsquish\n",
       {1, 0, 2, "", ""}},
  };
  for (const Case& c : kCases) {
    PassOne got = ReadPassOne(c.settings);
    // Comparing field by field lets a failure show which setting differs.
    EXPECT_EQ(got.routeKind, c.expected.routeKind) << c.settings;
    EXPECT_EQ(got.tmailNamedForm, c.expected.tmailNamedForm) << c.settings;
    EXPECT_EQ(got.minimizeSetting, c.expected.minimizeSetting) << c.settings;
    EXPECT_EQ(got.beginMarker, c.expected.beginMarker) << c.settings;
    EXPECT_EQ(got.endMarker, c.expected.endMarker) << c.settings;
  }
}

}  // namespace
}  // namespace weave
