// End-to-end runs of one dialect: a configuration and a destination file in a
// fresh directory, the real program run on them, the whole destination and
// the whole console handed back.
#ifndef WEAVE_TESTS_OUTPUT_DIALECTS_DIALECT_RUN_H_
#define WEAVE_TESTS_OUTPUT_DIALECTS_DIALECT_RUN_H_

#include <string>

#include "support/test_support.h"

namespace weave::test {

// The destination before the run: a head, the old section between the
// markers, a tail. `c` is the dialect's comment character.
inline std::string DestinationHead(char c) {
  return std::string(1, c) + " mail processor settings\nNetMail 1\n" + c +
         " BEGIN routing\n";
}
inline std::string DestinationTail(char c) {
  return std::string(1, c) + " END routing\nEchoArea 2\n";
}

struct DialectOutcome {
  int status = -1;
  std::string console;
  std::string destination;  // with the header's time masked
};

// Runs weave32 on `config` followed by the marker and WriteTo lines.
inline DialectOutcome RunDialect(const std::string& config, char c = ';') {
  TempDir dir;
  dir.Write("weavegen.cfg", config + "RouteBegin \"" + c + " BEGIN\"\nRouteEnd \"" + c +
                                " END routing\"\nWriteTo routes.cfg\n");
  dir.Write("routes.cfg", DestinationHead(c) + c + " old line\n" + DestinationTail(c));
  ProgramResult result = RunProgramIn(dir.path(), {});
  return {result.status, result.console, MaskTime(dir.Read("routes.cfg"))};
}

// The console of a run that succeeds, with what resolution prints.
inline std::string DoneConsole(int links, int items, const std::string& resolution = "") {
  return Banner() + "\nScanning config file...\nAdjusting routing..." + resolution +
         "\nWriting routing...\nDone! Total of " + std::to_string(links) + " links and " +
         std::to_string(items) + " items.";
}

// The three header lines of a section for main address `main`.
inline std::string SectionHeader(char c, const std::string& dialect, const std::string& main) {
  return std::string(1, c) + " " + dialect + " routing for " + main +
         ". Created by Nodeweave generator 1.28b\n" + c + "                     <time>\n" + c +
         "\n";
}

// The unrouted block with the given entry lines (each ending in "\n").
inline std::string UnroutedBlock(char c, const std::string& lines = "") {
  return std::string(1, c) + "\n" + c + " !!! Unrouted !!!\n" + c + " ----------------\n" + lines;
}

// The whole destination after a run whose section is `section`.
inline std::string Destination(char c, const std::string& section) {
  return DestinationHead(c) + section + DestinationTail(c);
}

}  // namespace weave::test

#endif  // WEAVE_TESTS_OUTPUT_DIALECTS_DIALECT_RUN_H_
