// Everything one run of the program knows: the tables, the settings read
// from the configuration, the splice and the writers' output state. Each
// piece has its home here, so a test starts from a fresh RunState.
#ifndef WEAVE_DRIVER_RUN_STATE_H_
#define WEAVE_DRIVER_RUN_STATE_H_

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "driver/console.h"
#include "driver/splice.h"
#include "model/link_table.h"
#include "model/node_address.h"
#include "model/own_address_table.h"
#include "model/route_table.h"
#include "output/pattern_format.h"
#include "platform/file_system.h"

namespace weave {

struct NodelistIndex;

// What the three programs differ in.
struct Deliverable {
  const char* platformTag = "Win32";
  // The OS/2 build can only hold 8.3 names while it chooses a nodelist.
  bool shortNamesOnly = false;
};

struct RunState {
  RunState() = default;
  RunState(const RunState&) = delete;
  RunState& operator=(const RunState&) = delete;

  // Reserves the fixed capacities of the tables and buffers. False when
  // memory is short.
  bool AllocateStorage();

  // Where the run meets the world.
  Console console;
  FileSystem* files = &HostFileSystem();
  Deliverable deliverable;
  std::time_t (*clock)() = [] { return std::time(nullptr); };

  // Addresses and tables.
  NodeAddress currentAddress;
  OwnAddressTable ownAddresses;
  LinkTable links;
  RouteTable routes;
  std::uint16_t defaultFlavorSetting = LinkFlags::kHold;

  // The configuration and what its pass-1 keywords set.
  std::string configPath;
  std::uint32_t configLineNumber = 0;
  // True while the line being handled is the last of its keyword in the
  // file: its handler then knows that no later line wants what it read.
  bool lastLineOfKeyword = false;
  std::uint16_t routeKind = 0;
  std::uint16_t tmailNamedForm = 0;
  // 1 on, 0 off, 2 not given (minimised as if on).
  std::uint16_t minimizeSetting = 2;
  std::string logFilePath;
  std::string beginMarker;
  std::string endMarker;

  Splice splice;

  // The nodelist spinner keeps turning from one Nodeweave line to the next.
  std::uint16_t spinnerPosition = 0;
  // The nodelist file read last, as its scans need it, for the next
  // Nodeweave line that chooses the same file.
  std::shared_ptr<const NodelistIndex> heldNodelist;

  // The writers' output state.
  std::time_t startTime = 0;
  FormatSettings format;
  std::uint16_t sectionLevel = 0;
  std::string lineBuffer;
  std::string linePrefix;
  // The T-mail link that a wrapped line must end with; zone 0 when none.
  NodeAddress pendingVia;
  // While the routing section is written: for each route item, bit l set
  // when the walk below it lists anything at section level l, so that a
  // walk that would list nothing is passed over. Empty otherwise.
  std::vector<std::uint8_t> walkLevels;
  char commentChar = ';';
};

}  // namespace weave

#endif  // WEAVE_DRIVER_RUN_STATE_H_
