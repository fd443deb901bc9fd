// Squish run on a node of a test's own: netmail written as *.MSG files into
// its netmail folder, `squish out squash` run over them, and the Binkley
// outbound it leaves read back as where each message went.
#ifndef WEAVE_TESTS_SUPPORT_SQUISH_H_
#define WEAVE_TESTS_SUPPORT_SQUISH_H_

#include <map>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace weave::test {

// What of squish, zip and unzip (its archiver here) is missing, as a
// message for GTEST_SKIP; "" when all of them are there.
std::string MissingSquishTools();

// A Squish node in a scratch directory: squish.cfg with the node's
// addresses (the first the main one), compress.cfg with zip, and the
// folders, an outbound for each of the zones 1 to 7 and the node's own
// among them; the route file is `routeFile` (an absolute path).
class SquishNode {
 public:
  SquishNode(const TempDir& dir, const std::vector<std::string>& addresses,
             const std::string& routeFile);

  // Writes netmail from the main address to `destination`
  // ("zone:net/node" or "zone:net/node.point") into the netmail folder,
  // with the destination in its subject.
  void WriteNetmail(const std::string& destination);

  // `squish out squash`: packs the netmail and runs the route file.
  ProgramResult Run() const;

  // Where each message went, by its destination: "zone:net/node flavour"
  // (crash, direct, hold or normal) of the flow file or packet that holds
  // it, several joined by " and ". A message found nowhere is left out.
  std::map<std::string, std::string> Routes() const;

  // The outbound's files, for messages.
  std::string OutboundListing() const;

  // Empties the netmail folder and the outbound for the next messages.
  void Clear();

 private:
  void MakeOutbound() const;

  const TempDir& dir_;
  std::string main_;
  std::vector<std::string> addresses_;
  int messages_ = 0;
};

}  // namespace weave::test

#endif  // WEAVE_TESTS_SUPPORT_SQUISH_H_
