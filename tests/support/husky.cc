/*
 * Builds a scratch node for hpt and tparser, runs them on it, and reads the outbound back as
 * sorted relative file names. WriteHuskyNode lays out the folders and the configuration and
 * returns the HuskyNode that the later calls take. The routing file named in that configuration is
 * not written here, so it has to be in place before RunTparser or Deliver. OutboundFiles computes
 * from a link and a flavour the list that Deliver should return, so the two must name and order
 * files alike. Deliver leaves the outbound empty, so one node can serve several destinations in
 * turn.
 */
#include "support/husky.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

namespace weave::test {

namespace fs = std::filesystem;

Husky FindHusky() {
  Husky husky{FindOnPath("hpt"), FindOnPath("tparser"), ""};
  if (husky.hpt.empty() || husky.tparser.empty()) {
    husky.missing =
        "hpt and tparser (the Husky tosser and its configuration checker, not "
        "packaged in Debian) are not on the PATH: hpt does not read the hpt section";
  }
  return husky;
}

HuskyNode WriteHuskyNode(const std::string& root, const std::vector<std::string>& addresses,
                         const std::vector<std::string>& links) {
  // At first bso/ holds nothing but out, so OutboundFolders, which lists the parent of the
  // Outbound, meets none of the other folders made here.
  for (const char* folder : {"in", "protin", "localin", "tmpin", "bso/out", "tmpout", "log",
                             "dupes", "nodelist", "seq", "msgb/netmail", "msgb/bad",
                             "msgb/dupe"}) {
    fs::create_directories(root + "/" + folder);
  }
  std::string config = "Sysop Test Sysop\n";
  for (const std::string& address : addresses) config += "Address " + address + "\n";
  config += "Inbound " + root + "/in\n"
            "ProtInbound " + root + "/protin\n"
            "LocalInbound " + root + "/localin\n"
            "TempInbound " + root + "/tmpin\n"
            "Outbound " + root + "/bso/out\n"
            "TempOutbound " + root + "/tmpout\n"
            "LogFileDir " + root + "/log\n"
            "DupeHistoryDir " + root + "/dupes\n"
            "NodelistDir " + root + "/nodelist\n"
            "SeqDir " + root + "/seq\n"
            "MsgBaseDir " + root + "/msgb\n"
            "NetmailArea NetmailArea " + root + "/msgb/netmail -b Msg\n"
            "BadArea BadArea " + root + "/msgb/bad -b Msg\n"
            "DupeArea DupeArea " + root + "/msgb/dupe -b Msg\n";
  for (const std::string& link : links) {
    config += "\nLink " + link + "\nAka " + link + "\nOurAka " + addresses.front() + "\n";
  }
  config += "\ninclude " + root + "/routing\n";
  WriteFile(root + "/config", config);
  // stoi stops at the colon, so "2:9990/1" gives zone 2. `addresses` must not be empty.
  return {root, root + "/config", root + "/bso/out", std::stoi(addresses.front())};
}

std::vector<std::string> SectionVias(const std::string& section) {
  std::vector<std::string> vias;
  std::istringstream lines(section);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string keyword, flavour, via;
    words >> keyword >> flavour >> via;
    // The linear search keeps the vias in the order of their first appearance.
    if (std::find(vias.begin(), vias.end(), via) == vias.end()) vias.push_back(via);
  }
  return vias;
}

TparserResult RunTparser(const Husky& husky, const HuskyNode& node) {
  TparserResult result{RunProgramIn(node.root, {node.config}, husky.tparser), ""};
  // Both texts of the run are searched, so a doubt counts whichever of them it lands in.
  std::istringstream lines(result.run.output + result.run.console);
  for (std::string line; std::getline(lines, line);) {
    std::string lower = line;
    // tolower is undefined for negative values, which a plain char above 127 can have, hence the
    // cast.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.find("warning") != std::string::npos || lower.find("error") != std::string::npos) {
      result.doubts += line + "\n";
    }
  }
  return result;
}

