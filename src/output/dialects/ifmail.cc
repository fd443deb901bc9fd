// ifmail: a sendmail mailer table. Every routed destination becomes a host
// name f<node>.n<net>.z<zone> in the FidoNet domain, mapped to the mailer
// "ifmail-<flavour letter>" and the host name of the link that carries it.
#include <string_view>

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
    LineText& line = run.lineBuffer;
    line = ".";
    line.Note(i);
    AppendHostName(routes[i].target, line);
    line += "\tifmail-";
    const NodeAddress& relayAddress = routes[relay].target;
    // One mailer per host: the first record of the relay's address names
    // it, as a letter per record would name a mailer that does not exist.
    bool named = false;
    run.links.VisitAddress(relayAddress, [&run, &line, &named](std::uint16_t k) {
      if (!named) line += IfmailFlavourLetter(run.links[k]);
      named = true;
    });
    line += ':';
    NoteLink(run, line, relayAddress);
    AppendHostName(relayAddress, line);
    // A node's own host name, then the domain of its points.
    if (run.sectionLevel == 0) WriteOutputLine(run, std::string_view(line).substr(1));
    WriteOutputLine(run, line);
  });
}

}  // namespace

void AppendHostName(const NodeAddress& address, LineText& line) {
  // The fields that are no wildcard, each after a dot but the first.
  bool first = true;
  auto field = [&line, &first](std::string_view dotAndLetter, std::uint16_t value) {
    if (value == kWildcard) return;
    if (first) {
      line += dotAndLetter[1];
    } else {
      line += dotAndLetter;
    }
    line.AppendDecimal(value);
    first = false;
  };
  field(".f", address.node);
  field(".n", address.net);
  field(".z", address.zone);
  // The world is the domain itself.
  constexpr std::string_view kSuffix(kDomainSuffix);
  if (first) {
    line += kSuffix.substr(1);
  } else {
    line += kSuffix;
  }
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
