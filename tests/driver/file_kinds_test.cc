// Inputs that are not plain files, and inputs reached through symbolic
// links, in every place where the program reads a file: the real program
// run on them, the whole console and every file around it compared.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace weave {
namespace {

using test::Banner;
using test::MaskTime;
using test::RunProgramIn;
using test::TempDir;

// Far more than any run takes: a run that waits on an input is killed then,
// and fails, instead of holding up the tests.
constexpr int kDeadlineSeconds = 20;

// The configuration, with the names of the files it reads.
std::string Config(const std::string& dest, const std::string& routes,
                   const std::string& trust, const std::string& nodelist) {
  return "Address 2:450/10\nRouteType squish\nMinimize no\n"
         "RouteBegin \"BEGIN\"\nRouteEnd \"END\"\n"
         "WriteTo " + dest + "\n"                    // line 6
         "Link 2:450/1 c\n"                          // line 7
         "RouteFile " + routes + "\n"                // line 8
         "TrustFile " + trust + "\n"                 // line 9
         "Nodeweave " + nodelist + " Z 2 451\n";     // line 10
}

const std::string kDest = "head\nBEGIN\nold\nEND\ntail\n";
const std::string kRoutes = "2:450/1 2:452/*\n";
const std::string kTrust = "2:453/7 2:450/1\n";
const std::string kNodelist = "Zone,2\nHost,451\n,5\n";

const std::string kNewDest =
    "head\nBEGIN\n"
    "; Squish routing for 2:450/10. Created by Nodeweave generator 1.28b\n"
    ";                     <time>\n"
    ";\n"
    "; *** Direct links\n"
    ";\n"
    "Send Crash   1\n"
    ";\n"
    "; *** Route\n"
    ";\n"
    "; *** Nodes\n"
    "Route Crash             2:450/1  453/7\n"
    "; *** Nets\n"
    "Route Crash             2:450/1  452/All\n"
    "; *** Zones\n"
    "; *** Default\n"
    ";\n"
    "; !!! Unrouted !!!\n"
    "; ----------------\n"
    "; >>>  2:451/0\n"
    "END\ntail\n";

const std::string kScanned =
    "\nScanning config file..."
    "\nScanning route file routes.txt..."
    "\nScanning nodelist nodelist.451 for 2:451 nodeweave...";

const std::string kDone = kScanned +
                          "\nScanning route file trust.txt..."
                          "\nAdjusting routing...\nWriting routing..."
                          "\nDone! Total of 1 links and 5 items.";

// Every entry below `dir`, links not followed: its kind, and the target of
// a link or the content of a file (with the time of a routing section
// masked).
void AddEntries(const std::filesystem::path& top, const std::filesystem::path& directory,
                std::map<std::string, std::string>& entries) {
  namespace fs = std::filesystem;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
    std::string& what = entries[entry.path().lexically_relative(top).string()];
    switch (fs::symlink_status(entry.path()).type()) {
      case fs::file_type::symlink: what = "link to " + fs::read_symlink(entry.path()).string(); break;
      case fs::file_type::regular:
        // A run that read without end has left a file too large to look at.
        what = fs::file_size(entry.path()) > (1 << 20)
                   ? "file of " + std::to_string(fs::file_size(entry.path())) + " bytes"
                   : "file " + MaskTime(test::ReadFile(entry.path()));
        break;
      case fs::file_type::directory:
        what = "directory";
        AddEntries(top, entry.path(), entries);
        break;
      case fs::file_type::fifo: what = "FIFO"; break;
      case fs::file_type::socket: what = "socket"; break;
      default: what = "other"; break;
    }
  }
}

// Every entry below `dir`, links not followed: its kind, and the target of
// a link or the content of a file (with the time of a routing section
// masked).
std::map<std::string, std::string> Snapshot(const TempDir& dir) {
  std::map<std::string, std::string> entries;
  AddEntries(dir.path(), dir.path(), entries);
  return entries;
}

bool MakeSocket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  // The socket stays in the directory when its descriptor is closed.
  bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return bound;
}

enum class Make { kNothing, kFifo, kDirectory, kSocket };

