#include "sources/nodelist.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "model/route_table.h"
#include "run/config_line.h"
#include "run/line_reader.h"
#include "run/messages.h"
#include "run/run_state.h"
#include "run/text.h"
#include "sources/line_skip.h"

namespace weave {

namespace {

// A large nodelist is read in half the calls that 32 KiB would take, and
// each system call costs as much as copying kilobytes.
constexpr std::size_t kNodelistBufferSize = 65536;
constexpr std::size_t kNodelistPieceLength = 999;

enum class ScanState { kOutsideZone, kInZone, kInNet, kInHubGroup };

enum class LineKind { kOther, kZone, kHost, kHub, kNode };

struct ClassifiedLine {
  LineKind kind = LineKind::kOther;
  // Where the line's number is read from; the number is read only when
  // the scan needs it, which most lines outside the selected net never do.
  std::size_t offset = 0;
};

// True when `line` begins with the lower-case `prefix`, letter case aside.
bool BeginsWithKeyword(std::string_view line, const char* prefix, std::size_t length) {
  if (line.size() < length) return false;
  for (std::size_t i = 0; i < length; ++i) {
    if (FoldCase(line[i]) != prefix[i]) return false;
  }
  return true;
}

struct Rule {
  const char* prefix;
  std::size_t length;
  LineKind kind;
  std::size_t offset;
};

// Region lines end the selected net like host lines: a region's
// independent nodes are no nodes of the net scanned before it.
constexpr Rule kZone = {"zone", 4, LineKind::kZone, 5};
constexpr Rule kHost = {"host", 4, LineKind::kHost, 5};
constexpr Rule kRegion = {"region", 6, LineKind::kHost, 7};
constexpr Rule kHub = {"hub", 3, LineKind::kHub, 4};
constexpr Rule kPvt = {"pvt", 3, LineKind::kNode, 4};
constexpr Rule kHold = {"hold", 4, LineKind::kNode, 5};
constexpr Rule kDown = {"down", 4, LineKind::kNode, 5};

ClassifiedLine Classify(std::string_view line, bool zoneMode) {
  // No two prefixes begin alike but those that start with "h", so the first
  // letter picks the one or three rules that can match; most lines are
  // node lines with an empty keyword.
  const Rule* rules[3] = {};
  switch (FoldCase(line[0])) {
    case ',': return {LineKind::kNode, 1};
    case 'z':
      if (zoneMode) rules[0] = &kZone;
      break;
    case 'h':
      rules[0] = &kHost;
      rules[1] = &kHub;
      rules[2] = &kHold;
      break;
    case 'r': rules[0] = &kRegion; break;
    case 'p': rules[0] = &kPvt; break;
    case 'd': rules[0] = &kDown; break;
    default: break;
  }
  for (const Rule* rule : rules) {
    if (rule && BeginsWithKeyword(line, rule->prefix, rule->length)) {
      return {rule->kind, rule->offset};
    }
  }
  return {};
}

// Counts `lines` more lines read and moves the spinner once for every
// `spinEvery` + 1 of them, as if they had been counted one by one.
void CountLines(RunState& run, unsigned& counter, unsigned spinEvery, std::size_t lines) {
  static constexpr char kSpinner[] = "-\\|/";
  std::size_t total = counter + lines;
  std::size_t turns = total / (spinEvery + 1);
  counter = static_cast<unsigned>(total % (spinEvery + 1));
  char text[128];
  while (turns > 0) {
    std::size_t length = 0;
    for (; turns > 0 && length < sizeof text; --turns) {
      text[length++] = kSpinner[run.spinnerPosition];
      text[length++] = '\b';
      if (++run.spinnerPosition > 3) run.spinnerPosition = 0;
    }
    run.console.WriteProgress(std::string_view(text, length));
  }
}

// Splits like strtok with " \t": runs of blanks separate, no empty words.
std::vector<std::string> SplitWords(const char* text) {
  std::vector<std::string> words;
  const char* p = text;
  for (;;) {
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '\0') return words;
    const char* start = p;
    while (*p != '\0' && *p != ' ' && *p != '\t') ++p;
    words.emplace_back(start, p);
  }
}

bool FitsShortName(const std::string& name) {
  std::size_t dot = name.find('.');
  if (dot == std::string::npos) return !name.empty() && name.size() <= 8;
  if (name.find('.', dot + 1) != std::string::npos) return false;
  return dot >= 1 && dot <= 8 && name.size() - dot - 1 <= 3;
}

bool Scan(RunState& run, LineReader& reader, bool zoneMode, std::uint16_t zone,
          std::uint16_t net) {
  ScanState state = zoneMode ? ScanState::kOutsideZone : ScanState::kInZone;
  std::uint16_t relay = kNoItem;
  const unsigned spinEvery = zoneMode ? 1000 : 20;
  unsigned counter = 0;
  // The lines that count outside the selected zone, and outside the
  // selected net; every other line is passed over in bulk there.
  const LineStarts outsideZone({kZone.prefix});
  LineStarts inZone = zoneMode ? LineStarts({kHost.prefix, kRegion.prefix, kZone.prefix},
                                          {kHub.prefix, kHold.prefix})
                               : LineStarts({kHost.prefix, kRegion.prefix},
                                          {kHub.prefix, kHold.prefix});
  // Outside the selected net, a host or region line of another number
  // leaves the scan where it is.
  inZone.RequireNumber(kHost.prefix, kHost.offset, net);
  inZone.RequireNumber(kRegion.prefix, kRegion.offset, net);
  std::string_view line;
  for (;;) {
    if (state == ScanState::kOutsideZone || state == ScanState::kInZone) {
      std::size_t lines = 0;
      reader.Skip(PassOverPieces(reader.Held(),
                                 state == ScanState::kInZone ? inZone : outsideZone,
                                 kNodelistPieceLength, lines));
      if (lines > 0) CountLines(run, counter, spinEvery, lines);
    }
    ReadStatus status = reader.Next(kNodelistPieceLength, line);
    if (status == ReadStatus::kEnd) return true;
    if (status == ReadStatus::kError) return ConfigError(run, kMsgCannotOpenFile);
    CountLines(run, counter, spinEvery, 1);
    // Outside the selected zone only zone lines count, and outside the
    // selected net only zone, host and region lines: the rest, most of the
    // nodelist, is passed over on its first letter.
    const char first = FoldCase(line[0]);
    if (state == ScanState::kOutsideZone && first != 'z') continue;
    if (state == ScanState::kInZone && first != 'z' && first != 'h' && first != 'r') continue;
    if (first == ';') continue;
    ClassifiedLine classified = Classify(line, zoneMode);
    if (classified.kind == LineKind::kZone) {
      state = NumberAtColumn(line, classified.offset) == zone ? ScanState::kInZone
                                                               : ScanState::kOutsideZone;
      continue;
    }
    if (state == ScanState::kOutsideZone) continue;
    switch (classified.kind) {
      case LineKind::kHost:
        if (NumberAtColumn(line, classified.offset) == net) {
          relay = AddVia(run, NodeAddress{zone, net, 0});
          state = ScanState::kInNet;
        } else {
          state = ScanState::kInZone;
        }
        break;
      case LineKind::kHub:
        if (state == ScanState::kInZone) break;
        relay = AddVia(run, NodeAddress{zone, net, NumberAtColumn(line, classified.offset)});
        state = ScanState::kInHubGroup;
        break;
      case LineKind::kNode:
        if (state == ScanState::kInZone) break;
        RouteVia(run, relay, NodeAddress{zone, net, NumberAtColumn(line, classified.offset)});
        break;
      default:
        break;
    }
  }
}

}  // namespace

