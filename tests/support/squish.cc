#include "support/squish.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

namespace weave::test {

namespace {

struct Address {
  unsigned zone = 0, net = 0, node = 0, point = 0;
};

Address ParseAddress(const std::string& text) {
  Address a;
  std::sscanf(text.c_str(), "%u:%u/%u.%u", &a.zone, &a.net, &a.node, &a.point);
  return a;
}

void PutWord(std::string& out, unsigned value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

void PutField(std::string& out, const std::string& text, std::size_t size) {
  std::string field = text.substr(0, size - 1);
  field.resize(size, '\0');
  out += field;
}

// "00f00001.clo" and the like: a node's flow file or packet and its flavour.
bool ReadOutboundName(const std::string& name, unsigned& high, unsigned& low,
                      std::string& flavour) {
  if (name.size() != 12 || name[8] != '.') return false;
  char kind[3] = {name[10], name[11], '\0'};
  if (std::string(kind) != "lo" && std::string(kind) != "ut") return false;
  if (std::sscanf(name.c_str(), "%4x%4x", &high, &low) != 2) return false;
  switch (name[9]) {
    case 'c': flavour = "crash"; break;
    case 'd': flavour = "direct"; break;
    case 'h': flavour = "hold"; break;
    case 'f':
    case 'o': flavour = "normal"; break;
    default: flavour = std::string("flavour ") + name[9];
  }
  return true;
}

std::string Text(const Address& a) {
  std::string text =
      std::to_string(a.zone) + ":" + std::to_string(a.net) + "/" + std::to_string(a.node);
  if (a.point != 0) text += "." + std::to_string(a.point);
  return text;
}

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
  const unsigned mainZone = ParseAddress(main_).zone;
  std::vector<unsigned> zones = {1, 2, 3, 4, 5, 6, 7};
  for (const std::string& address : addresses_) zones.push_back(ParseAddress(address).zone);
  for (unsigned zone : zones) {
    char name[16];
    std::snprintf(name, sizeof name, "out.%03x", zone);
    if (zone != mainZone) std::filesystem::create_directory(dir_.File(name));
  }
}

void SquishNode::WriteNetmail(const std::string& destination) {
  const Address to = ParseAddress(destination);
  const Address from = ParseAddress(main_);
  // The stored message of FTS-0001: a 190-byte header, then the text.
  std::string message;
  PutField(message, "Test Sysop", 36);
  PutField(message, "Sysop", 36);
  PutField(message, "route to " + destination, 72);
  PutField(message, "31 Dec 26  12:00:00", 20);
  const unsigned kPrivateLocal = 0x0101;
  for (unsigned word : {0u, to.node, from.node, 0u, from.net, to.net, to.zone, from.zone, to.point,
                        from.point, 0u, kPrivateLocal, 0u}) {
    PutWord(message, word);
  }
  message += "\x01INTL " + std::to_string(to.zone) + ":" + std::to_string(to.net) + "/" +
             std::to_string(to.node) + " " + std::to_string(from.zone) + ":" +
             std::to_string(from.net) + "/" + std::to_string(from.node) + "\r";
  if (to.point != 0) message += "\x01TOPT " + std::to_string(to.point) + "\r";
  if (from.point != 0) message += "\x01FMPT " + std::to_string(from.point) + "\r";
  message += "Routing test.\r";
  message += '\0';
  dir_.Write("netmail/" + std::to_string(++messages_) + ".msg", message);
}

ProgramResult SquishNode::Run() const {
  // Its usage screen, should it show one, waits for Enter.
  return RunProgramIn(dir_.path(),
                      {"-c", "exec '" + FindOnPath("squish") + "' '-c" + dir_.File("squish.cfg") +
                                 "' out squash </dev/null"},
                      "/bin/sh", 60);
}

namespace {

// A flow file or packet of the outbound, and the node and flavour it is for.
struct OutboundFile {
  std::filesystem::path path;
  std::string delivery;
  bool flow;
};

std::vector<OutboundFile> ListOutbound(const std::string& root, unsigned mainZone) {
  std::vector<OutboundFile> files;
  for (const auto& entry : std::filesystem::directory_iterator(root)) {
    // "out" for the main zone, "out.003" for zone 3.
    const std::string name = entry.path().filename().string();
    unsigned zone = mainZone;
    if (name != "out" && (name.size() != 7 || name.compare(0, 4, "out.") != 0 ||
                          std::sscanf(name.c_str() + 4, "%3x", &zone) != 1)) {
      continue;
    }
    for (const auto& file : std::filesystem::recursive_directory_iterator(entry.path())) {
      if (!file.is_regular_file()) continue;
      const std::string fileName = file.path().filename().string();
      unsigned high, low;
      std::string flavour;
      if (!ReadOutboundName(fileName, high, low, flavour)) continue;
      Address a{zone, high, low, 0};
      // A point's files lie in its node's NNNNnnnn.pnt folder.
      const std::string parent = file.path().parent_path().filename().string();
      unsigned net, node;
      if (parent.size() == 12 && parent.compare(8, 4, ".pnt") == 0 &&
          std::sscanf(parent.c_str(), "%4x%4x", &net, &node) == 2) {
        a = {zone, net, node, low};
      }
      files.push_back({file.path(), Text(a) + " " + flavour, fileName[10] == 'l'});
    }
  }
  std::sort(files.begin(), files.end(),
            [](const OutboundFile& a, const OutboundFile& b) { return a.path < b.path; });
  return files;
}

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
  for (const OutboundFile& file : ListOutbound(dir_.path(), ParseAddress(main_).zone)) {
    const std::string content =
        file.flow ? FlowContent(dir_.path(), file.path) : ReadFile(file.path.string());
    // A packed message holds its subject between NULs.
    const std::string marker = std::string("\0route to ", 10);
    for (std::size_t at = content.find(marker); at != std::string::npos;
         at = content.find(marker, at + 1)) {
      const std::size_t begin = at + marker.size();
      const std::size_t end = content.find('\0', begin);
      if (end == std::string::npos) break;
      std::string& route = routes[content.substr(begin, end - begin)];
      if (route.find(file.delivery) != std::string::npos) continue;
      route += (route.empty() ? "" : " and ") + file.delivery;
    }
  }
  return routes;
}

std::string SquishNode::OutboundListing() const {
  std::string listing;
  for (const OutboundFile& file : ListOutbound(dir_.path(), ParseAddress(main_).zone)) {
    listing += file.path.string() + " (" + file.delivery + ")\n";
  }
  return listing;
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
