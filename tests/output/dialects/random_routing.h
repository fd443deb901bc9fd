// Random routings for the node 2:100/1 (with 1:100/1): Link and
// DefaultRoute arguments drawn from few zones, nets and nodes, so that
// targets meet, cover one another and fall under the links; now and then a
// pattern, the world, a relay that is no link, or this node as the relay.
#ifndef WEAVE_TESTS_OUTPUT_DIALECTS_RANDOM_ROUTING_H_
#define WEAVE_TESTS_OUTPUT_DIALECTS_RANDOM_ROUTING_H_

#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace weave::test {

inline constexpr const char* kRandomMainAddress = "2:100/1";
inline constexpr const char* kRandomOtherAddress = "1:100/1";

struct RandomRouting {
  std::vector<std::string> links;  // each the argument of a Link line
  std::vector<std::string> rules;  // each the argument of a DefaultRoute line
};

inline std::string RandomAddress(std::mt19937& random) {
  const unsigned kind = random() % 12;
  const std::string zone = std::to_string(1 + random() % 3);
  const std::string net = std::to_string(100 + random() % 4);
  const std::string node = std::to_string(1 + random() % 12);
  if (kind == 0) return "World";
  if (kind == 1) return zone + ":*/*";
  if (kind <= 3) return zone + ":" + net + "/*";
  return zone + ":" + net + "/" + node;
}

inline RandomRouting MakeRandomRouting(unsigned seed) {
  std::mt19937 random(seed);
  RandomRouting routing;
  static const char* const kFlags[] = {"", "c", "d", "h", "cf", "da", "hfa", "f"};
  const int links = 1 + static_cast<int>(random() % 8);
  std::vector<std::string> linkAddresses;
  for (int i = 0; i < links; ++i) {
    std::string address = RandomAddress(random);
    if (address == "World") address = "2:100/50";
    linkAddresses.push_back(address);
    routing.links.push_back(address + " " + kFlags[random() % std::size(kFlags)]);
  }
  const int rules = 3 + static_cast<int>(random() % 12);
  for (int r = 0; r < rules; ++r) {
    // Mostly via a link, else via a relay that is no link or via this node.
    const unsigned choice = random() % 10;
    std::string via = choice < 7   ? linkAddresses[random() % linkAddresses.size()]
                      : choice < 9 ? RandomAddress(random)
                                   : std::string(kRandomMainAddress);
    if (via == "World") via = "2:101/7";
    std::string line = via;
    const int targets = 1 + static_cast<int>(random() % 6);
    for (int t = 0; t < targets; ++t) line.append(" ").append(RandomAddress(random));
    routing.rules.push_back(line);
  }
  return routing;
}

}  // namespace weave::test

#endif  // WEAVE_TESTS_OUTPUT_DIALECTS_RANDOM_ROUTING_H_
