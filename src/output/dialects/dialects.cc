/*
 * Holds one constant table of dialects and looks rows up in it by RouteType word or by kind
 * number. WriteDialect finds the row for the run's kind, and that row's flags decide how the walk
 * lists are prepared and whether warnings precede its writer.
 */
#include "output/dialects/dialects.h"

#include <cstring>

#include "output/writer_frame.h"
#include "run/run_state.h"
#include "run/text.h"

namespace weave {

namespace {

// Both lookups stop at the first row that fits, so kinds must stay unique, and a word that begins
// another must come after the longer one.
constexpr Dialect kDialects[] = {
    // word, kind, name, writer, walksLinks, leavesOutPatternLinkRoutes
    {"squish",    kSquishKind, "Squish",    WriteSquish,    true,  true},
    {"itrack",    2,           "iTrack",    WriteITrack,    true,  false},
    {"tmail",     kTMailKind,  "T-mail",    WriteTMail,     true,  false},
    {"bpack",     4,           "BPack",     WriteBPack,     true,  false},
    {"imbink",    5,           "Imbink",    WriteImbink,    true,  false},
    {"xmail",     6,           "Xmail",     WriteXmail,     false, false},
    {"ifmail",    7,           "ifmail",    WriteIfmail,    false, false},
    {"bip",       8,           "BiP",       WriteBiP,       true,  false},
    {"unimail",   9,           "Unimail",   WriteUnimail,   true,  false},
    {"crashmail", 10,          "CrashMail", WriteCrashMail, false, true},
    {"hpt",       kHptKind,    "hpt",       WriteHpt,       true,  true},
};

}  // namespace

const Dialect* MatchDialect(const char* argument) {
  for (const Dialect& dialect : kDialects) {
    // Only the table word's length is compared, so "Squish3" still selects "squish".
    if (BeginsWithFolded(argument, dialect.word, std::strlen(dialect.word))) {
      return &dialect;
    }
  }
  return nullptr;
}

const Dialect* DialectOfKind(std::uint16_t kind) {
  for (const Dialect& dialect : kDialects) {
    if (dialect.kind == kind) return &dialect;
  }
  return nullptr;
}

void WriteDialect(RunState& run) {
  const Dialect* dialect = DialectOfKind(run.routeKind);
  // An unknown kind writes nothing, and leaves before PrepareWalkLists, so no EndWalkLists is
  // owed.
  if (dialect == nullptr) return;
  PrepareWalkLists(run, dialect->walksLinks);
  if (dialect->leavesOutPatternLinkRoutes) WarnOfPatternLinkRoutes(run);
  dialect->write(run);
  EndWalkLists(run);
}

}  // namespace weave
