#include "sources/nodelist.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/route_table.h"
#include "run/config_line.h"
#include "run/line_reader.h"
#include "run/messages.h"
#include "run/run_state.h"
#include "run/text.h"
#include "sources/nodelist_index.h"

namespace weave {

namespace {

// A large nodelist is read in half the calls that 32 KiB would take, and
// each system call costs as much as copying kilobytes.
constexpr std::size_t kNodelistBufferSize = 65536;

// Splits like strtok with " \t": runs of blanks separate, no empty words.
std::vector<std::string> SplitWords(std::string_view text) {
  std::vector<std::string> words;
  std::size_t p = 0;
  for (;;) {
    while (p < text.size() && (text[p] == ' ' || text[p] == '\t')) ++p;
    if (p == text.size()) return words;
    const std::size_t start = p;
    while (p < text.size() && text[p] != ' ' && text[p] != '\t') ++p;
    words.emplace_back(text.substr(start, p - start));
  }
}

// The nets whose lines an index read for this line must keep: its own, and
// those of the later Nodeweave lines, which may choose the same file.
NetChoice NetsWanted(const RunState& run, std::uint16_t net) {
  if (!run.laterArguments) return NetChoice::Every();
  std::vector<std::uint16_t> nets{net};
  for (std::string_view later : *run.laterArguments) {
    std::vector<std::string> words = SplitWords(later);
    if (words.size() >= 4) {
      nets.push_back(static_cast<std::uint16_t>(ReadNumberLikeAtoi(words[3].c_str())));
    }
  }
  return NetChoice(nets);
}

bool FitsShortName(const std::string& name) {
  std::size_t dot = name.find('.');
  if (dot == std::string::npos) return !name.empty() && name.size() <= 8;
  if (name.find('.', dot + 1) != std::string::npos) return false;
  return dot >= 1 && dot <= 8 && name.size() - dot - 1 <= 3;
}

// The spinner of one scan: it moves once for every 1001 pieces of the file
// in zone mode and every 21 in segment mode, and its marks come out as if
// the pieces were counted one by one.
class Spinner {
 public:
  Spinner(RunState& run, bool zoneMode)
      : run_(run), turnEvery_(zoneMode ? 1001 : 21), nextTurn_(turnEvery_) {}

  // Counts the pieces up to `pieces`, the count of those before and at the
  // line about to be handled, or of the whole file. (Asked for every line
  // of the net: most move nothing, and a division is dear.)
  void CountTo(std::uint64_t pieces) {
    if (pieces < nextTurn_) return;
    const std::uint64_t turned = pieces / turnEvery_;
    std::uint64_t turns = turned - (nextTurn_ / turnEvery_ - 1);
    nextTurn_ = (turned + 1) * turnEvery_;
    // The marks repeat every four: each run of them is a part of this text.
    static constexpr std::size_t kRunMarks = 256;
    static constexpr auto kMarkText = [] {
      std::array<char, 2 * (kRunMarks + 3)> text{};
      for (std::size_t i = 0; i < text.size(); i += 2) {
        text[i] = "-\\|/"[i / 2 % 4];
        text[i + 1] = '\b';
      }
      return text;
    }();
    while (turns > 0) {
      const std::size_t marks = turns < kRunMarks ? static_cast<std::size_t>(turns) : kRunMarks;
      run_.console.WriteProgress(
          std::string_view(kMarkText.data() + 2 * run_.spinnerPosition, 2 * marks));
      run_.spinnerPosition = static_cast<std::uint16_t>((run_.spinnerPosition + marks) % 4);
      turns -= marks;
    }
  }

