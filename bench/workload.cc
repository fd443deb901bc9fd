// Writes a full-capacity workload into a directory: the configuration
// weavegen.cfg, its route and trust files, a FidoNet-scale nodelist and the
// destination file. The mix is chosen so that every stage has real work:
// chains of relays and loops for resolution, patterns with their own
// single addresses below them for minimisation, hubs and hosts the nodelist
// names but does not route, and re-routed targets.
//
//   weave_workload DIR [--dialect WORD] [--items N] [--links N]
//                      [--nodelist-lines N] [--nodeweave N]
//
// The route table ends up holding exactly --items items and the link table
// exactly --links links (a few of them added by resolution for addresses
// routed via the node itself). The expected totals are printed on the
// standard output as "links N items N" and so can be checked against the
// program's closing line.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr unsigned kAll = 0xFFFF;

struct Address {
  unsigned zone, net, node;
  auto operator<=>(const Address&) const = default;
};

std::string Text(const Address& a) {
  auto field = [](unsigned v) { return v == kAll ? std::string("*") : std::to_string(v); };
  return field(a.zone) + ":" + field(a.net) + "/" + field(a.node);
}

// Mirrors how the program fills its route table, so the generator knows the
// item count of what it writes: AddVia enters any address, RouteVia skips
// the node's own ones.
class Items {
 public:
  explicit Items(std::set<Address> own) : own_(std::move(own)) {}
  std::size_t count() const { return items_.size(); }
  bool Has(const Address& a) const { return items_.count(a) != 0; }
  // How many items entering `a` would add.
  std::size_t Cost(const Address& a, bool routed) const {
    if (routed && own_.count(a)) return 0;
    return Has(a) ? 0 : 1;
  }
  void AddVia(const Address& a) { items_.insert(a); }
  void RouteVia(const Address& a) {
    if (!own_.count(a)) items_.insert(a);
  }

 private:
  std::set<Address> own_;
  std::set<Address> items_;
};

// A small deterministic generator, so two runs write the same files.
class Random {
 public:
  unsigned Next(unsigned bound) {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<unsigned>((state_ >> 33) % bound);
  }

 private:
  unsigned long long state_ = 0x5eed;
};

struct Options {
  std::string dir;
  std::string dialect = "squish";
  unsigned items = 5000;
  unsigned links = 0;  // 0: a fifth of the items, at most 1000
  unsigned nodelistLines = 40000;
  unsigned nodeweave = 5;  // Nodeweave lines, one net each
};

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&](unsigned& out) {
      if (i + 1 >= argc) return false;
      out = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
      return true;
    };
    if (arg == "--dialect" && i + 1 < argc) {
      options.dialect = argv[++i];
    } else if (arg == "--items") {
      if (!value(options.items)) return false;
    } else if (arg == "--links") {
      if (!value(options.links)) return false;
    } else if (arg == "--nodelist-lines") {
      if (!value(options.nodelistLines)) return false;
    } else if (arg == "--nodeweave") {
      if (!value(options.nodeweave)) return false;
    } else if (options.dir.empty() && arg[0] != '-') {
      options.dir = arg;
    } else {
      return false;
    }
  }
  if (options.links == 0) options.links = options.items / 5 > 1000 ? 1000 : options.items / 5;
  return !options.dir.empty() && options.items >= 500 && options.links >= 50 &&
         options.links <= 1000 && options.items <= 5000 && options.nodelistLines >= 5000 &&
         options.nodeweave >= 1 && options.nodeweave <= 100;
}

const char* const kCities[] = {"Moscow", "Berlin", "Helsinki", "Prague", "Kyiv",
                               "Oslo", "Riga", "Vienna", "Warsaw", "Sofia"};
const char* const kNames[] = {"Ivan_Petrov", "Hans_Meier", "Matti_Virtanen",
                              "Jan_Novak", "Olga_Shevchenko", "Ola_Nordmann",
                              "Janis_Berzins", "Franz_Huber", "Piotr_Nowak",
                              "Georgi_Ivanov"};

