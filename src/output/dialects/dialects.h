// The dialects: the RouteType words, in the order they are compared, and the
// writer of each RouteKind.
#ifndef WEAVE_OUTPUT_DIALECTS_DIALECTS_H_
#define WEAVE_OUTPUT_DIALECTS_DIALECTS_H_

#include <cstdint>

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

void WriteSquish(RunState& run);
// Names on the console, in table order, each link of none of Crash, Direct
// and Hold whose mail a Route line of another link address takes on: one
// that lists a pattern covering the link, when the link is NoArc or that
// line carries files.
void WarnOfHandedOnNormalLinks(RunState& run);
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
