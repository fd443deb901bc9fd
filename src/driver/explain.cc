#include "driver/explain.h"

#include <algorithm>
#include <cstdint>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/pattern_format.h"
#include "output/dialects/dialects.h"
#include "output/writer_frame.h"
#include "resolve/resolve_routing.h"
#include "run/run_state.h"
#include "run/text_diff.h"

namespace weave {

namespace {

// One decimal number below 65535 at `at`; false when there is none.
bool ReadNumber(std::string_view text, std::size_t& at, std::uint16_t& value) {
  const std::size_t start = at;
  std::uint32_t number = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 6) {
    number = number * 10 + static_cast<std::uint32_t>(text[at] - '0');
    ++at;
  }
  if (at == start || number >= 0xFFFF) return false;
  value = static_cast<std::uint16_t>(number);
  return true;
}

// The address of `text` (checked well formed), with the zone and net the
// main address gives when they are left out, and its point (0 for none).
struct AskedAddress {
  NodeAddress node;
  std::uint16_t point = 0;
  bool hasPoint = false;
};

// The character `c` at `at`, which it then passes.
bool Take(std::string_view text, std::size_t& at, char c) {
  if (at >= text.size() || text[at] != c) return false;
  ++at;
  return true;
}

// "[[zone:]net/]node[.point]".
bool ReadAsked(std::string_view text, const NodeAddress& main, AskedAddress& asked) {
  std::size_t at = 0;
  std::uint16_t first, second, third;
  asked.node = main;
  if (!ReadNumber(text, at, first)) return false;
  if (Take(text, at, ':')) {
    if (!ReadNumber(text, at, second) || !Take(text, at, '/') || !ReadNumber(text, at, third)) {
      return false;
    }
    asked.node = NodeAddress{first, second, third};
  } else if (Take(text, at, '/')) {
    if (!ReadNumber(text, at, second)) return false;
    asked.node.net = first;
    asked.node.node = second;
  } else {
    asked.node.node = first;
  }
  if (Take(text, at, '.')) {
    if (!ReadNumber(text, at, asked.point)) return false;
    asked.hasPoint = true;
  }
  return at == text.size();
}

}  // namespace

bool ExplainAddressIsWellFormed(std::string_view text) {
  AskedAddress asked;
  return ReadAsked(text, NodeAddress{1, 1, 1}, asked);
}

namespace {

const char* FlavourName(std::uint16_t flags) {
  static const char* const kNames[] = {"Crash", "Direct", "Hold", "Normal"};
  return kNames[static_cast<int>(PickFlavour(flags))];
}

// Everything the explanation asks of the run's tables.
class Routing {
 public:
  explicit Routing(const RunState& run)
      : run_(run), routes_(run.routes), dialect_(*DialectOfKind(run.routeKind)) {}

  const Dialect& dialect() const { return dialect_; }

  // An item the section leaves out, as it goes via a pattern link that
  // does not cover it.
  bool LeftOut(std::uint16_t item) const {
    return dialect_.leavesOutPatternLinkRoutes && RoutedViaUncoveringPatternLink(run_, item);
  }

  std::string Text(std::uint16_t item) const { return Address(routes_[item].target); }
  // As messages write an address, without their leading blank.
  std::string Address(const NodeAddress& address) const {
    return AddressText(run_, address).substr(1);
  }

  bool IsLinkItem(std::uint16_t item) const { return weave::IsLinkItem(run_, item); }
  std::uint16_t Via(std::uint16_t item) const { return routes_[item].via; }
  bool IsOwn(std::uint16_t item) const {
    return run_.ownAddresses.IsOwnAddress(routes_[item].target);
  }

  // The first link record of an address, or kNoItem.
  std::uint16_t FirstRecord(const NodeAddress& address) const {
    std::uint16_t first = kNoItem;
    run_.links.VisitAddress(address, [&](std::uint16_t k) {
      if (first == kNoItem) first = k;
    });
    return first;
  }

  // The link item whose lines list item `i`, or kNoItem when no line of the
  // section lists it.
  std::uint16_t ListingLink(std::uint16_t i) const {
    const std::uint16_t via = routes_[i].via;
    if (via >= routes_.count() || !IsLinkItem(via)) return kNoItem;
    if (FindRouteItem(run_, routes_[via].target) != via) return kNoItem;
    if (IsLinkItem(i) || IsOwn(i)) return kNoItem;
    if (run_.routeKind == kHptKind && !HptNames(routes_[via].target)) return kNoItem;
    if (LeftOut(i)) return kNoItem;
    return via;
  }

