#include "sources/route_rules.h"

#include <string>
#include <string_view>

#include "model/route_table.h"
#include "run/config_line.h"
#include "run/line_reader.h"
#include "run/messages.h"
#include "run/run_state.h"
#include "run/text.h"

namespace weave {

namespace {

constexpr std::size_t kRulePieceLength = 999;
constexpr std::size_t kRuleBufferSize = 1 << 14;

bool EndsRule(char c) { return c == ';' || c == '\n' || c == '\0'; }

bool ReadRuleFile(RunState& run, const char* argument,
                  void (*handleLine)(RunState&, const char*)) {
  std::string path = CopyFirstWord(argument);
  std::unique_ptr<InputFile> file = run.files->OpenRead(path);
  if (!file) return ConfigError(run, kMsgCannotOpenFile);
  run.console.Write(FillIn("\nScanning route file %s...", path));
  LineReader reader(*file, kRuleBufferSize);
  std::string copy;
  for (;;) {
    std::string_view piece;
    ReadStatus status = reader.Next(kRulePieceLength, piece);
    if (status == ReadStatus::kEnd) return true;
    // A file that cannot be read to its end is as bad as one that cannot
    // be opened: half a rule set must not be taken for the whole.
    if (status == ReadStatus::kError) return ConfigError(run, kMsgCannotOpenFile);
    // A line handler reads no further than a newline or a NUL byte, so a
    // piece that ends in its newline is read where it lies; any other is
    // copied to end it as a C string.
    if (piece.back() == '\n') {
      handleLine(run, piece.data());
    } else {
      copy.assign(piece);
      handleLine(run, copy.c_str());
    }
  }
}

}  // namespace

// The lines of a rule file name thousands of addresses: each line reads
// them against an address of its own, held where the table's changes
// cannot make it be loaded again, and leaves it to the run at its end.

void HandleRuleLine(RunState& run, const char* line) {
  const char* p = SkipBlanks(line);
  if (EndsRule(*p)) return;
  const NodeAddress main = run.ownAddresses.Main();
  NodeAddress current = main;
  bool redirect = false;
  if (*p == '>') {
    redirect = true;
    p = SkipBlanks(p + 1);
  }
  NodeAddress relay = ParseAddress(p, current, main);
  if (redirect && run.ownAddresses.IsOwnAddress(relay)) {
    relay = ParseAddress(p, current, main);
    RouteVia(run, AddVia(run, main), relay);
  }
  std::uint16_t relayIndex = AddVia(run, relay);
  for (p = SkipBlanks(p); !EndsRule(*p); p = SkipBlanks(p)) {
    NodeAddress target = ParseAddress(p, current, main);
    RouteVia(run, relayIndex, target);
  }
  run.currentAddress = current;
}

void HandleTrustLine(RunState& run, const char* line) {
  const char* p = SkipBlanks(line);
  if (EndsRule(*p)) return;
  const NodeAddress main = run.ownAddresses.Main();
  NodeAddress current = main;
  NodeAddress destination = ParseAddress(p, current, main);
  for (p = SkipBlanks(p); !EndsRule(*p); p = SkipBlanks(p)) {
    NodeAddress neighbour = ParseAddress(p, current, main);
    if (IsLink(run, neighbour)) RouteVia(run, AddVia(run, neighbour), destination);
  }
  run.currentAddress = current;
}

bool HandleRouteFile(RunState& run, const char* argument) {
  return ReadRuleFile(run, argument, HandleRuleLine);
}

bool HandleTrustFile(RunState& run, const char* argument) {
  return ReadRuleFile(run, argument, HandleTrustLine);
}

bool HandleDefaultRoute(RunState& run, const char* argument) {
  HandleRuleLine(run, argument);
  return true;
}

}  // namespace weave