// A thing that is no plain file: made as `target` in the directory (or
// named by it, when it is there already), and reached through `links`, a
// chain that ends at `target`, when there are any.
struct Kind {
  const char* name;
  Make make;
  std::string target;
  std::vector<std::string> links;  // from the name in the configuration on
};

const Kind kKinds[] = {
    {"a FIFO", Make::kFifo, "special", {}},
    {"a character device that never ends", Make::kNothing, "/dev/zero", {}},
    {"a character device that reads as empty", Make::kNothing, "/dev/null", {}},
    {"a directory", Make::kDirectory, "special", {}},
    {"a socket", Make::kSocket, "special", {}},
    {"a link to a FIFO", Make::kFifo, "target", {"special"}},
    {"a link to a character device", Make::kNothing, "/dev/zero", {"special"}},
    {"a link to a directory", Make::kDirectory, "target", {"special"}},
    {"a link to a socket", Make::kSocket, "target", {"special"}},
    {"a chain of two links to a FIFO", Make::kFifo, "target", {"special", "middle"}},
    {"a dangling link", Make::kNothing, "nowhere", {"special"}},
    {"a link to itself", Make::kNothing, "special", {"special"}},
};

// Makes `kind` in `dir`; the name to give in the configuration, empty when
// this system cannot make it.
std::string MakeKind(const TempDir& dir, const Kind& kind) {
  bool made = true;
  switch (kind.make) {
    case Make::kNothing: break;
    case Make::kFifo: made = mkfifo(dir.File(kind.target).c_str(), 0600) == 0; break;
    case Make::kDirectory: made = mkdir(dir.File(kind.target).c_str(), 0755) == 0; break;
    case Make::kSocket: made = MakeSocket(dir.File(kind.target)); break;
  }
  if (!made) return std::string();
  for (std::size_t i = 0; i < kind.links.size(); ++i) {
    const std::string& next = i + 1 < kind.links.size() ? kind.links[i + 1] : kind.target;
    if (symlink(next.c_str(), dir.File(kind.links[i]).c_str()) != 0) return std::string();
  }
  return kind.links.empty() ? kind.target : kind.links[0];
}

enum class Role { kConfig, kDest, kRoutes, kTrust, kNodelist };

struct Place {
  const char* name;
  Role role;
  // The console after the banner when the file there cannot be opened.
  std::string console;
  // Whether the run got past WriteTo, which leaves the output file with the
  // destination's head.
  bool headCopied;
};

const Place kPlaces[] = {
    {"configuration", Role::kConfig, "\nCannot open config file.", false},
    {"destination", Role::kDest, "\nScanning config file...\nCannot open dest file.", false},
    {"route file", Role::kRoutes,
     "\nScanning config file...\nweavegen.cfg 8: Cannot open file."
     "\nScanning nodelist nodelist.451 for 2:451 nodeweave...",
     true},
    {"trust file", Role::kTrust, kScanned + "\nweavegen.cfg 9: Cannot open file.", true},
    {"nodelist", Role::kNodelist,
     "\nScanning config file...\nScanning route file routes.txt..."
     "\nweavegen.cfg 10: Cannot open file.",
     true},
};

TEST(FileKindsTest, AnInputThatIsNoPlainFileStopsTheRunAtOnce) {
  for (const Place& place : kPlaces) {
    for (const Kind& kind : kKinds) {
      const std::string what = std::string(kind.name) + " as the " + place.name;
      TempDir dir;
      std::string special = MakeKind(dir, kind);
      if (special.empty()) {
        std::printf("not run here: %s\n", what.c_str());
        continue;
      }
      auto named = [&](Role role, const char* plain) {
        return place.role == role ? special : std::string(plain);
      };
      dir.Write("weavegen.cfg",
                Config(named(Role::kDest, "route.cfg"), named(Role::kRoutes, "routes.txt"),
                       named(Role::kTrust, "trust.txt"), named(Role::kNodelist, "nodelist.451")));
      dir.Write("route.cfg", kDest);
      dir.Write("routes.txt", kRoutes);
      dir.Write("trust.txt", kTrust);
      dir.Write("nodelist.451", kNodelist);
      std::map<std::string, std::string> expected = Snapshot(dir);
      if (place.headCopied) expected["NW$WEAVE.$$$"] = "file head\nBEGIN\n";

      std::vector<std::string> args;
      if (place.role == Role::kConfig) args.push_back(special);
      test::ProgramResult result = RunProgramIn(dir.path(), args, WEAVE32_PATH, kDeadlineSeconds);
      EXPECT_EQ(result.status, 1) << what;
      EXPECT_EQ(result.console, Banner() + place.console) << what;
      EXPECT_EQ(Snapshot(dir), expected) << what;
    }
  }
}

