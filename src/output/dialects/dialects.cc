/*
 * Turns a RouteType word into a dialect and runs the writer for the run's kind, both from one
 * table.
 */
#include "output/dialects/dialects.h"

#include <cstring>

#include "output/writer_frame.h"
#include "run/run_state.h"
#include "run/text.h"

namespace weave {

namespace {

constexpr Dialect kDialects[] = {
    {"squish", 1, WriteSquish, true},
    {"itrack", 2, WriteITrack, true},
    {"tmail", kTMailKind, WriteTMail, true},
    {"bpack", 4, WriteBPack, true},
    {"imbink", 5, WriteImbink, true},
    {"xmail", 6, WriteXmail, false},
    {"ifmail", 7, WriteIfmail, false},
    {"bip", 8, WriteBiP, true},
    {"unimail", 9, WriteUnimail, true},
    {"crashmail", 10, WriteCrashMail, false},
    {"hpt", 11, WriteHpt, true},
};

}  // namespace

// Only the length of the row's word is compared, so text after it is ignored; of several matching
// rows the first wins.
const Dialect* MatchDialect(const char* argument) {
  for (const Dialect& dialect : kDialects) {
    if (BeginsWithFolded(argument, dialect.word, std::strlen(dialect.word))) {
      return &dialect;
    }
  }
  return nullptr;
}

// The writer runs between preparing and ending the walk lists; a kind with no row writes nothing.
void WriteDialect(RunState& run) {
  for (const Dialect& dialect : kDialects) {
    if (dialect.kind == run.routeKind) {
      PrepareWalkLists(run, dialect.walksLinks);
      dialect.write(run);
      EndWalkLists(run);
      return;
    }
  }
}

}  // namespace weave
