/*
 * Prints the route table by reading run.routes alone, turning the index by which an item names
 * another into that item's address.
 */
#include "support/route_dump.h"

namespace weave::test {

namespace {

std::string Field(std::uint16_t value) {
  return value == kWildcard ? std::string("*") : std::to_string(value);
}

}  // namespace

std::string PlainAddress(const NodeAddress& address) {
  return Field(address.zone) + ":" + Field(address.net) + "/" + Field(address.node);
}

std::string DumpRoutes(const RunState& run) {
  std::string text;
  for (std::uint16_t i = 0; i < run.routes.count(); ++i) {
    const RouteItem& item = run.routes[i];
    text += PlainAddress(item.target);
    // The two marker values are tested before via serves as an index; one beyond the table prints
    // as its bare number, such as #9.
    if (item.via == kNoItem) {
      text += " root";
    } else if (item.via == kCovered) {
      text += " covered";
    } else if (item.via < run.routes.count()) {
      text += " via " + PlainAddress(run.routes[item.via].target);
    } else {
      text += " via #" + std::to_string(item.via);
    }
    if (item.viaOnly != 0) text += " relay";
    text += "\n";
  }
  return text;
}

}  // namespace weave::test