  // hpt has statements only for links it can name: no pattern, none of ours.
  bool HptNames(const NodeAddress& link) const {
    return !IsPattern(link) && !run_.ownAddresses.IsOwnAddress(link);
  }

  // Where mail covered by item `i` goes: its link when the item is a link's
  // own, else the link whose lines list it; kNoItem when neither.
  std::uint16_t LinkOf(std::uint16_t i) const {
    if (IsLinkItem(i)) {
      if (run_.routeKind == kHptKind && !HptNames(routes_[i].target)) return kNoItem;
      if (IsOwn(i)) return kNoItem;
      return FindRouteItem(run_, routes_[i].target) == i ? i : kNoItem;
    }
    return ListingLink(i);
  }

  // The item that decides mail for `address`: of the items that send mail
  // to a link, the one whose target covers it most specifically, the
  // earlier in the table of two alike. Every dialect's tosser goes by the
  // most specific entry; those that take the first statement that matches
  // (hpt, CrashMail, Squish) get the narrower targets first.
  std::uint16_t Deciding(const NodeAddress& address) const {
    return MostSpecific(address, [&](std::uint16_t i) { return LinkOf(i) != kNoItem; });
  }

  // The most specific item that covers `address` and that the section
  // leaves out for its pattern link, or kNoItem.
  std::uint16_t LeftOutCover(const NodeAddress& address) const {
    return MostSpecific(address, [&](std::uint16_t i) { return LeftOut(i); });
  }

 private:
  // Of the items for which `counts` holds, the one whose target covers
  // `address` most specifically, the earlier in the table of two alike.
  template <typename Counts>
  std::uint16_t MostSpecific(const NodeAddress& address, Counts counts) const {
    std::uint16_t best = kNoItem;
    std::uint16_t bestScore = 0;
    for (std::uint16_t i = 0; i < routes_.count(); ++i) {
      const std::uint16_t score = MatchScore(address, routes_[i].target);
      if (score <= bestScore || !counts(i)) continue;
      best = i;
      bestScore = score;
    }
    return best;
  }

