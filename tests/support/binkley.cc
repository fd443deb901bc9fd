/*
 * Builds stored netmail messages and turns an outbound directory tree back into addresses and
 * flavours as text. StoredNetmail writes the destination into the subject behind "route to ", and
 * AddPackedDestinations searches content for that same wording, so the two must change together.
 * ListOutbound works from file and folder names alone, without opening a file, and OutboundListing
 * prints its result. Nothing is kept between calls; AddPackedDestinations accumulates in the
 * caller's map.
 */
#include "support/binkley.h"

#include <algorithm>
#include <cstdio>

namespace weave::test {

FidoAddress ReadFidoAddress(const std::string& text) {
  FidoAddress a;
  // Scanning stops at the first part that does not match, so "2:450/1" leaves the point at the
  // value FidoAddress starts with.
  std::sscanf(text.c_str(), "%u:%u/%u.%u", &a.zone, &a.net, &a.node, &a.point);
  return a;
}

std::string FidoAddressText(const FidoAddress& a) {
  std::string text = std::to_string(a.zone);
  text += ':';
  text += std::to_string(a.net);
  text += '/';
  text += std::to_string(a.node);
  if (a.point != 0) {
    text += '.';
    text += std::to_string(a.point);
  }
  return text;
}

namespace {

// Low byte first, and bits above the sixteenth are dropped: 450 (0x01C2) becomes C2 01.
void PutWord(std::string& out, unsigned value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

void PutField(std::string& out, const std::string& text, std::size_t size) {
  // Cutting at size - 1 leaves room for at least one NUL, so a field is terminated even when its
  // text is too long.
  std::string field = text.substr(0, size - 1);
  field.resize(size, '\0');
  out += field;
}

// "00f00001.clo" and the like: a node's flow file or packet and its flavour.
bool ReadOutboundName(const std::string& name, unsigned& high, unsigned& low,
                      std::string& flavour) {
  if (name.size() != 12 || name[8] != '.') return false;
  const std::string kind = name.substr(10);
  if (kind != "lo" && kind != "ut") return false;
  // Two groups of four hex digits: "00f00001" gives high 240 and low 1.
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

}  // namespace

std::string StoredNetmail(const std::string& fromText, const std::string& destination) {
  const FidoAddress to = ReadFidoAddress(destination);
  const FidoAddress from = ReadFidoAddress(fromText);
  // A 190-byte header, then the text.
  std::string message;
  PutField(message, "Test Sysop", 36);
  PutField(message, "Sysop", 36);
  PutField(message, "route to " + destination, 72);
  PutField(message, "31 Dec 26  12:00:00", 20);
  const unsigned kPrivateLocal = 0x0101;
  // The text fields take 36 + 36 + 72 + 20 = 164 bytes and these 13 words 26, which makes the 190.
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
  // Appended as a char, because a "\0" literal would add nothing.
  message += '\0';
  return message;
}

std::vector<OutboundFile> ListOutbound(const std::string& outbound, unsigned mainZone) {
  std::vector<OutboundFile> files;
  const std::filesystem::path main(outbound);
  const std::string base = main.filename().string();
  if (!std::filesystem::is_directory(main.parent_path())) return files;
  for (const auto& entry : std::filesystem::directory_iterator(main.parent_path())) {
    // "out" for the main zone, "out.003" for zone 3.
    const std::string name = entry.path().filename().string();
    // Stays the main zone for the base folder; a three-digit suffix overwrites it and is read as
    // hex, so "out.010" is zone 16.
    unsigned zone = mainZone;
    if (name != base &&
        (name.size() != base.size() + 4 || name.compare(0, base.size(), base) != 0 ||
         name[base.size()] != '.' ||
         std::sscanf(name.c_str() + base.size() + 1, "%3x", &zone) != 1)) {
      continue;
    }
    for (const auto& file : std::filesystem::recursive_directory_iterator(entry.path())) {
      if (!file.is_regular_file()) continue;
      const std::string fileName = file.path().filename().string();
      unsigned high, low;
      std::string flavour;
      if (!ReadOutboundName(fileName, high, low, flavour)) continue;
      FidoAddress a{zone, high, low, 0};
      // A point's files lie in its node's NNNNnnnn.pnt folder.
      const std::string parent = file.path().parent_path().filename().string();
      unsigned net, node;
      if (parent.size() == 12 && parent.compare(8, 4, ".pnt") == 0 &&
          std::sscanf(parent.c_str(), "%4x%4x", &net, &node) == 2) {
        // Here the folder names the node and the file's low half the point: 00000003.clo in
        // 01c2000a.pnt, zone 2, is 2:450/10.3.
        a = {zone, net, node, low};
      }
      files.push_back({file.path(), FidoAddressText(a) + " " + flavour, fileName[10] == 'l'});
    }
  }
  // Directory iteration has no specified order, so sorting by path keeps listings comparable.
  std::sort(files.begin(), files.end(),
            [](const OutboundFile& a, const OutboundFile& b) { return a.path < b.path; });
  return files;
}

void AddPackedDestinations(const std::string& content, const std::string& delivery,
                           std::map<std::string, std::string>& routes) {
  // A packed message holds its subject between NULs.
  const std::string marker = std::string("\0route to ", 10);
  for (std::size_t at = content.find(marker); at != std::string::npos;
       at = content.find(marker, at + 1)) {
    const std::size_t begin = at + marker.size();
    const std::size_t end = content.find('\0', begin);
    if (end == std::string::npos) break;
    // Creates an empty entry for a new destination; further deliveries are joined with " and ",
    // and one already in the text is not added again.
    std::string& route = routes[content.substr(begin, end - begin)];
    if (route.find(delivery) != std::string::npos) continue;
    route += (route.empty() ? "" : " and ") + delivery;
  }
}

std::string OutboundListing(const std::string& outbound, unsigned mainZone) {
  std::string listing;
  for (const OutboundFile& file : ListOutbound(outbound, mainZone)) {
    listing += file.path.string() + " (" + file.delivery + ")\n";
  }
  return listing;
}

}  // namespace weave::test
