// hpt and tparser, the Husky tosser and its configuration checker, run on a
// node of a test's own in a scratch directory: a fidoconfig around one of
// our sections, what tparser doubts in it, and where hpt packs a netmail.
// Neither program is packaged in Debian; where they are not on the PATH the
// tests that need them are skipped.
#ifndef WEAVE_TESTS_SUPPORT_HUSKY_H_
#define WEAVE_TESTS_SUPPORT_HUSKY_H_

#include <string>
#include <vector>

#include "support/test_support.h"

namespace weave::test {

struct Husky {
  std::string hpt;
  std::string tparser;
  std::string missing;  // why the tests cannot run, or "" when they can
};

// hpt and tparser as found on the PATH.
Husky FindHusky();

// A node for hpt: the directory the programs run in, its fidoconfig, its
// Outbound folder, beside which the folders of other zones lie, and the zone
// of its main address, whose mail goes into the Outbound itself.
struct HuskyNode {
  std::string root;
  std::string config;
  std::string outbound;
  int zone;
};

// A fidoconfig of a node at `addresses` (the first the main one) with every
// folder below `root`, which it makes: a link block for each of `links`,
// then `include root/routing`. hpt's folders are all different ones, as hpt
// demands, and SeqDir spares hpt a second's wait for each message it
// writes. The configuration is root/config.
HuskyNode WriteHuskyNode(const std::string& root, const std::vector<std::string>& addresses,
                         const std::vector<std::string>& links);

// The via word of every statement in an hpt section, each once.
std::vector<std::string> SectionVias(const std::string& section);

// tparser on the node's configuration; `doubts` holds every line it
// printed that warns of something or reports an error, and stays empty when
// it accepts the whole configuration without a word of doubt.
struct TparserResult {
  ProgramResult run;
  std::string doubts;
};
TparserResult RunTparser(const Husky& husky, const HuskyNode& node);

// `hpt post` of a netmail from the main address to `destination` (with
// `attach`, a file attach of root/attach.txt), then `hpt pack`. Returns the
// files that then lie in the outbound and the folders of other zones,
// relative to the folder that holds them (out/27060002.hut,
// out.003/00640001.dut), sorted, and empties them again. A failure of either
// run is a test failure. hpt marks what it packed as sent, so it never
// packs a message twice.
std::vector<std::string> Deliver(const Husky& husky, const HuskyNode& node,
                                 const std::string& destination, bool attach = false);

// What Deliver finds for mail packed via the link `via` ("2:9990/2") with
// `flavour` (crash, direct, hold or normal): the netmail packet, and with
// `attach` the flow file beside it.
std::vector<std::string> OutboundFiles(const HuskyNode& node, const std::string& via,
                                       const std::string& flavour, bool attach = false);

}  // namespace weave::test

#endif  // WEAVE_TESTS_SUPPORT_HUSKY_H_
