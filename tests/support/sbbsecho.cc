/*
 * Sets up a scratch Synchronet tree, has sbbsecho pack netmail in it, and maps each destination
 * found in the outbound to its delivery. MissingSbbsecho should return "" before a SbbsechoNode is
 * made, since the constructor copies the installed text.dat. A round is then WriteNetmail, Run and
 * Routes, with Clear before the next one.
 */
#include "support/sbbsecho.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "support/binkley.h"

namespace weave::test {

std::string InstalledSynchronetCtrl() {
  const char* named = std::getenv("SBBSCTRL");
  if (named != nullptr && *named != '\0') return named;
  const std::string program = FindOnPath("sbbsecho");
  if (program.empty()) return "";
  std::error_code error;
  // Links are followed first, so a link in a bin folder still leads to the real tree:
  // /sbbs/exec/sbbsecho gives /sbbs/ctrl.
  const std::filesystem::path real = std::filesystem::canonical(program, error);
  if (error) return "";
  return (real.parent_path().parent_path() / "ctrl").string();
}

std::string MissingSbbsecho() {
  if (FindOnPath("sbbsecho").empty()) {
    return "not installed: sbbsecho (SBBSecho, the tosser of Synchronet, not packaged in "
           "Debian): SBBSecho cannot check the SBBSecho dialect";
  }
  const std::string ctrl = InstalledSynchronetCtrl();
  if (!FileExists(ctrl + "/text.dat")) {
    return "Synchronet's text.dat is not in " + (ctrl.empty() ? std::string("?") : ctrl) +
           " (set SBBSCTRL to the ctrl folder of the installed Synchronet): SBBSecho cannot "
           "check the SBBSecho dialect";
  }
  return "";
}

std::string SbbsechoIni(const std::string& linkSections, const std::string& routing) {
  return "Outbound = ../fido/outbound\n"
         "\n" + linkSections +
         "\n"
         "[weave]\n"
         "!include " + routing + "\n";
}

// `dir` is kept by reference and must outlive the node; `addresses` must not be empty.
SbbsechoNode::SbbsechoNode(const TempDir& dir, const std::vector<std::string>& addresses,
                           const std::string& sbbsechoIni)
    : dir_(dir), main_(addresses.front()) {
  for (const char* sub : {"ctrl", "data", "netmail", "fido"}) {
    std::filesystem::create_directory(dir.File(sub));
  }
  // copy_file throws when text.dat is not there.
  std::filesystem::copy_file(InstalledSynchronetCtrl() + "/text.dat", dir.File("ctrl/text.dat"));
  // Folders relative to ctrl/, where Synchronet's programs run.
  dir.Write("ctrl/main.ini", "[dir]\ndata = ../data/\nlogs = ../data/\n");
  std::string list;
  for (const std::string& address : addresses) list += (list.empty() ? "" : ", ") + address;
  dir.Write("ctrl/msgs.ini", "[fidonet]\naddr_list = " + list + "\nnetmail_dir = ../netmail/\n");
  dir.Write("ctrl/sbbsecho.ini", sbbsechoIni);
}

void SbbsechoNode::WriteNetmail(const std::string& destination) {
  // Counting up first names the files 1.msg, 2.msg and so on, so no message overwrites another.
  dir_.Write("netmail/" + std::to_string(++messages_) + ".msg", StoredNetmail(main_, destination));
}

ProgramResult SbbsechoNode::Run() const {
  // The shell sets SBBSCTRL for this run alone; the test's own environment, which
  // InstalledSynchronetCtrl reads, stays as it was. Input from /dev/null ends at once instead of
  // waiting for a key.
  return RunProgramIn(dir_.path(),
                      {"-c", "SBBSCTRL='" + dir_.File("ctrl") + "' exec '" +
                                 FindOnPath("sbbsecho") + "' </dev/null"},
                      "/bin/sh", 60);
}

std::map<std::string, std::string> SbbsechoNode::Routes() const {
  std::map<std::string, std::string> routes;
  // The main zone is needed because its outbound folder carries no zone suffix.
  const unsigned mainZone = ReadFidoAddress(main_).zone;
  for (const OutboundFile& file : ListOutbound(dir_.File("fido/outbound"), mainZone)) {
    AddPackedDestinations(ReadFile(file.path.string()), file.delivery, routes);
  }
  return routes;
}

std::string SbbsechoNode::Listing() const {
  const std::string log = dir_.File("data/sbbsecho.log");
  return OutboundListing(dir_.File("fido/outbound"), ReadFidoAddress(main_).zone) +
         (FileExists(log) ? ReadFile(log) : std::string());
}

void SbbsechoNode::Clear() {
  // Packets left from an earlier round would otherwise be read again by Routes. ctrl/ stays, so
  // the configuration holds for the next round.
  for (const char* sub : {"netmail", "fido"}) {
    std::filesystem::remove_all(dir_.File(sub));
    std::filesystem::create_directory(dir_.File(sub));
  }
  std::filesystem::remove(dir_.File("data/sbbsecho.log"));
  // Numbering can restart at 1 because the netmail folder is now empty.
  messages_ = 0;
}

}  // namespace weave::test
