#include "output/dialects/dialects.h"

#include <cstring>

#include "driver/run_state.h"
#include "driver/text.h"
#include "output/writer_frame.h"

namespace weave {

namespace {

constexpr Dialect kDialects[] = {
    {"squish", 1, WriteSquish},
    {"itrack", 2, WriteITrack},
    {"tmail", kTMailKind, WriteTMail},
    {"bpack", 4, WriteBPack},
    {"imbink", 5, WriteImbink},
    {"xmail", 6, WriteXmail},
    {"ifmail", 7, WriteIfmail},
    {"bip", 8, WriteBiP},
    {"unimail", 9, WriteUnimail},
    {"crashmail", 10, WriteCrashMail},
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

void WriteDialect(RunState& run) {
  for (const Dialect& dialect : kDialects) {
    if (dialect.kind == run.routeKind) {
      PrepareWalkLevels(run);
      dialect.write(run);
      EndWalkLevels(run);
      return;
    }
  }
}

}  // namespace weave
