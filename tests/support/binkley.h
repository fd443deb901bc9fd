// Netmail as the tossers take it in and give it out here: a stored message
// of FTS-0001 (a *.MSG file) written for a destination, and the
// Binkley-style outbound that a tosser leaves read back as where each
// message went. The subject of every message names its destination.
#ifndef WEAVE_TESTS_SUPPORT_BINKLEY_H_
#define WEAVE_TESTS_SUPPORT_BINKLEY_H_

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace weave::test {

struct FidoAddress {
  unsigned zone = 0, net = 0, node = 0, point = 0;
};

// "zone:net/node" or "zone:net/node.point".
FidoAddress ReadFidoAddress(const std::string& text);
std::string FidoAddressText(const FidoAddress& address);

// The bytes of a *.MSG file: private netmail from `from` to `destination`
// (both "zone:net/node" or with ".point"), with INTL and, for points,
// TOPT and FMPT lines; its subject is "route to " and the destination.
std::string StoredNetmail(const std::string& from, const std::string& destination);

// A flow file or packet of an outbound and what it is for: "zone:net/node
// flavour" (flavour crash, direct, hold or normal; a point's node with
// ".point"), and whether it is a flow file (?lo) rather than a packet (?ut).
struct OutboundFile {
  std::filesystem::path path;
  std::string delivery;
  bool flow;
};

// The flow files and packets in the folder `outbound` (the zone
// `mainZone`) and in the folders beside it named like it with ".ZZZ" (zone
// ZZZ in hex), points in their NNNNnnnn.pnt folders, sorted by path.
std::vector<OutboundFile> ListOutbound(const std::string& outbound, unsigned mainZone);

// Adds the destination of every packed message in `content` to `routes`,
// as going to `delivery`; several deliveries of one destination are joined
// by " and ".
void AddPackedDestinations(const std::string& content, const std::string& delivery,
                           std::map<std::string, std::string>& routes);

// The outbound's files, one a line, for messages.
std::string OutboundListing(const std::string& outbound, unsigned mainZone);

}  // namespace weave::test

#endif  // WEAVE_TESTS_SUPPORT_BINKLEY_H_
