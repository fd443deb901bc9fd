// SBBSecho, the tosser of Synchronet, run on a Synchronet tree of a test's
// own: netmail written as *.MSG files into its netmail folder, sbbsecho run
// to pack it, and the Binkley outbound it leaves read back as where each
// message went. Synchronet is not packaged in Debian; where sbbsecho is not
// on the PATH the tests that need it are skipped.
#ifndef WEAVE_TESTS_SUPPORT_SBBSECHO_H_
#define WEAVE_TESTS_SUPPORT_SBBSECHO_H_

#include <map>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace weave::test {

// The ctrl folder of the installed Synchronet, whose text.dat (the texts
// every Synchronet program loads) the scratch trees take: the one that
// SBBSCTRL names, else the ctrl folder beside the exec folder that holds
// sbbsecho (links followed), as Synchronet lays out its tree.
std::string InstalledSynchronetCtrl();

// What is missing to run SBBSecho, as a message for GTEST_SKIP; "" when
// nothing is.
std::string MissingSbbsecho();

// sbbsecho.ini as a sysop keeps it: the outbound ../fido/outbound (and
// ../fido/outbound.ZZZ for other zones), `linkSections` (the sysop's
// sections of the links), then the anchor section [weave] and
// `!include <routing>`, a path relative to ctrl/ or absolute: the file weave
// writes.
std::string SbbsechoIni(const std::string& linkSections, const std::string& routing);

// A Synchronet tree in a scratch directory: ctrl/ with main.ini, msgs.ini
// naming our addresses (the first the main one) and the netmail folder, the
// installed text.dat, and `sbbsechoIni` as sbbsecho.ini, whose outbound
// must be ../fido/outbound.
class SbbsechoNode {
 public:
  SbbsechoNode(const TempDir& dir, const std::vector<std::string>& addresses,
               const std::string& sbbsechoIni);

  // Writes netmail from the main address to `destination` ("zone:net/node"
  // or "zone:net/node.point") into the netmail folder, with the destination
  // in its subject.
  void WriteNetmail(const std::string& destination);

  // sbbsecho with this tree's ctrl/ as SBBSCTRL: packs the netmail.
  ProgramResult Run() const;

  // Where each message went, by its destination: "zone:net/node flavour"
  // (crash, direct, hold or normal; a point with ".point") of the packet
  // that holds it, several joined by " and ". A message found nowhere is
  // left out.
  std::map<std::string, std::string> Routes() const;

  // The outbound's files, and sbbsecho's log, for messages.
  std::string Listing() const;

  // Empties the netmail folder and the outbound for the next messages.
  void Clear();

 private:
  const TempDir& dir_;
  std::string main_;
  int messages_ = 0;
};

}  // namespace weave::test

#endif  // WEAVE_TESTS_SUPPORT_SBBSECHO_H_