std::string NodelistLine(Random& random, const char* keyword, unsigned number) {
  std::ostringstream line;
  line << keyword << ',' << number << ",Station_" << number << '_' << random.Next(1000)
       << ',' << kCities[random.Next(10)] << ',' << kNames[random.Next(10)] << ",7-"
       << 100 + random.Next(900) << '-' << 1000000 + random.Next(9000000)
       << ",33600,CM,XA,V34,V42B,IBN,INA:f" << number << ".example.net\r\n";
  return line.str();
}

// The nets the Nodeweave lines select: three in zone mode, two in segment
// mode, and for more lines nets of zone 2 from 5060 on in either mode.
// Their size depends on the item count and their number only, so the
// nodelist can grow around them.
struct ScannedNet {
  unsigned zone, net;
  char mode;
};
const ScannedNet kFirstScanned[] = {
    {2, 5020, 'Z'}, {2, 5030, 'Z'}, {1, 278, 'Z'}, {2, 5040, 'N'}, {2, 5050, 'R'}};
std::vector<ScannedNet> scanned;

void ChooseScannedNets(unsigned lines) {
  for (unsigned i = 0; i < lines; ++i) {
    scanned.push_back(i < 5 ? kFirstScanned[i]
                            : ScannedNet{2, 5060 + 10 * (i - 5), "ZNR"[i % 3]});
  }
}

constexpr unsigned kHubEvery = 25;

bool IsScanned(unsigned net) {
  for (const ScannedNet& s : scanned) {
    if (s.net == net) return true;
  }
  return false;
}

// One net of the nodelist: the host line, a few nodes below the host, then
// hub groups. Returns the number of lines written.
unsigned WriteNet(std::ostream& out, Random& random, unsigned net, unsigned nodes) {
  out << NodelistLine(random, "Host", net);
  unsigned lines = 1;
  for (unsigned n = 1; n <= nodes; ++n, ++lines) {
    const char* keyword = "";
    if (n % kHubEvery == 0) {
      keyword = "Hub";
    } else {
      switch (random.Next(12)) {
        case 0: keyword = "Pvt"; break;
        case 1: keyword = "Hold"; break;
        case 2: keyword = "Down"; break;
        default: break;
      }
    }
    out << NodelistLine(random, keyword, n);
  }
  return lines;
}