  const RunState& run_;
  const RouteTable& routes_;
  const Dialect& dialect_;
};

std::uint16_t At(const std::vector<std::uint16_t>& values, std::uint16_t i) {
  return i < values.size() ? values[i] : kNoItem;
}

// Where the rule that routed an item stands.
std::string OriginText(const RunState& run, const Routing& routing, std::uint16_t item,
                       std::uint16_t relay) {
  const RouteOrigin& origin = run.provenance.Of(item);
  const std::vector<std::string>& files = run.provenance.files;
  const std::string file = origin.file == 0 ? run.configPath : files[origin.file];
  const std::string line = std::to_string(origin.line);
  switch (origin.kind) {
    case RouteOrigin::kDefaultRoute:
      return "DefaultRoute line, " + file + " line " + line;
    case RouteOrigin::kRouteFile:
      return "route file " + file + " line " + line;
    case RouteOrigin::kTrustFile:
      return "trust file " + file + " line " + line;
    case RouteOrigin::kNodelist:
      return "nodelist " + file + " line " + line + ", in the part of " +
             (run.routes[relay].target.node == 0 ? "host " : "hub ") + routing.Text(relay) +
             " (line " + std::to_string(origin.relayLine) + ")";
    case RouteOrigin::kNone:
      break;
  }
  return "no rule recorded";
}

// How item `i` became a link.
std::string LinkText(const RunState& run, const Routing& routing, std::uint16_t i) {
  const std::uint16_t k = routing.FirstRecord(run.routes[i].target);
  if (k < run.provenance.linkLines.size()) {
    return routing.Text(i) + " is a link: Link line, " + run.configPath + " line " +
           std::to_string(run.provenance.linkLines[k]);
  }
  return routing.Text(i) + " is a link that resolution made, as it is routed via us";
}

// The chain of item `start` as the rules gave it, each step with where it
// came from, a relay that no rule routes followed below the pattern that
// resolution hung it under; the items met, in order.
std::vector<std::uint16_t> WriteChain(const RunState& run, const Routing& routing,
                                      std::uint16_t start, std::string& out) {
  const Provenance& provenance = run.provenance;
  const RouteTable& routes = run.routes;
  std::vector<std::uint16_t> met{start};
  out += "  The chain of " + routing.Text(start) + " as the rules gave it:\n";
  for (std::uint16_t x = start;;) {
    // A link ends the chain where no rule routes it, and, but for a
    // pattern link, wherever it is met: its mail goes to it.
    std::uint16_t next = At(provenance.ruleVia, x);
    if (routing.IsLinkItem(x) &&
        (next == kNoItem || (x != start && routes[x].target.node != kWildcard))) {
      out += "    " + LinkText(run, routing, x) + "\n";
      break;
    }
    if (next != kNoItem) {
      out += "    " + routing.Text(x) + " via " + routing.Text(next) + ": " +
             OriginText(run, routing, x, next) + "\n";
    } else if (At(provenance.coverVia, x) != kNoItem) {
      next = At(provenance.coverVia, x);
      out += "    " + routing.Text(x) + " is routed by no rule: resolution hung it under " +
             routing.Text(next) + ", the most specific routed pattern that covers it\n";
    } else if (routing.IsOwn(x)) {
      out += "    " + routing.Text(x) + " is this node\n";
      break;
    } else {
      out += "    " + routing.Text(x) + " is routed by no rule";
      const std::uint16_t refused = At(provenance.refusedCover, x);
      if (refused != kNoItem) {
        out += ", and the pattern that covers it, " + routing.Text(refused) + ", leads back to it";
      } else {
        out += " and covered by no routed pattern";
      }
      out += "\n";
      break;
    }
    if (std::find(met.begin(), met.end(), next) != met.end()) {
      out += "    and so back to " + routing.Text(next) + ": a loop\n";
      break;
    }
    met.push_back(next);
    if (routing.IsOwn(next)) {
      out += "    " + routing.Text(next) + " is this node\n";
      break;
    }
    if (met.size() > routes.count()) break;
    x = next;
  }
  return met;
}

// What resolution did to the chain of `start`.
void WriteResolution(const RunState& run, const Routing& routing, std::uint16_t start,
                     const std::vector<std::uint16_t>& chain, std::string& out) {
  const Provenance& provenance = run.provenance;
  std::vector<std::string> notes;
  for (std::uint16_t x : chain) {
    const std::uint16_t from = At(provenance.loopFoundFrom, x);
    if (from == kNoItem) continue;
    notes.push_back(x == start ? "its chain comes back to it: the loop is broken here, and it is "
                                 "left to the tosser's default route"
                               : "the chain runs into a loop, broken at " + routing.Text(x) +
                                     ", which is left to the tosser's default route");
  }
  if (routing.IsLinkItem(start) &&
      routing.FirstRecord(run.routes[start].target) >= provenance.linkLines.size()) {
    notes.push_back("made " + routing.Text(start) +
                    " a link with the DefaultFlavor flags, as it is routed via us");
  }
  const std::uint16_t resolved = At(provenance.resolvedVia, start);
  if (notes.empty() && resolved != kNoItem && chain.size() > 2 && resolved != chain[1]) {
    std::string over;
    for (std::size_t k = 1; k < chain.size() && chain[k] != resolved; ++k) {
      over += (over.empty() ? "" : ", ") + routing.Text(chain[k]);
    }
    notes.push_back("shortened to " + routing.Text(resolved) + ", over " + over);
  }
  if (notes.empty()) notes.push_back("left as the rules gave it");
  for (const std::string& note : notes) out += "  Resolution: " + note + ".\n";
}

void WriteMinimisation(const RunState& run, const Routing& routing, std::uint16_t start,
                       std::string& out) {
  out += "  Minimisation: ";
  if (run.routes[start].via == kCovered) {
    out += "left out, as the wider pattern " +
           routing.Text(At(run.provenance.coveredBy, start)) + " routes it the same way.\n";
  } else if (run.minimizeSetting == 0) {
    out += "off.\n";
  } else {
    out += "kept.\n";
  }
}

// Why the section leaves out item `i`, which goes via a pattern link that
// does not cover it.
std::string PatternLinkText(const Routing& routing, std::uint16_t i) {
  return "goes via the pattern link " + routing.Text(routing.Via(i)) +
         ", which names no node, so " + routing.dialect().name +
         " cannot send it there and leaves it to a wider line";
}

// Why no line of the section carries item `i`; empty when one does.
std::string WhyNotListed(const RunState& run, const Routing& routing, std::uint16_t i) {
  const RouteTable& routes = run.routes;
  const Provenance& provenance = run.provenance;
  const std::uint16_t via = routes[i].via;
  if (via == kCovered) return "minimisation left it out";
  if (via == kNoItem) {
    if (At(provenance.loopFoundFrom, i) != kNoItem) {
      return "loop detection cut it loose: it is left to the tosser's default route";
    }
    if (routes[i].viaOnly != 0 && !IsPattern(routes[i].target)) {
      return "no rule routes it, so it stands in the unrouted list";
    }
    return "nothing routes it";
  }
  if (!routing.IsLinkItem(via)) {
    std::string why = "it goes via " + routing.Text(via) + ", which is no link";
    if (routes[via].via == kNoItem) {
      if (At(provenance.loopFoundFrom, via) != kNoItem) {
        why += ": a loop was broken there";
      } else if (At(provenance.refusedCover, via) != kNoItem) {
        why += " and is in the unrouted list: no rule routes it, and the pattern that covers "
               "it, " + routing.Text(At(provenance.refusedCover, via)) + ", leads back to it";
      } else if (routes[via].viaOnly != 0 && !IsPattern(routes[via].target)) {
        why += " and is in the unrouted list: no rule routes it, and no routed pattern covers it";
      } else {
        why += " and is routed by nothing";
      }
    }
    return why;
  }
  if (routing.LeftOut(i)) return "it " + PatternLinkText(routing, i);
  if (run.routeKind == kHptKind && !routing.HptNames(routes[via].target)) {
    return "it goes via " + routing.Text(via) + ", for which hpt has no statement (" +
           (IsPattern(routes[via].target) ? "a pattern link" : "one of our own addresses") + ")";
  }
  return "";
}

// Squish hands the mail a Normal link is given (item `deciding` on the
// Route line of the link item `link`) on to the next Route line that
// covers the link's address: one of another link address, when the link
// has NoArc or that line carries files. The item that takes it, or
// kNoItem.
std::uint16_t SquishTaker(const RunState& run, const Routing& routing, std::uint16_t deciding,
                          std::uint16_t link) {
  const RouteTable& routes = run.routes;
  const std::uint16_t flags = run.links[routing.FirstRecord(routes[link].target)].flags;
  if (flags & (LinkFlags::kCrash | LinkFlags::kDirect | LinkFlags::kHold)) return kNoItem;
  const NodeAddress& normal = routes[link].target;
  // Where an item's Route line stands: its section, then its link.
  const auto place = [&](std::uint16_t item, std::uint16_t via) {
    return std::pair(WildcardCount(routes[item].target), routing.FirstRecord(routes[via].target));
  };
  const auto given = place(deciding, link);
  std::uint16_t taker = kNoItem;
  for (std::uint16_t i = 0; i < routes.count(); ++i) {
    const std::uint16_t via = routing.ListingLink(i);
    if (via == kNoItem || routes[via].target == normal) continue;
    if (MatchScore(normal, routes[i].target) == 0 || routes[i].target == normal) continue;
    bool files = false;
    run.links.VisitAddress(routes[via].target, [&](std::uint16_t k) {
      if (run.links[k].flags & LinkFlags::kFiles) files = true;
    });
    if (!(flags & LinkFlags::kNoArc) && !files) continue;
    if (place(i, via) <= given) continue;
    if (taker == kNoItem || place(i, via) < place(taker, routing.ListingLink(taker))) taker = i;
  }
  return taker;
}

// The lines of the new destination that list item `i`, by their index:
// those that the writer noted its entries in as it wrote them (for a link,
// the lines that name it or route through it), each once, in file order.
std::vector<std::size_t> ListingLines(const RunState& run, std::uint16_t i) {
  const std::string& written = run.splice.newText;
  std::vector<std::size_t> lines;
  std::uint64_t counted = 0;
  std::size_t line = 0;
  for (const Provenance::Listed& entry : run.provenance.listed) {
    if (entry.item != i || entry.lineStart > written.size()) continue;
    line += static_cast<std::size_t>(
        std::count(written.begin() + static_cast<std::ptrdiff_t>(counted),
                   written.begin() + static_cast<std::ptrdiff_t>(entry.lineStart), '\n'));
    counted = entry.lineStart;
    if (lines.empty() || lines.back() != line) lines.push_back(line);
  }
  return lines;
}

}  // namespace