std::string ChooseNewestNodelist(RunState& run, const std::string& pattern) {
  std::string directory = DirectoryPart(pattern);
  std::vector<std::string> names;
  if (!run.files->ListMatching(directory, pattern.substr(directory.size()), names)) {
    return std::string();
  }
  int best = -1;
  const std::string* chosen = nullptr;
  for (const std::string& name : names) {
    if (run.deliverable.shortNamesOnly && !FitsShortName(name)) continue;
    std::size_t dot = name.rfind('.');
    int number = dot == std::string::npos
                     ? 0
                     : static_cast<std::int16_t>(
                           ReadNumberLikeAtoi(name.c_str() + dot + 1));
    if (number > best) {
      best = number;
      chosen = &name;
    }
  }
  return chosen ? directory + *chosen : std::string();
}

bool HandleNodeweave(RunState& run, const char* argument) {
  std::vector<std::string> words = SplitWords(argument);
  if (words.empty()) return ConfigError(run, kMsgCannotOpenFile);
  std::string path = words[0];
  if (path.find_first_of("?*") != std::string::npos) {
    path = ChooseNewestNodelist(run, path);
    if (path.empty()) return ConfigError(run, kMsgCannotOpenFile);
  }
  std::unique_ptr<InputFile> file = run.files->OpenRead(path);
  if (!file) return ConfigError(run, kMsgCannotOpenFile);
  char mode = words.size() >= 2 && words[1].size() == 1 ? FoldCase(words[1][0]) : '\0';
  if (mode != 'n' && mode != 'r' && mode != 'z') return ConfigError(run, kMsgBadNodeweave);
  if (words.size() < 4) return ConfigError(run, kMsgBadNodeweave);
  bool zoneMode = mode == 'z';
  auto zone = static_cast<std::uint16_t>(ReadNumberLikeAtoi(words[2].c_str()));
  auto net = static_cast<std::uint16_t>(ReadNumberLikeAtoi(words[3].c_str()));
  run.console.Print("\nScanning nodelist %s for %u:%u nodeweave...", path.c_str(),
                    static_cast<unsigned>(zone), static_cast<unsigned>(net));
  LineReader reader(*file, kNodelistBufferSize);
  return Scan(run, reader, zoneMode, zone, net);
}

}  // namespace weave
