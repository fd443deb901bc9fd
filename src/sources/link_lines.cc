/*
 * Turns one configuration line's argument into run state: a direct link with its route item and
 * line number, or the default flavour setting.
 */
#include "sources/link_lines.h"

#include "run/config_line.h"
#include "run/messages.h"
#include "run/run_state.h"

namespace weave {

bool HandleLink(RunState& run, const char* argument) {
  // Tested before anything is parsed or stored, so a refused line leaves no route item without its
  // link.
  if (run.links.full()) return ConfigError(run, kMsgTooManyLinksLine);
  LinkRecord record;
  const char* cursor = argument;
  record.address = ParseAddress(run, cursor);
  ParseFlavourLetters(cursor, record.flags);
  // The link's own item, unless the address has one already.
  bool appended;
  FindOrAppendRouteItem(run.routes, RouteItem{kNoItem, 0, record.address}, appended);
  run.links.Add(record);
  run.provenance.RecordLink(run.configLineNumber);
  return true;
}

bool HandleDefaultFlavor(RunState& run, const char* argument) {
  ParseFlavourLetters(argument, run.defaultFlavorSetting);
  return true;
}

}  // namespace weave