// Where the files a run reads are found, from the names in the
// configuration: the real files lie in files/.
enum class Way { kLinkBeside, kChainThroughAnotherDirectory, kAbsoluteLink };

TEST(FileKindsTest, InputsAndTheDestinationAreReachedThroughLinks) {
  struct Case {
    const char* name;
    Way way;
  } const kCases[] = {
      {"each name a link into files/", Way::kLinkBeside},
      {"each name a chain of two links, each target taken from its own directory",
       Way::kChainThroughAnotherDirectory},
      {"each name a link to the whole path of its file", Way::kAbsoluteLink},
  };
  for (const Case& c : kCases) {
    TempDir dir;
    ASSERT_EQ(mkdir(dir.File("files").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.File("links").c_str(), 0755), 0);
    auto reach = [&](const std::string& name, const std::string& content) {
      dir.Write("files/" + name, content);
      bool linked = true;
      switch (c.way) {
        case Way::kLinkBeside:
          linked = symlink(("files/" + name).c_str(), dir.File(name).c_str()) == 0;
          break;
        case Way::kChainThroughAnotherDirectory:
          linked = symlink(("links/" + name).c_str(), dir.File(name).c_str()) == 0 &&
                   symlink(("../files/" + name).c_str(), dir.File("links/" + name).c_str()) == 0;
          break;
        case Way::kAbsoluteLink:
          linked = symlink(dir.File("files/" + name).c_str(), dir.File(name).c_str()) == 0;
          break;
      }
      EXPECT_TRUE(linked) << c.name << ": " << name;
    };
    const std::string config = Config("route.cfg", "routes.txt", "trust.txt", "nodelist.451");
    reach("weavegen.cfg", config);
    reach("route.cfg", kDest);
    reach("routes.txt", kRoutes);
    reach("trust.txt", kTrust);
    reach("nodelist.451", kNodelist);
    ASSERT_EQ(chmod(dir.File("files/route.cfg").c_str(), 0640), 0) << c.name;
    std::map<std::string, std::string> expected = Snapshot(dir);

    // A run that stops after pass 3 shows where the output file is made:
    // beside the file the links lead to.
    dir.Write("files/weavegen.cfg", config + "RouteFile missing\n");
    expected["files/weavegen.cfg"] = "file " + config + "RouteFile missing\n";
    test::ProgramResult result = RunProgramIn(dir.path(), {}, WEAVE32_PATH, kDeadlineSeconds);
    EXPECT_EQ(result.status, 1) << c.name;
    EXPECT_EQ(result.console, Banner() + kScanned + "\nweavegen.cfg 11: Cannot open file.")
        << c.name;
    expected["files/NW$WEAVE.$$$"] = "file head\nBEGIN\n";
    EXPECT_EQ(Snapshot(dir), expected) << c.name;

    // A whole run replaces the file the links lead to, and they stay.
    dir.Write("files/weavegen.cfg", config);
    expected["files/weavegen.cfg"] = "file " + config;
    expected.erase("files/NW$WEAVE.$$$");
    expected["files/route.cfg"] = "file " + kNewDest;
    result = RunProgramIn(dir.path(), {}, WEAVE32_PATH, kDeadlineSeconds);
    EXPECT_EQ(result.status, 0) << c.name;
    EXPECT_EQ(result.console, Banner() + kDone) << c.name;
    EXPECT_EQ(Snapshot(dir), expected) << c.name;
    if (!test::TestingWin32Program()) {
      struct stat st;
      ASSERT_EQ(stat(dir.File("files/route.cfg").c_str(), &st), 0) << c.name;
      EXPECT_EQ(st.st_mode & 07777, 0640u) << c.name;
    }
  }
}

}  // namespace
}  // namespace weave
