// hpt: route statements, one per link and section, narrowest section first,
// each naming the link as via and then the link itself and its destinations
// as full globs; a link that takes files gets the same lines again as
// routeFile statements, and its netmail lines are then routeMail. hpt takes
// the first statement whose glob matches, so nodes before nets before zones
// before the world keep the most specific route in front.
#include "output/dialects/dialects.h"
#include "output/writer_frame.h"
#include "run/run_state.h"

namespace weave {

namespace {

// List-form entries are then hpt globs over zone:net/node.point:
// 2:9990/20.*, 2:9993/*.*, 2:*/*.*, *:*/*.*.
constexpr FormatSettings kHptFormat = {1, 1, 0, 1, 0, 0};

constexpr FlavourWordTable kHptFlavours = {"crash", "direct", "hold", "normal"};

// The first record, in table order, of the address of link `k` whose flags
// hold all of `flags`; kNoLink when there is none.
constexpr std::uint16_t kNoLink = 0xFFFF;

std::uint16_t FirstRecord(const RunState& run, std::uint16_t k, std::uint16_t flags) {
  std::uint16_t first = kNoLink;
  run.links.VisitAddress(run.links[k].address, [&](std::uint16_t i) {
    if (first == kNoLink && (run.links[i].flags & flags) == flags) first = i;
  });
  return first;
}

void WriteHptRouteLines(RunState& run, std::uint16_t k) {
  const LinkRecord& link = run.links[k];
  // hpt knows no pattern links: a statement naming one as its via would
  // stop hpt altogether. What is routed via it is left to wider statements.
  if (IsPattern(link.address)) return;
  // A line that would list nothing is not written anyway.
  if (!LinkLineListsAnything(run, k, true)) return;
  // Nor a link at our own address: mail for us and our points stays here.
  if (run.ownAddresses.IsOwnAddress(link.address)) return;
  // tparser warns of a glob named twice under route, or under route and
  // routeFile, so each address is written once per keyword: its netmail
  // from its first record, its files from its first record that takes
  // them. hpt reads routeMail for netmail as it reads route, and only
  // routeFile for file attaches.
  const std::uint16_t filesRecord = FirstRecord(run, k, LinkFlags::kFiles);
  if (FirstRecord(run, k, 0) == k) {
    WriteKeywordLinkLine(run, k, filesRecord == kNoLink ? "route " : "routeMail ",
                         kHptFlavours, "", true);
  }
  if (filesRecord == k) {
    WriteKeywordLinkLine(run, k, "routeFile ", kHptFlavours, "", true);
  }
}

}  // namespace

void WriteHpt(RunState& run) {
  SetFormat(run, kHptFormat);
  // Kept for the rest of the run: the unrouted list follows in this syntax.
  run.commentChar = '#';
  WriteCommonHeader(run, "hpt");
  WriteSections(run, nullptr, WriteHptRouteLines, true);
}

}  // namespace weave
