/*
 * Makes nodelist text from short "Keyword,number" entries, and one large list to a fixed line
 * count. Nodelist puts the header first and expands the entries in the order given, which matters
 * because a node belongs to the zone, region, net or hub line above it.
 */
#include "support/nodelist_maker.h"

namespace weave::test {

std::string NodelistLine(const std::string& keyword, int number) {
  const std::string n = std::to_string(number);
  return keyword + "," + n + ",Sample_System_" + n + ",Exampleton,Pat_Placeholder_" + n +
         ",-Unpublished-,300,CM,XA,V34,IBN,INA:node" + n + ".example,IFC\r\n";
}

std::string NodelistHeader(int day) {
  const std::string d = std::to_string(day);
  return ";A Sample Nodelist for Friday, August 21, 2026 -- Day number " + d + " : 04711\r\n"
         ";A\r\n"
         ";S This list is invented for testing; no system in it exists.\r\n"
         ";S Flags: CM continuous mail, IBN binkp, INA internet address.\r\n"
         ";S\r\n";
}

std::string Nodelist(int day, const std::vector<std::string>& lines) {
  std::string text = NodelistHeader(day);
  for (const std::string& line : lines) {
    if (line.empty() || line[0] == ';') {
      text += line + "\r\n";
      continue;
    }
    // ",101" splits into an empty keyword and 101, so the line starts with a comma. An entry
    // without a number after its comma makes stoi throw.
    std::size_t comma = line.find(',');
    text += NodelistLine(line.substr(0, comma), std::stoi(line.substr(comma + 1)));
  }
  return text;
}

std::string SampleNodelist(int day) {
  return Nodelist(day, {"Zone,2",   "Region,24", ",1",      "Host,450", ",1",
                        ",2",       "Hub,100",   ",101",    "Pvt,102",  "Down,103",
                        ";S the eastern hub",    "Hub,200", "Hold,201", ",202",
                        "Region,25", ",9",       "Host,2501", ",1",     "Zone,3",
                        "Host,450", ",7"});
}

std::string FullCapacityNodelist() {
  std::string text = "Host,450,Host\n";
  for (int i = 1; i <= 4000; ++i) {
    text += ",";
    text += std::to_string(i);
    text += ",Node\n";
  }
  int lines = 4001;
  // Each full net takes 1000 lines, its host and 999 nodes. From 4001 lines, nets 500 to 534 reach
  // 39,001; net 535 stops after node 998, at exactly 40,000.
  for (int net = 500; lines < 40000; ++net) {
    text += "Host,";
    text += std::to_string(net);
    text += ",Other\n";
    ++lines;
    for (int i = 1; i < 1000 && lines < 40000; ++i, ++lines) {
      text += ",";
      text += std::to_string(i);
      text += ",Node\n";
    }
  }
  return text;
}

}  // namespace weave::test
