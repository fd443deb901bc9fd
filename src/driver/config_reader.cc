#include "driver/config_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <iterator>
#include <span>
#include <string_view>
#include <vector>

#include "driver/splice.h"
#include "output/dialects/dialects.h"
#include "resolve/minimise_tree.h"
#include "resolve/resolve_routing.h"
#include "run/config_line.h"
#include "run/line_reader.h"
#include "run/messages.h"
#include "run/run_state.h"
#include "run/text.h"
#include "sources/link_lines.h"
#include "sources/nodelist.h"
#include "sources/route_rules.h"

namespace weave {

namespace {

constexpr std::size_t kConfigPieceLength = 998;
// A first word longer than this matches no keyword.
constexpr std::size_t kLongestKeyword = 49;

bool HandleAddress(RunState& run, const char* argument) {
  if (run.ownAddresses.count() >= OwnAddressTable::kCapacity) {
    return ConfigError(run, kMsgTooManyAddresses);
  }
  const char* cursor = argument;
  run.ownAddresses.Add(ParseAddress(run, cursor));
  return true;
}

bool HandleRouteType(RunState& run, const char* argument) {
  const Dialect* dialect = MatchDialect(argument);
  if (dialect == nullptr) return ConfigError(run, kMsgUnsupportedRouteType);
  run.routeKind = dialect->kind;
  if (dialect->kind == kTMailKind) {
    run.tmailNamedForm = BeginsWithFolded(argument, "tmailn", 6) ? 1 : 0;
  }
  return true;
}

bool HandleMinimize(RunState& run, const char* argument) {
  if (BeginsWithFolded(argument, "yes", 3) || BeginsWithFolded(argument, "on", 2)) {
    run.minimizeSetting = 1;
  } else if (BeginsWithFolded(argument, "no", 2) ||
             BeginsWithFolded(argument, "off", 3)) {
    run.minimizeSetting = 0;
  } else {
    return ConfigError(run, kMsgIllegalMinimize);
  }
  return true;
}

bool HandleLogFile(RunState& run, const char* argument) {
  // Kept for old configurations; nothing is ever logged.
  run.logFilePath = CopyFirstWord(argument);
  return true;
}

bool HandleRouteBegin(RunState& run, const char* argument) {
  return ReadQuotedText(run, argument, run.beginMarker);
}

bool HandleRouteEnd(RunState& run, const char* argument) {
  return ReadQuotedText(run, argument, run.endMarker);
}

constexpr Keyword kKeywordTable[] = {
    {"Address",       1, HandleAddress},
    {"Nodeweave",     3, HandleNodeweave, true},
    {"RouteFile",     3, HandleRouteFile},
    {"TrustFile",     4, HandleTrustFile},
    {"RouteType",     1, HandleRouteType},
    {"WriteTo",       2, HandleWriteTo},
    {"Minimize",      1, HandleMinimize},
    {"LogFile",       0, HandleLogFile},
    {"DefaultFlavor", 2, HandleDefaultFlavor},
    {"DefaultRoute",  5, HandleDefaultRoute},
    {"Link",          2, HandleLink},
    {"RouteBegin",    1, HandleRouteBegin},
    {"RouteEnd",      1, HandleRouteEnd},
};

constexpr std::size_t kKeywords = std::size(kKeywordTable);

constexpr std::size_t kShortestName = std::ranges::min(
    kKeywordTable, {}, [](const Keyword& keyword) { return keyword.name.size(); }).name.size();
constexpr std::size_t kLongestName = std::ranges::max(
    kKeywordTable, {}, [](const Keyword& keyword) { return keyword.name.size(); }).name.size();
static_assert(kLongestName <= kLongestKeyword);

// For each word length, the keywords of that length as bits of their place
// in the table: a word is compared only with the keywords as long as it.
static_assert(kKeywords <= 16);
constexpr auto kKeywordsByLength = [] {
  std::array<std::uint16_t, kLongestName + 1> byLength{};
  for (std::size_t i = 0; i < kKeywords; ++i) {
    byLength[kKeywordTable[i].name.size()] |= static_cast<std::uint16_t>(1u << i);
  }
  return byLength;
}();

// The names are letters only, so setting bit 0x20 folds the case: a byte
// so set equals a lower-case letter only when it is that letter in either
// case.
constexpr bool IsLetter(char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
static_assert(std::ranges::all_of(kKeywordTable, [](const Keyword& keyword) {
  return std::ranges::all_of(keyword.name, IsLetter);
}));

// True when `word`, as long as `name`, is that keyword, letter case aside.
bool NameIs(const char* word, std::string_view name) {
  for (std::size_t i = 0; i < name.size(); ++i) {
    if ((word[i] | 0x20) != (name[i] | 0x20)) return false;
  }
  return true;
}

// A line of the file whose first word is a keyword: the keyword's entry,
// and the line's text (up to its first NUL byte, as for any C string) with
// where the word ends.
struct KeywordLine {
  const char* text;
  std::uint32_t number;
  std::uint16_t length;
  std::uint16_t wordEnd;
  std::uint8_t keyword;  // in kKeywordTable
  // The next line of the same pass, in file order; kNoLine after the last.
  std::uint32_t nextInPass;

  static constexpr std::uint32_t kNoLine = 0xFFFFFFFF;

  std::string_view Text() const { return std::string_view(text, length); }
};

// The keyword `piece` begins with, if any; blank lines, comments and words
// that are no keyword have none. The piece is cut at its first NUL byte,
// which only a text that `mayHoldNul` can hold.
const Keyword* FindKeyword(std::string_view& piece, std::size_t& wordEnd, bool mayHoldNul) {
  if (mayHoldNul) piece = piece.substr(0, piece.find('\0'));
  std::size_t p = 0;
  while (p < piece.size() && IsBlank(piece[p])) ++p;
  if (p == piece.size() || piece[p] == ';' || piece[p] == '\n') return nullptr;
  const std::size_t word = p;
  while (p < piece.size() && !IsSpace(piece[p])) ++p;
  const std::size_t length = p - word;
  if (length > kLongestName) return nullptr;
  wordEnd = p;
  for (unsigned candidates = kKeywordsByLength[length]; candidates != 0;
       candidates &= candidates - 1) {
    const Keyword& keyword = kKeywordTable[std::countr_zero(candidates)];
    if (NameIs(piece.data() + word, keyword.name)) return &keyword;
  }
  return nullptr;
}

// What the handler of `line` gets: the text after the keyword and the
// blanks that follow it.
std::string_view ArgumentOf(const KeywordLine& line) {
  std::string_view text = line.Text();
  std::size_t p = line.wordEnd;
  while (p < text.size() && IsBlank(text[p])) ++p;
  return text.substr(p);
}

// Runs the handler of `line`, a line of `text`, which the handler reads in
// place: the byte after the line is made its end as a C string while the
// handler runs. That byte begins the next piece (or ends the text), and no
// argument of a later line can hold it, since every argument begins after
// its keyword. False when the handler failed.
bool HandleKeywordLine(RunState& run, const KeywordLine& line, std::string& text) {
  run.configLineNumber = line.number;
  char* const end = text.data() + (line.text - text.data()) + line.length;
  const char after = *end;
  *end = '\0';
  bool handled = kKeywordTable[line.keyword].handler(run, SkipBlanks(line.text + line.wordEnd));
  *end = after;
  // However many insertions found the route table full, the line gets one
  // message, after whatever else it printed.
  if (run.routes.TakeOverflow()) handled = ConfigError(run, kMsgTooManyRouteItems);
  return handled;
}

}  // namespace

bool ReadQuotedText(RunState& run, const char* argument, std::string& storage) {
  if (*argument != '"') return true;
  const char* start = argument + 1;
  const char* end = start;
  while (*end != '"') {
    if (*end == '\0' || *end == '\n') return ConfigError(run, kMsgIllegalQuotedString);
    ++end;
  }
  storage.assign(start, end);
  return true;
}

bool ValidatePass(RunState& run, int pass) {
  switch (pass) {
    case 1: {
      const NodeAddress& main = run.ownAddresses.Main();
      if (main.zone == 0 || main.net == 0) {
        run.console.Write(kMsgMissingMainAddress);
        return false;
      }
      if (run.routeKind == 0) {
        run.console.Write(kMsgMissingRouteType);
        return false;
      }
      if (run.minimizeSetting == 2) run.console.Write(kMsgMissingMinimize);
      return true;
    }
    case 2:
      if (run.splice.writeToLines == 0) {
        run.console.Write(kMsgMissingWriteTo);
        return false;
      }
      return true;
    case 5:
      run.console.Write("\nAdjusting routing...");
      if (!ResolveRouting(run)) return false;
      MinimiseTree(run);
      return true;
    default:
      return true;
  }
}

bool ReadConfiguration(RunState& run) {
  std::string text;
  {
    std::unique_ptr<InputFile> file = run.files->OpenRead(run.configPath);
    if (!file) {
      run.console.Write(kMsgCannotOpenConfig);
      return false;
    }
    run.console.Write("\nScanning config file...");
    // Read once; the six passes go over the copy.
    if (!ReadWholeFile(*file, text)) {
      run.console.Write(kMsgCannotOpenConfig);
      return false;
    }
  }
  // Every keyword belongs to one pass, so each line is looked at once and
  // chained to the line before it of the same pass; a pass then follows
  // its own chain, in file order. A keyword line holds at least a
  // keyword and, but for the last, the newline or further text that ends
  // its piece: the list is reserved once for as many as the text can hold
  // (memory that is only touched as far as it is filled), so that it is
  // never copied as it grows.
  std::vector<KeywordLine> lines;
  lines.reserve(text.size() / (kShortestName + 1) + 1);
  std::uint32_t firstInPass[kConfigPasses];
  std::uint32_t lastInPass[kConfigPasses];
  std::ranges::fill(firstInPass, KeywordLine::kNoLine);
  std::vector<std::string_view> arguments[kKeywords];
  std::uint32_t pieces = 0;
  // Looked for in the whole text once, not in every piece.
  const bool mayHoldNul = text.find('\0') != std::string::npos;
  for (std::string_view rest = text; !rest.empty();) {
    std::string_view piece = TakePiece(rest, kConfigPieceLength);
    ++pieces;
    std::size_t wordEnd = 0;
    if (const Keyword* keyword = FindKeyword(piece, wordEnd, mayHoldNul)) {
      const KeywordLine line{piece.data(), pieces, static_cast<std::uint16_t>(piece.size()),
                             static_cast<std::uint16_t>(wordEnd),
                             static_cast<std::uint8_t>(keyword - kKeywordTable),
                             KeywordLine::kNoLine};
      const auto index = static_cast<std::uint32_t>(lines.size());
      if (firstInPass[keyword->pass] == KeywordLine::kNoLine) {
        firstInPass[keyword->pass] = index;
      } else {
        lines[lastInPass[keyword->pass]].nextInPass = index;
      }
      lastInPass[keyword->pass] = index;
      lines.push_back(line);
      if (keyword->looksAhead) arguments[line.keyword].push_back(ArgumentOf(line));
    }
  }
  std::size_t handled[kKeywords] = {};
  for (int pass = 0; pass < kConfigPasses; ++pass) {
    bool failed = false;
    for (std::uint32_t i = firstInPass[pass]; i != KeywordLine::kNoLine;
         i = lines[i].nextInPass) {
      const KeywordLine& line = lines[i];
      const Keyword& keyword = kKeywordTable[line.keyword];
      // A keyword's lines are all in one pass, handled in file order.
      const std::size_t ordinal = handled[line.keyword]++;
      if (keyword.looksAhead) {
        run.laterArguments = std::span<const std::string_view>(arguments[line.keyword])
                                 .subspan(ordinal + 1);
      } else {
        run.laterArguments.reset();
      }
      if (!HandleKeywordLine(run, line, text)) failed = true;
    }
    run.laterArguments.reset();
    // As after reading the pass's last line.
    run.configLineNumber = pieces;
    if (failed || !ValidatePass(run, pass)) return false;
  }
  return true;
}

}  // namespace weave