namespace {

// The outbound and the folders of other zones beside it.
std::vector<fs::path> OutboundFolders(const HuskyNode& node) {
  const fs::path outbound(node.outbound);
  std::vector<fs::path> folders;
  for (const auto& entry : fs::directory_iterator(outbound.parent_path())) {
    const std::string name = entry.path().filename().string();
    // rfind from position 0 is a prefix test: for an Outbound named "out" it takes "out" and
    // "out.003".
    if (entry.is_directory() && name.rfind(outbound.filename().string(), 0) == 0) {
      folders.push_back(entry.path());
    }
  }
  return folders;
}

}  // namespace

std::vector<std::string> Deliver(const Husky& husky, const HuskyNode& node,
                                 const std::string& destination, bool attach) {
  const std::string text = node.root + "/text.txt";
  const std::string file = node.root + "/attach.txt";
  WriteFile(text, "Routing test.\n");
  if (attach) WriteFile(file, "Attached.\n");
  const ProgramResult posted = RunProgramIn(
      node.root,
      {"-c", node.config, "post", "-nt", "Sysop", "-at", destination, "-s",
       attach ? file : std::string("routing"), "-f", attach ? "pvt loc att" : "pvt loc", text},
      husky.hpt);
  // EXPECT rather than ASSERT lets a failed run go on to the collecting and emptying below, so its
  // leftovers do not show up in the next call.
  EXPECT_EQ(posted.status, 0) << posted.output << posted.console;
  const ProgramResult packed = RunProgramIn(node.root, {"-c", node.config, "pack"}, husky.hpt);
  EXPECT_EQ(packed.status, 0) << packed.output << packed.console;
  std::vector<std::string> files;
  const fs::path holder = fs::path(node.outbound).parent_path();
  // The folder list is complete before the loop starts, so removing a folder in the body disturbs
  // no directory walk still under way.
  for (const fs::path& folder : OutboundFolders(node)) {
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      if (entry.is_regular_file()) {
        files.push_back(fs::relative(entry.path(), holder).generic_string());
      }
    }
    fs::remove_all(folder);
  }
  // The loop removed the Outbound itself as well, and the configuration still names it.
  fs::create_directory(node.outbound);
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::string> OutboundFiles(const HuskyNode& node, const std::string& via,
                                       const std::string& flavour, bool attach) {
  unsigned zone = 0, net = 0, number = 0, point = 0;
  // Three fields are enough; without ".point" the fourth stays unread and `point` keeps its 0.
  if (std::sscanf(via.c_str(), "%u:%u/%u.%u", &zone, &net, &number, &point) < 3) {
    ADD_FAILURE() << "not an address: " << via;
    return {};
  }
  char name[64];
  std::string path = fs::path(node.outbound).filename().string();
  if (static_cast<int>(zone) != node.zone) {
    std::snprintf(name, sizeof name, ".%03x", zone);
    path += name;
  }
  // Net and node are four hex digits each: 2:9990/2 gives /27060002, and point 5 of it gives
  // /27060002.pnt/00000005.
  std::snprintf(name, sizeof name, "/%04x%04x", net, number);
  path += name;
  if (point != 0) {
    std::snprintf(name, sizeof name, ".pnt/%08x", point);
    path += name;
  }
  const char letter = flavour == "normal" ? 'o' : flavour.front();
  std::vector<std::string> files = {path + "." + letter + "ut"};
  // Normal mail breaks the pattern of one letter for both files: its packet is .out but its flow
  // file .flo. The flow file goes in front because "flo" sorts before "out" and "clo" before
  // "cut", which matches the sorted list from Deliver.
  if (attach) files.insert(files.begin(), path + "." + (letter == 'o' ? 'f' : letter) + "lo");
  return files;
}

}  // namespace weave::test