void Explain(RunState& run) {
  AskedAddress asked;
  ReadAsked(*run.explainAddress, run.ownAddresses.Main(), asked);
  const Routing routing(run);
  const RouteTable& routes = run.routes;
  const NodeAddress& address = asked.node;
  std::string out = "Explaining " + routing.Address(address) +
                    (asked.hasPoint ? "." + std::to_string(asked.point) : "") + " (" +
                    DialectOfKind(run.routeKind)->name + "):\n";
  if (asked.hasPoint && asked.point != 0) {
    out += "  A point: its mail goes as its node's, " + routing.Address(address) + ".\n";
  }
  if (run.ownAddresses.IsOwnAddress(address)) {
    out += "  " + routing.Address(address) +
           " is one of our own addresses: its mail stays here, and no line routes it.\n";
    run.console.WriteOutput(out);
    return;
  }
  const std::uint16_t own = FindRouteItem(run, address);
  std::uint16_t deciding = routing.Deciding(address);
  std::uint16_t link = deciding == kNoItem ? kNoItem : routing.LinkOf(deciding);
  // A more specific route that the section leaves out: its own item's is
  // told below.
  const std::uint16_t leftOut = routing.LeftOutCover(address);
  if (leftOut != kNoItem && leftOut != own &&
      (deciding == kNoItem || MatchScore(address, routes[leftOut].target) >
                                  MatchScore(address, routes[deciding].target))) {
    out += "  " + routing.Text(leftOut) + " covers it, but " + PatternLinkText(routing, leftOut) +
           ".\n";
  }

  if (deciding == kNoItem) {
    out += "  Nothing in the section routes it: its mail goes by the tosser's default route.\n";
    if (own == kNoItem && leftOut == kNoItem) {
      out += "  No rule names it, and no routed pattern covers it.\n";
    } else if (own == kNoItem) {
      out += "  It has no item of its own.\n";
    } else {
      out += "  Its own item is in no line: " + WhyNotListed(run, routing, own) + ".\n";
    }
  } else {
    out += "  Decided by " + routing.Text(deciding);
    if (deciding == own) {
      out += routing.IsLinkItem(deciding) ? ", a link: its mail goes to it directly.\n"
                                          : ", its own entry.\n";
    } else if (run.routeKind == kHptKind) {
      out += ", the first statement that matches it.\n";
    } else {
      out += ", the most specific entry that covers it.\n";
    }
    if (own != kNoItem && own != deciding) {
      const std::string why = WhyNotListed(run, routing, own);
      if (!why.empty() && routes[own].via != kCovered) {
        out += "  Its own item is in no line: " + why + ".\n";
      }
    } else if (own == kNoItem) {
      out += "  It has no item of its own.\n";
    }
    // Squish hands the mail of a Normal link on to the next Route line
    // that covers the link's address.
    if (run.routeKind == kSquishKind) {
      for (std::uint16_t hops = 0; hops < run.links.count(); ++hops) {
        const std::uint16_t taker = SquishTaker(run, routing, deciding, link);
        if (taker == kNoItem) break;
        out += "  Squish hands the mail of the Normal link " + routing.Text(link) +
               " on to a later Route line: " + routing.Text(taker) + " decides.\n";
        deciding = taker;
        link = routing.ListingLink(taker);
      }
    }
    const std::uint16_t record = routing.FirstRecord(routes[link].target);
    const std::string flavour = FlavourName(run.links[record].flags);
    if (IsPattern(routes[link].target)) {
      out += "  Mail goes to " + routing.Address(address) + " itself, which the pattern link " +
             routing.Text(link) + " covers, flavour " + flavour + ".\n";
    } else {
      out += "  Mail goes to the link " + routing.Text(link) + ", flavour " + flavour + ".\n";
    }
    constexpr std::uint16_t kFlavoured = LinkFlags::kCrash | LinkFlags::kDirect | LinkFlags::kHold;
    if (run.routeKind == kSquishKind && !(run.links[record].flags & kFlavoured)) {
      if (const std::optional<NodeAddress> pattern =
              SquishFlavouringPatternLink(run, run.links[record])) {
        out += "  Squish gives the mail of the Normal link " + routing.Text(link) +
               " the flavour of the Send line of the pattern link " + routing.Address(*pattern) +
               ": " + FlavourName(SquishSendFlags(run, *pattern)) + ".\n";
      }
    }
  }

  const std::uint16_t start = own != kNoItem ? own : deciding != kNoItem ? deciding : leftOut;
  if (start != kNoItem) {
    const std::vector<std::uint16_t> chain = WriteChain(run, routing, start, out);
    WriteResolution(run, routing, start, chain, out);
    WriteMinimisation(run, routing, start, out);
  }
  if (deciding != kNoItem) {
    const std::vector<std::string_view> written = SplitLines(run.splice.newText);
    const std::vector<std::size_t> lines = ListingLines(run, deciding);
    if (lines.empty()) out += "  No line of the new " + run.splice.destPath + " lists it.\n";
    if (!lines.empty()) {
      out += "  Lines of the new " + run.splice.destPath + " that list " +
             routing.Text(deciding) + ":\n";
    }
    for (std::size_t line : lines) {
      out += "    " + std::to_string(line + 1) + ": " + std::string(written[line]) + "\n";
    }
  }
  run.console.WriteOutput(out);
}

}  // namespace weave
