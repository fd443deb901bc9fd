// Where each route of the run came from, and what resolution and
// minimisation did to it: kept as the routes are made, for the operator
// who asks why mail for an address goes where it goes (--explain).
#ifndef WEAVE_RUN_PROVENANCE_H_
#define WEAVE_RUN_PROVENANCE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "model/route_table.h"

namespace weave {

// The rule that gave an item its `via`.
struct RouteOrigin {
  enum Kind : std::uint8_t {
    kNone = 0,       // no rule routed it
    kDefaultRoute,   // a DefaultRoute line of the configuration
    kRouteFile,      // a line of a route file
    kTrustFile,      // a line of a trust file that re-routed it
    kNodelist,       // a hub or node line of a nodelist, below its hub or host
  };
  Kind kind = kNone;
  // In Provenance::files; 0 is the configuration file.
  std::uint16_t file = 0;
  // The line (piece) of that file; for the nodelist, the node's line.
  std::uint32_t line = 0;
  // For the nodelist: the line of the hub or host line that named the relay.
  std::uint32_t relayLine = 0;
};

// Sets the note of item `i` in `notes`, which first grows to `count` items
// with none (kNoItem).
inline void NoteFor(std::vector<std::uint16_t>& notes, std::size_t count, std::uint16_t i,
                    std::uint16_t note) {
  if (notes.size() < count) notes.resize(count, kNoItem);
  notes[i] = note;
}

struct Provenance {
  // Only a run that is asked to explain keeps what follows; for any other
  // the sources only set `current`.
  bool recording = false;
  // The files routes came from, the configuration first.
  std::vector<std::string> files{std::string()};
  // What the next route is recorded with (set by each source as it reads).
  RouteOrigin current;
  // For each route item, the rule that gave it its `via` last.
  std::vector<RouteOrigin> via;
  // For each link record from a Link line, that line; links made by
  // resolution come after them.
  std::vector<std::uint32_t> linkLines;

  // Each item's `via` as the rules left it, as resolution's first step
  // left it (relays hung under their best cover), and as resolution left
  // it; empty until resolution has run.
  std::vector<std::uint16_t> ruleVia;
  std::vector<std::uint16_t> coverVia;
  std::vector<std::uint16_t> resolvedVia;
  // For an item that loop detection made a root: the item whose chain came
  // back to it (itself, or another item); kNoItem for the others.
  std::vector<std::uint16_t> loopFoundFrom;
  // For a relay that step 1 left unrouted although a routed pattern covers
  // it: that pattern, whose chain leads back to the relay; kNoItem for the
  // others.
  std::vector<std::uint16_t> refusedCover;
  // For an item that minimisation left out: the pattern item that covers it.
  std::vector<std::uint16_t> coveredBy;

  // The lines of the routing section, as it is written, and the item of
  // each entry in them: the line by where it begins in the output file,
  // in the order written.
  struct Listed {
    std::uint64_t lineStart;
    std::uint16_t item;
  };
  std::vector<Listed> listed;

  // The index of a file's name, entered the first time it is asked for.
  std::uint16_t FileIndex(const std::string& path) {
    for (std::size_t i = 1; i < files.size(); ++i) {
      if (files[i] == path) return static_cast<std::uint16_t>(i);
    }
    files.push_back(path);
    return static_cast<std::uint16_t>(files.size() - 1);
  }

  // Item `index` was just routed by the current rule.
  void Record(std::uint16_t index) {
    if (!recording) return;
    if (index >= via.size()) via.resize(index + std::size_t{1});
    via[index] = current;
  }

  // Link record `k` comes from the Link line `line`.
  void RecordLink(std::uint32_t line) {
    if (recording) linkLines.push_back(line);
  }

  const RouteOrigin& Of(std::uint16_t index) const {
    static const RouteOrigin kNoOrigin;
    return index < via.size() ? via[index] : kNoOrigin;
  }
};

}  // namespace weave

#endif  // WEAVE_RUN_PROVENANCE_H_
