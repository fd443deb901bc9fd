// ifmail: a sendmail mailer table. Every routed destination becomes a host
// name f<node>.n<net>.z<zone> in the FidoNet domain, mapped to the mailer
// "ifmail-<flavour letter>" and the host name of the link that carries it.
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "model/pattern_format.h"
#include "model/route_table.h"
#include "output/dialects/dialects.h"
#include "output/writer_frame.h"
#include "run/run_state.h"

namespace weave {

namespace {

// Only the unrouted list that follows formats FidoNet addresses.
constexpr FormatSettings kIfmailFormat = {0, 0, 0, 1, 0, 0};

// The mailer letter by flavour: Crash, Direct, Hold, Normal.
constexpr FlavourWordTable kIfmailFlavourLetters = {"c", "n", "h", "n"};

// The item that carries the mail for item `i`, or kNoItem when the item is
// not written: unrouted, covered by a wider pattern, routed via this node
// (unless it is a link, which is written as routed to itself), one of this
// node's own addresses, whose mail is never sent on, or routed via a relay
// that is no link, for which no mailer "ifmail-<letter>" exists: its mail
// falls to the next wider line, as in the dialects whose walk lists only
// what hangs below a link.
std::uint16_t IfmailRelay(const RunState& run, std::uint16_t i) {
  if (TargetIsLink(run, i)) return i;
  const RouteItem& item = run.routes[i];
  if (item.via == kNoItem || item.via == kCovered) return kNoItem;
  if (TargetIsOwn(run, item.via)) return kNoItem;
  if (TargetIsOwn(run, i)) return kNoItem;
  if (!TargetIsLink(run, item.via)) return kNoItem;
  return item.via;
}

void WriteIfmailSection(RunState& run) {
  const RouteTable& routes = run.routes;
  // Each section holds the targets of its own wildcard count only.
  VisitSectionItems(run, [&](std::uint16_t i) {
    std::uint16_t relay = IfmailRelay(run, i);
    if (relay == kNoItem) return;
    run.lineBuffer = ".";
    if (!AppendHostName(run, routes[i].target, run.lineBuffer, false)) return;
    run.lineBuffer.Note(i);
    run.lineBuffer += "\tifmail-";
    const NodeAddress& relayAddress = routes[relay].target;
    // One mailer per host: the first record of the relay's address names
    // it, as a letter per record would name a mailer that does not exist.
    bool named = false;
    run.links.VisitAddress(relayAddress, [&run, &named](std::uint16_t k) {
      if (!named) run.lineBuffer += IfmailFlavourLetter(run.links[k]);
      named = true;
    });
    run.lineBuffer += ':';
    NoteLink(run, run.lineBuffer, relayAddress);
    AppendHostName(run, relayAddress, run.lineBuffer, true);
    // A node's own host name, then the domain of its points.
    if (run.sectionLevel == 0) WriteOutputLine(run, std::string_view(run.lineBuffer).substr(1));
    WriteOutputLine(run, run.lineBuffer);
  });
}

}  // namespace

char* PutHostName(const NodeAddress& address, char* out) {
  // A copy, which the characters written cannot change, stays in registers.
  const NodeAddress a = address;
  char* const begin = out;
  const std::pair<char, std::uint16_t> fields[] = {{'f', a.node}, {'n', a.net}, {'z', a.zone}};
  for (auto [letter, value] : fields) {
    if (value == kWildcard) continue;
    if (out != begin) *out++ = '.';
    *out++ = letter;
    out = PutDecimal(out, value);
  }
  // The world is the domain itself.
  constexpr std::string_view kSuffix(kDomainSuffix);
  if (out == begin) {
    std::memcpy(out, kSuffix.data() + 1, kSuffix.size() - 1);
    return out + kSuffix.size() - 1;
  }
  std::memcpy(out, kSuffix.data(), kSuffix.size());
  return out + kSuffix.size();
}

bool AppendHostName(const RunState& run, const NodeAddress& address, std::string& line,
                    bool forced) {
  if (!forced && WildcardCount(address) != run.sectionLevel) return false;
  char text[kMaxHostNameLength];
  line.append(text, static_cast<std::size_t>(PutHostName(address, text) - text));
  return true;
}

bool AppendHostName(const RunState& run, const NodeAddress& address, LineText& line,
                    bool forced) {
  if (!forced && WildcardCount(address) != run.sectionLevel) return false;
  line.EndAt(PutHostName(address, line.Room(kMaxHostNameLength)));
  return true;
}

const char* IfmailFlavourLetter(const LinkRecord& link) {
  return PickFlavourWord(link, kIfmailFlavourLetters);
}

void WriteIfmail(RunState& run) {
  SetFormat(run, kIfmailFormat);
  run.commentChar = '#';
  WriteCommonHeader(run, "sendmail");
  WriteEachSection(run, SectionOrder::kNarrowestFirst, WriteIfmailSection);
}

}  // namespace weave
