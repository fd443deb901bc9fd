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
// Rule files are a few pages each: most are read in one call.
constexpr std::size_t kRuleBufferSize = 1 << 15;

bool EndsRule(char c) { return c == ';' || c == '\n' || c == '\0'; }

bool ReadRuleFile(RunState& run, const char* argument, RouteOrigin::Kind kind,
                  void (*handleLine)(RunState&, const char*)) {
  std::string path = CopyFirstWord(argument);
  std::unique_ptr<InputFile> file = run.files->OpenRead(path);
  if (!file) return ConfigError(run, kMsgCannotOpenFile);
  run.console.Write(FillIn("\nScanning route file %s...", path));
  LineReader reader(*file, kRuleBufferSize);
  std::string copy;
  RouteOrigin& origin = run.provenance.current;
  origin = RouteOrigin{kind, run.provenance.FileIndex(path), 0, 0};
  for (;;) {
    std::string_view piece;
    ReadStatus status = reader.Next(kRulePieceLength, piece);
    ++origin.line;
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

void HandleRuleLine(RunState& run, const char* line) {
  const char* p = SkipBlanks(line);
  if (EndsRule(*p)) return;
  run.currentAddress = run.ownAddresses.Main();
  bool redirect = false;
  if (*p == '>') {
    redirect = true;
    p = SkipBlanks(p + 1);
  }
  NodeAddress relay = ParseAddress(run, p);
  if (redirect && run.ownAddresses.IsOwnAddress(relay)) {
    relay = ParseAddress(run, p);
    RouteVia(run, AddVia(run, run.ownAddresses.Main()), relay);
  }
  std::uint16_t relayIndex = AddVia(run, relay);
  for (p = SkipBlanks(p); !EndsRule(*p); p = SkipBlanks(p)) {
    NodeAddress target = ParseAddress(run, p);
    RouteVia(run, relayIndex, target);
  }
}

void HandleTrustLine(RunState& run, const char* line) {
  const char* p = SkipBlanks(line);
  if (EndsRule(*p)) return;
  run.currentAddress = run.ownAddresses.Main();
  NodeAddress destination = ParseAddress(run, p);
  for (p = SkipBlanks(p); !EndsRule(*p); p = SkipBlanks(p)) {
    NodeAddress neighbour = ParseAddress(run, p);
    if (IsLink(run, neighbour)) RouteVia(run, AddVia(run, neighbour), destination);
  }
}

bool HandleRouteFile(RunState& run, const char* argument) {
  return ReadRuleFile(run, argument, RouteOrigin::kRouteFile, HandleRuleLine);
}

bool HandleTrustFile(RunState& run, const char* argument) {
  return ReadRuleFile(run, argument, RouteOrigin::kTrustFile, HandleTrustLine);
}

bool HandleDefaultRoute(RunState& run, const char* argument) {
  run.provenance.current = RouteOrigin{RouteOrigin::kDefaultRoute, 0, run.configLineNumber, 0};
  HandleRuleLine(run, argument);
  return true;
}

}  // namespace weave