 private:
  RunState& run_;
  const std::uint64_t turnEvery_;
  // The least count at which the spinner moves again.
  std::uint64_t nextTurn_;
};

// The scan of one net, line by line as the file lists them, but only the
// lines that can act on it are visited: its zone, host and region lines
// (zone lines in zone mode only) and the hub and node lines of the net.
void Scan(RunState& run, const NodelistIndex& index, bool zoneMode, std::uint16_t zone,
          std::uint16_t net) {
  // A segment is all of the given zone.
  bool inZone = !zoneMode;
  Spinner spinner(run, zoneMode);
  const std::vector<NodelistIndex::Mark>& marks = index.marks;
  for (std::size_t m = 0; m < marks.size(); ++m) {
    const NodelistIndex::Mark& mark = marks[m];
    if (mark.zone) {
      if (zoneMode) inZone = mark.number == zone;
      continue;
    }
    // Another net's host or region line ends the net, if any, and leaves
    // the scan in the zone.
    if (!inZone || mark.number != net) continue;
    std::uint16_t relay = AddVia(run, NodeAddress{zone, net, 0});
    // Each node's route is recorded with its line and its relay's.
    RouteOrigin& origin = run.provenance.current;
    origin = RouteOrigin{RouteOrigin::kNodelist, run.provenance.FileIndex(index.path), 0,
                         static_cast<std::uint32_t>(mark.piece + 1)};
    // The net's lines, up to the next line that ends it; in segment mode a
    // zone line is an ignored line of the net.
    std::size_t next = m + 1;
    while (next < marks.size() && marks[next].zone && !zoneMode) ++next;
    const std::size_t endEntry = next < marks.size() ? marks[next].firstEntry
                                                     : index.entries.size();
    std::uint64_t piece = mark.piece;
    std::size_t zoneMark = m + 1;
    for (std::size_t e = mark.firstEntry; e < endEntry; ++e) {
      // Entries count from the record before them, a skipped zone line too.
      while (zoneMark < next && marks[zoneMark].firstEntry <= e) {
        piece = marks[zoneMark++].piece;
      }
      const NodelistIndex::Entry entry = index.entries[e];
      piece += entry.pieces();
      if (entry.kind() == NodelistIndex::kGap) continue;
      // Its spinner marks come before whatever the line prints.
      spinner.CountTo(piece + 1);
      const NodeAddress address{zone, net, entry.number()};
      const auto line = static_cast<std::uint32_t>(piece + 1);
      if (entry.kind() == NodelistIndex::kHub) {
        relay = AddVia(run, address);
        origin.relayLine = line;
      } else {
        origin.line = line;
        RouteVia(run, relay, address);
      }
    }
    m = next - 1;
  }
  spinner.CountTo(index.pieces);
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
  // The file read last is kept as its scans need it; one chosen again is
  // only asked whether it could be opened.
  std::shared_ptr<const NodelistIndex> index = run.heldNodelist;
  std::unique_ptr<InputFile> file;
  if (index && index->path == path) {
    if (!run.files->Readable(path)) return ConfigError(run, kMsgCannotOpenFile);
  } else {
    index.reset();
    file = run.files->OpenRead(path);
    if (!file) return ConfigError(run, kMsgCannotOpenFile);
  }
  char mode = words.size() >= 2 && words[1].size() == 1 ? FoldCase(words[1][0]) : '\0';
  if (mode != 'n' && mode != 'r' && mode != 'z') return ConfigError(run, kMsgBadNodeweave);
  if (words.size() < 4) return ConfigError(run, kMsgBadNodeweave);
  bool zoneMode = mode == 'z';
  auto zone = static_cast<std::uint16_t>(ReadNumberLikeAtoi(words[2].c_str()));
  auto net = static_cast<std::uint16_t>(ReadNumberLikeAtoi(words[3].c_str()));
  run.console.Write("\nScanning nodelist " + path + " for " + std::to_string(zone) + ':' +
                    std::to_string(net) + " nodeweave...");
  // The file is read once however many lines choose it; the last one read
  // is kept, so that no more than one is held at a time, with the nets of
  // this line and of the later ones alone, and not at all after the last.
  if (!index) {
    run.heldNodelist.reset();
    auto read = std::make_shared<NodelistIndex>();
    LineReader reader(*file, kNodelistBufferSize);
    if (!IndexNodelist(reader, *read, NetsWanted(run, net))) {
      return ConfigError(run, kMsgCannotOpenFile);
    }
    read->path = path;
    index = read;
    if (!run.laterArguments || !run.laterArguments->empty()) run.heldNodelist = index;
  }
  file.reset();
  Scan(run, *index, zoneMode, zone, net);
  return true;
}

}  // namespace weave
