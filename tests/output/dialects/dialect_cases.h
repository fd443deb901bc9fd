// The configurations every dialect's writer is tried on, and the check that
// runs the real program on one of them and compares the whole destination
// file and the whole console with what they must be.
#ifndef WEAVE_TESTS_OUTPUT_DIALECTS_DIALECT_CASES_H_
#define WEAVE_TESTS_OUTPUT_DIALECTS_DIALECT_CASES_H_

#include <string>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace weave::test {

// Link and DefaultRoute lines for the node 2:240/100 (or `address`), with
// the totals the run reports and what resolution prints before them.
struct DialectInput {
  const char* name;
  const char* rules;
  int links;
  int items;
  const char* address = "2:240/100";
  const char* resolution = "";
};

// Crash with files, Direct, and Hold unpacked: nodes, a net and the rest of
// the world via the first, a net and a zone via the second, one node via
// the third.
inline const DialectInput kWorkedExample = {
    "worked example",
    "Link 2:240/1 cf\n"
    "Link 2:240/2 d\n"
    "Link 2:243/68 ha\n"
    "DefaultRoute 2:240/1 11 12 13 241/* World\n"
    "DefaultRoute 2:240/2 242/* 3:*/*\n"
    "DefaultRoute 2:243/68 2:243/1\n",
    3, 11};

inline const DialectInput kIdleLinks = {
    "a node link and a net link with nothing routed through them",
    "Link 2:240/5 h\n"
    "Link 2:244/* c\n",
    2, 2};

inline const DialectInput kPatternLink = {
    "a net link with a net routed through it",
    "Link 2:244/* c\n"
    "DefaultRoute 2:244/* 2:245/*\n",
    1, 2};

inline const DialectInput kNormalLink = {
    "a Normal link with a net routed through it",
    "Link 2:240/6\n"
    "DefaultRoute 2:240/6 2:246/*\n",
    1, 2};

inline const DialectInput kTwoFlavours = {
    "a link with Crash, Direct and NoArc",
    "Link 2:240/3 cda\n"
    "DefaultRoute 2:240/3 30\n",
    1, 2};

inline const DialectInput kLongLine = {
    "fifteen nodes via a Direct link with files",
    "Link 2:240/1 df\n"
    "DefaultRoute 2:240/1 101 102 103 104 105 106 107 108 109 110 111 112 113 "
    "114 115\n",
    1, 16};

inline const DialectInput kUnrouted = {
    "nine relays without a route after a link's lines",
    "Link 2:240/1 c\n"
    "DefaultRoute 2:240/1 7\n"
    "DefaultRoute 2:250/1\nDefaultRoute 2:250/2\nDefaultRoute 2:250/3\n"
    "DefaultRoute 2:250/4\nDefaultRoute 2:250/5\nDefaultRoute 2:250/6\n"
    "DefaultRoute 2:250/7\nDefaultRoute 2:250/8\nDefaultRoute 2:250/9\n",
    1, 11};

inline const DialectInput kNoLinks = {"no links", "", 0, 0};

// The section a dialect must write for one input: what stands between the
// header and the unrouted block, the lines of the unrouted list, and what
// the writer prints on the console after "Writing routing...".
struct DialectCase {
  const DialectInput& input;
  std::string body;
  std::string unrouted;
  std::string messages = {};
};

struct DialectSyntax {
  const char* routeType;  // the RouteType word
  const char* name;       // as the header names it
  char comment;
};

inline const char kDestHead[] = "; tosser configuration\nInbound /fido/in\n; begin weave\n";
inline const char kDestTail[] = "Outbound /fido/out\n";

// The whole destination file after the run, the time text masked.
inline std::string ExpectedDest(const DialectSyntax& syntax, const DialectCase& c) {
  const std::string comment(1, syntax.comment);
  return kDestHead + comment + " " + syntax.name + " routing for " + c.input.address +
         ". Created by Nodeweave generator 1.28b\n" + comment +
         "                     <time>\n" + comment + "\n" + c.body + comment + "\n" +
         comment + " !!! Unrouted !!!\n" + comment + " ----------------\n" +
         c.unrouted + "; end weave\n" + kDestTail;
}

// Runs weave32 on the case's configuration with the dialect's RouteType.
inline void ExpectSection(const DialectSyntax& syntax, const DialectCase& c) {
  SCOPED_TRACE(std::string(syntax.routeType) + ": " + c.input.name);
  TempDir dir;
  dir.Write("weavegen.cfg", std::string("Address ") + c.input.address + "\nRouteType " +
                                syntax.routeType +
                                "\nMinimize no\nRouteBegin \"; begin weave\"\n"
                                "RouteEnd \"; end weave\"\nWriteTo dest\n" +
                                c.input.rules);
  dir.Write("dest", std::string(kDestHead) + "Route old lines\n; end weave (old)\n" + kDestTail);
  ProgramResult result = RunProgramIn(dir.path(), {});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.console,
            Banner() + "\nScanning config file...\nAdjusting routing..." + c.input.resolution +
                "\nWriting routing..." + c.messages +
                "\nDone! Total of " + std::to_string(c.input.links) + " links and " +
                std::to_string(c.input.items) + " items.");
  EXPECT_EQ(MaskTime(dir.Read("dest")), ExpectedDest(syntax, c));
}

}  // namespace weave::test

#endif  // WEAVE_TESTS_OUTPUT_DIALECTS_DIALECT_CASES_H_