void WriteNodelist(const Options& options, unsigned scannedNodes, Random& random) {
  std::ofstream out(options.dir + "/nodelist/nodelist.352", std::ios::binary);
  out << ";A FidoNet Nodelist for Friday, December 18, 2026 -- Day number 352 : 31337\r\n"
      << ";A\r\n;A This list is a sample made for measuring; it lists no real system.\r\n";
  unsigned lines = 3;
  // Zone shares of the nodelist and where their net numbers start.
  struct ZonePlan {
    unsigned zone, share, firstNet;
  };
  const ZonePlan zones[] = {{1, 25, 100}, {2, 50, 4500}, {3, 15, 600}, {4, 10, 900}};
  unsigned scannedLines = 0;
  for (unsigned i = 0; i < scanned.size(); ++i) scannedLines += scannedNodes + 1;
  unsigned filler = options.nodelistLines - lines - scannedLines;
  for (const ZonePlan& plan : zones) {
    unsigned budget = filler * plan.share / 100;
    if (plan.zone == 4) budget = options.nodelistLines - lines - scannedLines;
    out << NodelistLine(random, "Zone", plan.zone);
    ++lines;
    --budget;
    // The zone's own nodes come right after the zone line.
    for (unsigned n = 1; n <= 5; ++n, ++lines, --budget) {
      out << NodelistLine(random, "", n);
    }
    for (const ScannedNet& s : scanned) {
      if (s.zone != plan.zone) continue;
      unsigned written = WriteNet(out, random, s.net, scannedNodes);
      lines += written;
      scannedLines -= written;
    }
    unsigned net = plan.firstNet;
    unsigned region = plan.zone * 10;
    unsigned netsInRegion = 0;
    while (budget > 0) {
      if (netsInRegion == 0) {
        out << NodelistLine(random, "Region", region++);
        ++lines;
        --budget;
        // A region's independent nodes.
        for (unsigned n = 1; n <= 3 && budget > 0; ++n, ++lines, --budget) {
          out << NodelistLine(random, "", n);
        }
        netsInRegion = 20;
        continue;
      }
      while (IsScanned(net)) ++net;
      unsigned size = 10 + random.Next(60);
      if (size + 1 > budget) size = budget - 1;
      unsigned written = size == 0 ? 0 : WriteNet(out, random, net++, size);
      if (written == 0) {
        out << NodelistLine(random, "", 999);
        written = 1;
      }
      lines += written;
      budget -= written;
      --netsInRegion;
    }
  }
  out << "\x1a";
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: weave_workload DIR [--dialect WORD] [--items N(500..5000)]"
                 " [--links N(50..1000)] [--nodelist-lines N(>=5000)]"
                 " [--nodeweave N(1..100)]\n");
    return 2;
  }
  Random random;
  const Address main{2, 5020, 1};
  const Address aka{2, 5020, 2000};
  Items items({main, aka});
  std::system(("mkdir -p '" + options.dir + "/nodelist' '" + options.dir + "/routes'").c_str());

  std::ostringstream config;
  config << "; weave configuration: generated workload, " << options.items << " items, "
         << options.links << " links, " << options.nodelistLines << " nodelist lines\n"
         << "LogFile weave.log\n"
         << "Address " << Text(main) << "\nAddress " << Text(aka) << "\n"
         << "RouteType " << options.dialect << "\n"
         << "Minimize yes\n"
         << "RouteBegin \"; ROUTE BEGIN\"\nRouteEnd \"; ROUTE END\"\n"
         << "WriteTo route.cfg\n"
         << "DefaultFlavor c\n\n; Direct links\n";

  // Links: most of them in zone 2, spread over many nets, a few abroad and
  // two whole-net links. Five more come from addresses routed via us.
  const unsigned viaUs = 5;
  const unsigned linkLines = options.links - viaUs;
  const char* const kFlavours[] = {"c", "d", "h", "n", "cf", "ha", "Crash", "d a",
                                   "", "hold", "cd", "nf"};
  std::vector<Address> links;
  for (unsigned i = 0; i < linkLines; ++i) {
    Address a;
    if (i == 7 || i == 11) {
      a = {2, 5900 + i, kAll};
    } else if (i % 40 == 3) {
      a = {3, 600 + i % 150, 1 + i % 97};
    } else if (i % 40 == 9) {
      a = {1, 100 + i % 250, 1 + i % 89};
    } else {
      a = {2, 4500 + i % 500, 100 + i / 500 * 7 + i % 50};
    }
    if (items.Has(a) || a == main || a == aka) a = {2, 6000 + i, 1};
    links.push_back(a);
    items.AddVia(a);
    config << "Link " << Text(a) << ' ' << kFlavours[i % 12]
           << (i % 5 == 0 ? " ; uplink" : "") << "\n";
  }

  // The nodelist contributes about a seventh of the items.
  ChooseScannedNets(options.nodeweave);
  const unsigned nets = static_cast<unsigned>(scanned.size());
  const unsigned scannedNodes = options.items / 7 / nets;
  config << "\n; Hub routing from the nodelist\n";
  for (const ScannedNet& s : scanned) {
    config << "Nodeweave nodelist/nodelist.* " << s.mode << ' ' << s.zone << ' ' << s.net
           << "\n";
    items.AddVia({s.zone, s.net, 0});
    for (unsigned n = 1; n <= scannedNodes; ++n) {
      if (n % kHubEvery == 0) {
        items.AddVia({s.zone, s.net, n});
      } else {
        items.RouteVia({s.zone, s.net, n});
      }
    }
  }
  WriteNodelist(options, scannedNodes, random);
  // An older nodelist beside it that the pattern must pass over.
  {
    std::ofstream old(options.dir + "/nodelist/nodelist.345", std::ios::binary);
    old << ";A An older nodelist\r\nZone,2,Old\r\nHost,5020,Old\r\n,1,Old\r\n";
  }

  // Trust files: destinations routed via whichever listed neighbour is a
  // link, the last one winning (with the re-routing message).
  std::ostringstream trust;
  trust << "; trust lines: destination, then neighbours\n";
  const unsigned trustLines = options.items / 8;
  for (unsigned i = 0; i < trustLines; ++i) {
    Address d = i % 3 == 0 ? Address{3, 700 + i, kAll} : Address{2, 7000 + i / 50, i % 50 + 1};
    const Address& n1 = links[(i * 7) % linkLines];
    const Address& n2 = links[(i * 13 + 5) % linkLines];
    trust << Text(d) << ' ' << Text(n1);
    if (i % 4 == 0) trust << " 2:9999/" << i;  // not a link: passed over
    if (i % 2 == 0) trust << ' ' << Text(n2);
    trust << (i % 10 == 0 ? " ; via neighbours\n" : "\n");
    items.RouteVia(d);
  }

  // Default routes: the world, two zones and a redirect via the node itself.
  std::vector<std::string> defaults;
  defaults.push_back(Text(links[0]) + " World");
  items.RouteVia({kAll, kAll, kAll});
  defaults.push_back(Text(links[1]) + " 1:*/* 3:*/*");
  items.RouteVia({1, kAll, kAll});
  items.RouteVia({3, kAll, kAll});
  defaults.push_back(Text(links[2]) + " 2:*/* ; rest of the zone");
  items.RouteVia({2, kAll, kAll});
  defaults.push_back("> " + Text(main) + " 2:5020/3000 4:*/*");
  items.AddVia(main);
  items.RouteVia({2, 5020, 3000});
  items.RouteVia({4, kAll, kAll});
  // Four more routed via us: they and 2:5020/3000 become links.
  defaults.push_back(Text(main) + " 2:5020/3001 2:5020/3002 2:5020/3003 2:5020/3004");
  for (unsigned n = 3001; n <= 3004; ++n) items.RouteVia({2, 5020, n});

  // Route files fill the rest: net patterns with single addresses below them
  // (covered when they go the same way, exceptions when not), the scanned
  // nets under links, chains of relays that are no links, loops, and relays
  // nothing routes.
  const unsigned routeFiles = 4;
  std::vector<std::ostringstream> route(routeFiles);
  for (auto& r : route) r << "; route lines: relay, then what goes via it\n";
  {
    std::ostringstream& r = route[0];
    r << Text(links[3]) << " 2:5020/* 2:5030/*\n";
    r << Text(links[4]) << " 2:5040/* 2:5050/* 1:278/*\n";
    items.RouteVia({2, 5020, kAll});
    items.RouteVia({2, 5030, kAll});
    items.RouteVia({2, 5040, kAll});
    items.RouteVia({2, 5050, kAll});
    items.RouteVia({1, 278, kAll});
    // The nets of further Nodeweave lines, likewise.
    for (std::size_t i = 5; i < scanned.size(); ++i) {
      const Address pattern{scanned[i].zone, scanned[i].net, kAll};
      r << Text(links[3 + i % 2]) << ' ' << Text(pattern) << "\n";
      items.RouteVia(pattern);
    }
    // Loops of two relays, each caught by resolution.
    for (unsigned i = 0; i < 3; ++i) {
      Address x{2, 8000 + i, 1}, y{2, 8000 + i, 2};
      r << Text(x) << ' ' << Text(y) << "\n" << Text(y) << ' ' << Text(x) << "\n";
      items.AddVia(x);
      items.RouteVia(y);
    }
    // Relays whose only cover is routed via themselves: they stay unrouted
    // and are listed as such.
    r << "5:100/1 5:100/*\n5:101/7 5:101/*\n";
    items.AddVia({5, 100, 1});
    items.RouteVia({5, 100, kAll});
    items.AddVia({5, 101, 7});
    items.RouteVia({5, 101, kAll});
  }
  unsigned line = 0;
  unsigned net = 4600;
  while (items.count() < options.items) {
    std::ostringstream& r = route[1 + line % (routeFiles - 1)];
    const Address& link = links[(line * 11 + 17) % linkLines];
    std::string text;
    std::size_t left = options.items - items.count();
    if (line % 5 == 4) {
      // A chain: targets via a relay that is no link, routed via a second
      // such relay, routed via a link.
      unsigned chainNet = 9100 + line / 5;
      Address first{2, chainNet, 1}, second{2, chainNet, 2};
      if (items.Cost(first, true) + items.Cost(second, true) > left) {
        ++line;
        continue;
      }
      r << Text(link) << ' ' << Text(first) << "\n";
      items.RouteVia(first);
      r << Text(first) << " 2\n";  // the node alone: 2:<net>/2
      items.RouteVia(second);
      text = Text(second);
      for (unsigned n = 3; n < 12 && items.count() < options.items; ++n) {
        text += ' ' + std::to_string(n);
        items.RouteVia({2, chainNet, n});
      }
      r << text << (line % 3 == 0 ? " ; chain\n" : "\n");
      ++line;
      continue;
    }
    // A net pattern and some of its nodes, most via the same link (covered),
    // one via another link (an exception), written with abbreviations.
    Address pattern{2, net, kAll};
    text = Text(link) + ' ' + Text(pattern);
    items.RouteVia(pattern);
    for (unsigned n = 1; n <= 10 && items.count() < options.items; ++n) {
      text += ' ' + std::to_string(n);  // abbreviated against the net before
      items.RouteVia({2, net, n});
    }
    r << text << "\n";
    if (items.count() < options.items) {
      const Address& other = links[(line * 11 + 29) % linkLines];
      r << Text(other) << ' ' << Text(Address{2, net, 11}) << "\n";
      items.RouteVia({2, net, 11});
    }
    ++net;
    ++line;
  }

  for (unsigned i = 0; i < routeFiles; ++i) {
    std::ofstream(options.dir + "/routes/route" + std::to_string(i) + ".txt",
                  std::ios::binary)
        << route[i].str();
    config << "RouteFile routes/route" << i << ".txt\n";
  }
  std::ofstream(options.dir + "/routes/trust.txt", std::ios::binary) << trust.str();
  config << "\nTrustFile routes/trust.txt\n\n";
  for (const std::string& d : defaults) config << "DefaultRoute " << d << "\n";
  std::ofstream(options.dir + "/weavegen.cfg", std::ios::binary) << config.str();

  // The destination: a mail processor's configuration with the markers.
  std::ofstream dest(options.dir + "/route.cfg", std::ios::binary);
  dest << "; Mail processor configuration\n";
  for (unsigned i = 0; i < 200; ++i) {
    dest << "Area" << i << "  /var/spool/fido/area" << i << "  -$ -p2:5020/1\n";
  }
  dest << "; ROUTE BEGIN\n; old routing\n; ROUTE END\n";
  for (unsigned i = 0; i < 50; ++i) dest << "; tail line " << i << "\n";

  // What a run reads, each file once, the destination last (as the floor
  // program takes them): the configuration, the newest nodelist, every
  // route and trust file.
  std::ofstream reads(options.dir + "/reads.txt");
  reads << "weavegen.cfg\nnodelist/nodelist.352\n";
  for (unsigned i = 0; i < routeFiles; ++i) reads << "routes/route" << i << ".txt\n";
  reads << "routes/trust.txt\nroute.cfg\n";

  std::printf("links %u items %zu\n", options.links, items.count());
  return items.count() == options.items ? 0 : 1;
}
