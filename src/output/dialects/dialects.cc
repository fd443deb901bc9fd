#include "output/dialects/dialects.h"

#include <cstring>

#include "output/writer_frame.h"
#include "run/run_state.h"
#include "run/text.h"

namespace weave {

namespace {

constexpr Dialect kDialects[] = {
    {"squish", kSquishKind, "Squish", WriteSquish, true},
    {"itrack", 2, "iTrack", WriteITrack, true},
    {"tmail", kTMailKind, "T-mail", WriteTMail, true},
    {"bpack", 4, "BPack", WriteBPack, true},
    {"imbink", 5, "Imbink", WriteImbink, true},
    {"xmail", 6, "Xmail", WriteXmail, false},
    {"ifmail", 7, "ifmail", WriteIfmail, false},
    {"bip", 8, "BiP", WriteBiP, true},
    {"unimail", 9, "Unimail", WriteUnimail, true},
    {"crashmail", 10, "CrashMail", WriteCrashMail, false},
    {"hpt", kHptKind, "hpt", WriteHpt, true},
    {"sbbsecho", kSbbsechoKind, "SBBSecho", WriteSbbsecho, false},
};

}  // namespace

const Dialect* MatchDialect(const char* argument) {
  for (const Dialect& dialect : kDialects) {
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
  if (dialect == nullptr) return;
  PrepareWalkLists(run, dialect->walksLinks);
  dialect->write(run);
  EndWalkLists(run);
}

}  // namespace weave
