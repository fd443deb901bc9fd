// The dialects: the RouteType words, in the order they are compared, and the
// writer of each RouteKind.
#ifndef WEAVE_OUTPUT_DIALECTS_DIALECTS_H_
#define WEAVE_OUTPUT_DIALECTS_DIALECTS_H_

#include <cstdint>
#include <optional>
#include <string>

#include "model/link_table.h"
#include "model/node_address.h"
#include "run/line_text.h"

namespace weave {

struct RunState;

using DialectWriter = void (*)(RunState& run);

struct Dialect {
  // Compared, letter case aside, with the beginning of the RouteType value.
  const char* word;
  std::uint16_t kind;
  // The mail processor's name, as a sysop reads it.
  const char* name;
  DialectWriter write;
  // Its link lines list what the tree walk below each link finds (the
  // others go through the route table item by item).
  bool walksLinks;
  // Its section leaves out what goes via a pattern link that does not
  // cover it (RoutedViaUncoveringPatternLink), and the run names each such
  // item before the section is written.
  bool leavesOutPatternLinkRoutes;
};

inline constexpr std::uint16_t kSquishKind = 1;
inline constexpr std::uint16_t kTMailKind = 3;
inline constexpr std::uint16_t kHptKind = 11;

// The first dialect whose word begins `argument`, or null.
const Dialect* MatchDialect(const char* argument);

// The dialect of RouteKind `kind`, or null.
const Dialect* DialectOfKind(std::uint16_t kind);

// Writes the routing section with the writer of the run's RouteKind.
void WriteDialect(RunState& run);

// True for a routed item (via neither kNoItem nor kCovered, its target
// neither a link nor one of our own addresses) that goes via a link whose
// address is a pattern that does not cover the item's target: there is no
// node to send its mail to. The tossers that were tried fill the missing
// number from somewhere else, so the dialects marked
// leavesOutPatternLinkRoutes leave such an item out, and its mail goes by a
// wider line.
bool RoutedViaUncoveringPatternLink(const RunState& run, std::uint16_t item);
// Names each such item and its link on the console, in table order.
void WarnOfPatternLinkRoutes(RunState& run);

void WriteSquish(RunState& run);
// Names on the console, in table order, each link of none of Crash, Direct
// and Hold whose mail a later line of the Squish section takes on: a Route
// line of another link address that lists a pattern covering the link,
// when the link is NoArc or that line carries files; else the Send line of
// a pattern link of Crash, Direct or Hold that covers it.
void WarnOfHandedOnNormalLinks(RunState& run);
// The pattern link whose Send line gives the mail of `link` its flavour:
// the most specific pattern of another link address that covers it and has
// a record of Crash, Direct or Hold. None when there is none.
std::optional<NodeAddress> SquishFlavouringPatternLink(const RunState& run,
                                                       const LinkRecord& link);
// The flags of the first Send line that lists a record of `address`.
std::uint16_t SquishSendFlags(const RunState& run, const NodeAddress& address);
void WriteITrack(RunState& run);
void WriteTMail(RunState& run);
// The T-mail and BPack declarations of the links whose wildcard count is
// the SectionLevel.
void WriteTMailDirectBlock(RunState& run);
void WriteBPack(RunState& run);
void WriteBPackDirectBlock(RunState& run);
void WriteImbink(RunState& run);

void WriteXmail(RunState& run);

// The Internet domain of FidoNet host names, with its leading dot.
inline constexpr const char* kDomainSuffix = ".fidonet.org";
void WriteIfmail(RunState& run);
// Appends the host name of `address` to `line`: f<node>.n<net>.z<zone>,
// leaving out wildcard fields, then kDomainSuffix.
void AppendHostName(const NodeAddress& address, LineText& line);
// "c" for Crash, "h" for Hold, else "n".
const char* IfmailFlavourLetter(const LinkRecord& link);

void WriteBiP(RunState& run);

void WriteUnimail(RunState& run);
// The Send statements of the links whose addresses have the SectionLevel's
// wildcard count, by flavour.
void WriteUnimailSendBlock(RunState& run);

void WriteCrashMail(RunState& run);

void WriteHpt(RunState& run);

}  // namespace weave

#endif  // WEAVE_OUTPUT_DIALECTS_DIALECTS_H_
