#include "support/squish.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "support/binkley.h"

namespace weave::test {

namespace {

unsigned ZoneOf(const std::string& address) { return ReadFidoAddress(address).zone; }

}  // namespace

std::string MissingSquishTools() {
  std::string missing;
  if (FindOnPath("squish").empty()) missing += " squish";
  for (const char* archiver : {"/usr/bin/zip", "/usr/bin/unzip"}) {
    if (access(archiver, X_OK) != 0) missing += std::string(" ") + archiver;
  }
  if (missing.empty()) return "";
  return "not installed:" + missing +
         " (squish is the Maximus 3.03 Unix port, not packaged in Debian): Squish cannot "
         "check the Squish dialect";
}

SquishNode::SquishNode(const TempDir& dir, const std::vector<std::string>& addresses,
                       const std::string& routeFile)
    : dir_(dir), main_(addresses.front()), addresses_(addresses) {
  for (const char* sub : {"in", "netmail", "bad", "dupes"}) {
    std::filesystem::create_directory(dir.File(sub));
  }
  // The first archiver is the one Squish packs with; its commands need
  // full paths. A zip archive begins with the bytes "PK\3\4".
  dir.Write("compress.cfg",
            "Archiver ZIP\n"
            "  Extension ZIP\n"
            "  Ident 0,504b0304\n"
            "  Add /usr/bin/zip -j -q %a %f\n"
            "  Extract /usr/bin/unzip -j -o -qq %a %f\n"
            "  View /usr/bin/unzip -l %a\n"
            "End Archiver\n");
  std::string config;
  for (const std::string& address : addresses) config += "Address " + address + "\n";
  config += "Origin Routing test\n"
            "NetFile " + dir.File("in") + "\n"
            "Outbound " + dir.File("out") + "\n"
            "NetArea NETMAIL " + dir.File("netmail") + "\n"
            "BadArea BAD " + dir.File("bad") + "\n"
            "DupeArea DUPES " + dir.File("dupes") + "\n"
            "Compress " + dir.File("compress.cfg") + "\n"
            "Routing " + routeFile + "\n"
            "LogFile " + dir.File("squish.log") + "\n"
            // Otherwise packets for one net and node in two zones are
            // taken for one.
            "CheckZones\n";
  dir.Write("squish.cfg", config);
  MakeOutbound();
}

// The outbound of every zone the tests use (1 to 7 and the node's own) is
// there from the start: this Squish crashes now and then on mail for a zone
// whose outbound it has not found when it starts.
void SquishNode::MakeOutbound() const {
  std::filesystem::create_directory(dir_.File("out"));
  const unsigned mainZone = ZoneOf(main_);
  std::vector<unsigned> zones = {1, 2, 3, 4, 5, 6, 7};
  for (const std::string& address : addresses_) zones.push_back(ZoneOf(address));
  for (unsigned zone : zones) {
    char name[16];
    std::snprintf(name, sizeof name, "out.%03x", zone);
    if (zone != mainZone) std::filesystem::create_directory(dir_.File(name));
  }
}

void SquishNode::WriteNetmail(const std::string& destination) {
  dir_.Write("netmail/" + std::to_string(++messages_) + ".msg", StoredNetmail(main_, destination));
}

ProgramResult SquishNode::Run() const {
  // Its usage screen, should it show one, waits for Enter.
  return RunProgramIn(dir_.path(),
                      {"-c", "exec '" + FindOnPath("squish") + "' '-c" + dir_.File("squish.cfg") +
                                 "' out squash </dev/null"},
                      "/bin/sh", 60);
}

namespace {

// The packets a flow file sends, unpacked: each line names a file, with a
// leading '#' or '^' for what to do with it once sent.
std::string FlowContent(const std::string& root, const std::filesystem::path& flow) {
  std::string content;
  std::istringstream lines(ReadFile(flow.string()));
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && (line[0] == '#' || line[0] == '^' || line[0] == '~')) line.erase(0, 1);
    if (line.empty() || !FileExists(line)) continue;
    content +=
        RunProgramIn(root, {"-c", "exec /usr/bin/unzip -p '" + line + "'"}, "/bin/sh", 60).output;
  }
  return content;
}

}  // namespace

std::map<std::string, std::string> SquishNode::Routes() const {
  std::map<std::string, std::string> routes;
  for (const OutboundFile& file : ListOutbound(dir_.File("out"), ZoneOf(main_))) {
    AddPackedDestinations(
        file.flow ? FlowContent(dir_.path(), file.path) : ReadFile(file.path.string()),
        file.delivery, routes);
  }
  return routes;
}

std::string SquishNode::OutboundListing() const {
  return test::OutboundListing(dir_.File("out"), ZoneOf(main_));
}

void SquishNode::Clear() {
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
    const std::string name = entry.path().filename().string();
    if (name == "netmail" || name == "out" || name.compare(0, 4, "out.") == 0) {
      std::filesystem::remove_all(entry.path());
    }
  }
  MakeOutbound();
  std::filesystem::create_directory(dir_.File("netmail"));
  messages_ = 0;
}

}  // namespace weave::test
