#include "model/link_table.h"

#include "driver/config_reader.h"
#include "driver/messages.h"
#include "driver/run_state.h"
#include "driver/text.h"
#include "model/route_table.h"

namespace weave {

Flavour PickFlavour(std::uint16_t flags) {
  if (flags & LinkFlags::kCrash) return Flavour::kCrash;
  if (flags & LinkFlags::kDirect) return Flavour::kDirect;
  if (flags & LinkFlags::kHold) return Flavour::kHold;
  return Flavour::kNormal;
}

bool LinkTable::Add(const LinkRecord& record) {
  if (full()) return false;
  records_.push_back(record);
  return true;
}

void ParseFlavourLetters(const char* text, std::uint16_t& flags) {
  for (const char* p = text; *p != '\0' && *p != '\n' && *p != ';'; ++p) {
    switch (FoldCase(*p)) {
      case 'd': flags |= LinkFlags::kDirect; break;
      case 'c': flags |= LinkFlags::kCrash; break;
      case 'h': flags |= LinkFlags::kHold; break;
      case 'n': flags |= LinkFlags::kNormal; break;
      case 'f': flags |= LinkFlags::kFiles; break;
      case 'a': flags |= LinkFlags::kNoArc; break;
      default: break;
    }
  }
  constexpr std::uint16_t kBase =
      LinkFlags::kDirect | LinkFlags::kCrash | LinkFlags::kHold;
  if ((flags & kBase) == 0) flags |= LinkFlags::kNormal;
}

bool IsLink(const RunState& run, const NodeAddress& address) {
  for (std::uint16_t i = 0; i < run.links.count(); ++i) {
    if (run.links[i].address == address) return true;
  }
  return false;
}

bool HandleLink(RunState& run, const char* argument) {
  if (run.links.full()) return ConfigError(run, kMsgTooManyLinksLine);
  LinkRecord record;
  const char* cursor = argument;
  record.address = ParseAddress(run, cursor);
  ParseFlavourLetters(cursor, record.flags);
  if (FindRouteItem(run, record.address) == kNoItem) {
    AppendRouteItem(run, RouteItem{kNoItem, 0, record.address});
  }
  run.links.Add(record);
  return true;
}

bool HandleDefaultFlavor(RunState& run, const char* argument) {
  ParseFlavourLetters(argument, run.defaultFlavorSetting);
  return true;
}

}  // namespace weave
