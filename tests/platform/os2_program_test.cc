// The OS/2 program, weave2.exe as the OS/2 build tree below this one made
// it, run under 2ine, which loads OS/2 programs on Linux and answers their
// DOSCALLS: what it writes and prints must be what the host program weave2
// writes and prints, with CR LF line ends. Configurations and destinations
// are OS/2 text files; paths name drives and use either separator.
//
// Each run is a process of its own: 2ine's lx_loader is started in its own
// directory (it loads its DOSCALLS from there), with the run's directory
// mounted as drive C: (2ine.cfg, under XDG_CONFIG_HOME), whose root is
// then the current directory.
//
// 2ine is an API layer, not OS/2. What it cannot show is left to the
// shared code's host tests and to a real system: it opens files without
// their sharing modes, so the hold of NW$WEAVE.$$$ against a second run is
// not seen here (file_system_test.cc holds the host's to it); DosMove
// renames through link() and unlink() of the Linux file system, so the
// steps are tried here as a cut-off run leaves their files, and each step
// failing in turn is tried by replace_steps_test.cc on the host.
#include <fcntl.h>
#include <signal.h>
#include <sys/personality.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "output/dialects/dialect_cases.h"
#include "support/nodelist_maker.h"
#include "support/test_support.h"

namespace weave {
namespace {

namespace fs = std::filesystem;
using test::ProgramResult;
using test::TempDir;

const std::string kTree = WEAVE_OS2_TREE;
const std::string kLoader = WEAVE_LX_LOADER;

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// `prefix` and the number `n`. (Built piece by piece: GCC 12 warns falsely
// on "text" + std::string.)
std::string Numbered(const char* prefix, std::size_t n) {
  std::string text = prefix;
  text += std::to_string(n);
  return text;
}

// Text with LF line ends as an OS/2 text file has it.
std::string CrLf(const std::string& text) { return Replace(text, "\n", "\r\n"); }

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The names in `dir`.
std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

void Copy(const std::string& from, const std::string& to) {
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

struct Os2Result {
  int status = -1;
  std::string console;  // the standard error stream, as written
  std::string output;   // the standard output stream, as written
  double seconds = 0;
};

// Runs `command` in `directory` with `environment` added, its address space
// limited to `memoryLimit` bytes when that is not 0, and waits for it,
// `deadlineSeconds` at most.
Os2Result RunCommand(const std::vector<std::string>& command, const std::string& directory,
               const std::vector<std::string>& environment, rlim_t memoryLimit = 0,
               int deadlineSeconds = 300) {
  TempDir streams;
  const std::string err = streams.File("err"), out = streams.File("out");
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int in = open("/dev/null", O_RDONLY);
    if (errFd < 0 || outFd < 0 || in < 0 || chdir(directory.c_str()) != 0) _exit(127);
    dup2(in, 0);
    dup2(outFd, 1);
    dup2(errFd, 2);
    for (const std::string& setting : environment) putenv(strdup(setting.c_str()));
    // 2ine maps the 16-bit segments of the C library's start at fixed low
    // addresses, which a randomized layout may have taken already.
    personality(ADDR_NO_RANDOMIZE);
    if (memoryLimit != 0) {
      rlimit limit{memoryLimit, memoryLimit};
      setrlimit(RLIMIT_AS, &limit);
    }
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  Os2Result run;
  int status = 0;
  auto deadline = start + std::chrono::seconds(deadlineSeconds);
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << command[0] << " did not end within " << deadlineSeconds << " s";
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  run.seconds = took.count();
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.console = test::ReadFile(err);
  run.output = test::ReadFile(out);
  return run;
}

// Runs an OS/2 program under 2ine with `cDrive` as C: (whose root is the
// current directory) and `dDrive`, when given, as D:.
Os2Result Os2Run(const std::string& cDrive, const std::vector<std::string>& args,
           const std::string& program = kTree + "/weave2.exe", const std::string& dDrive = "",
           rlim_t memoryLimit = 0) {
  TempDir config;
  fs::create_directory(config.File("2ine"));
  std::string mounts = "mountpoint.C=" + cDrive + "\n";
  if (!dDrive.empty()) mounts += "mountpoint.D=" + dDrive + "\n";
  config.Write("2ine/2ine.cfg", mounts);
  std::vector<std::string> command = {kLoader, program};
  command.insert(command.end(), args.begin(), args.end());
  return RunCommand(command, fs::path(kLoader).parent_path().string(),
                    {"XDG_CONFIG_HOME=" + config.path()}, memoryLimit);
}

// The host program weave2, run on the same files with LF line ends.
ProgramResult HostRun(const std::string& directory, const std::vector<std::string>& args) {
  return test::RunProgramIn(directory, args, WEAVE2_PATH);
}

// A configuration in the form of the dialect tests', writing into DEST.
std::string DialectConfig(const char* routeType, const std::string& more = "") {
  return std::string("Address 2:240/100\nRouteType ") + routeType +
         "\nMinimize no\nRouteBegin \"; begin weave\"\nRouteEnd \"; end weave\"\n"
         "WriteTo DEST\n" + test::kWorkedExample.rules + more;
}

const std::string kDest =
    std::string(test::kDestHead) + "Route old lines\n; end weave (old)\n" + test::kDestTail;

// The host's run of `config` on `dest` in a directory of its own: its
// console and what it left, DEST and the names.
struct HostResult {
  ProgramResult run;
  std::string dest;
  std::vector<std::string> names;
};

HostResult HostRunOf(const std::string& config, const std::string& dest,
                     const std::vector<std::string>& args = {}) {
  TempDir dir;
  dir.Write("weavegen.cfg", config);
  if (!dest.empty()) dir.Write("DEST", dest);
  HostResult result;
  result.run = HostRun(dir.path(), args);
  result.dest = dir.Exists("DEST") ? dir.Read("DEST") : "<missing>";
  for (std::string name : Names(dir.path())) {
    result.names.push_back(name == "weavegen.cfg" ? "WEAVEGEN.CFG" : name);
  }
  return result;
}

const char* const kRouteTypes[] = {"squish", "itrack",  "tmail", "tmailn",    "bpack",
                                   "imbink", "xmail",   "ifmail", "bip",      "unimail",
                                   "crashmail", "hpt",    "sbbsecho"};

TEST(Os2ProgramTest, EveryDialectWritesItsWorkedExampleWithCrLf) {
  for (const char* routeType : kRouteTypes) {
    SCOPED_TRACE(routeType);
    HostResult host = HostRunOf(DialectConfig(routeType), kDest);
    ASSERT_EQ(host.run.status, 0) << host.run.console;
    TempDir c;
    c.Write("WEAVEGEN.CFG", CrLf(DialectConfig(routeType)));
    c.Write("DEST", CrLf(kDest));
    Os2Result run = Os2Run(c.path(), {});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.console, CrLf(host.run.console));
    EXPECT_EQ(test::MaskTimeOnly(c.Read("DEST")), test::MaskTimeOnly(CrLf(host.dest)));
    // Nothing is left beside the destination.
    EXPECT_EQ(Names(c.path()), (std::vector<std::string>{"DEST", "WEAVEGEN.CFG"}));
  }
}

TEST(Os2ProgramTest, AFullCapacityRunWritesTheHostsSection) {
  std::string config =
      "RouteType squish\nMinimize no\nRouteBegin \"BEGIN\"\nRouteEnd \"END\"\nWriteTo DEST\n"
      "Address 2:450/10\n";
  for (int i = 1; i <= 1000; ++i) config += Numbered("Link 2:451/", i) + "\n";
  config += "Nodeweave NODELIST n 2 450\n";
  const std::string nodelist = test::FullCapacityNodelist();
  const std::string dest = "head\nBEGIN\nold\nEND\ntail\n";

  TempDir host;
  host.Write("weavegen.cfg", config);
  host.Write("DEST", dest);
  host.Write("NODELIST", nodelist);
  ProgramResult hostRun = HostRun(host.path(), {});
  ASSERT_EQ(hostRun.status, 0) << hostRun.console;
  ASSERT_NE(hostRun.console.find("Total of 1000 links and 5000 items."), std::string::npos);

  TempDir c;
  c.Write("WEAVEGEN.CFG", CrLf(config));
  c.Write("DEST", CrLf(dest));
  c.Write("NODELIST", CrLf(nodelist));
  Os2Result run = Os2Run(c.path(), {});
  std::cout << "full capacity under 2ine: " << run.seconds << " s\n";
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.console, CrLf(hostRun.console));
  EXPECT_EQ(test::MaskTimeOnly(c.Read("DEST")), test::MaskTimeOnly(CrLf(host.Read("DEST"))));
}

TEST(Os2ProgramTest, AFailedSecondRenameLeavesTheOldDestination) {
  TempDir c;
  c.Write("DEST", "old\r\n");
  c.Write("NW$WEAVE.$$$", "new\r\n");
  Os2Result run = Os2Run(c.path(), {"NW$WEAVE.$$$", "DEST"},
                   kTree + "/tests/platform/os2/steps.exe");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, "not replaced\r\n");
  EXPECT_EQ(c.Read("DEST"), "old\r\n");
  EXPECT_EQ(c.Read("NW$WEAVE.$$$"), "new\r\n");
  EXPECT_EQ(Names(c.path()), (std::vector<std::string>{"DEST", "NW$WEAVE.$$$"}));
}

TEST(Os2ProgramTest, TheNextRunMendsOneCutOffBetweenTheSteps) {
  HostResult host = HostRunOf(DialectConfig("squish"), kDest);
  ASSERT_EQ(host.run.status, 0);
  // Cut off after the first step: the old destination stands aside, the
  // output file is still there. And one cut off after the second: the
  // new destination is in place, the old one still beside it.
  TempDir first, second;
  first.Write("WEAVEGEN.CFG", CrLf(DialectConfig("squish")));
  first.Write("NW$WEAVE.OLD", CrLf(kDest));
  first.Write("NW$WEAVE.$$$", "; tosser configuration\r\nInb");
  second.Write("WEAVEGEN.CFG", CrLf(DialectConfig("squish")));
  second.Write("DEST", CrLf(kDest));
  second.Write("NW$WEAVE.OLD", "an older copy\r\n");
  Os2Result firstRun = Os2Run(first.path(), {});
  Os2Result secondRun = Os2Run(second.path(), {});
  const std::string restored =
      "\nScanning config file...\nRestored DEST from NW$WEAVE.OLD, left by a run that was "
      "cut off.";
  EXPECT_EQ(firstRun.status, 0);
  EXPECT_EQ(firstRun.console,
            CrLf(Replace(host.run.console, "\nScanning config file...", restored)));
  EXPECT_EQ(secondRun.status, 0);
  EXPECT_EQ(secondRun.console, CrLf(host.run.console));
  for (const TempDir* dir : {&first, &second}) {
    EXPECT_EQ(test::MaskTimeOnly(dir->Read("DEST")), test::MaskTimeOnly(CrLf(host.dest)));
    EXPECT_EQ(Names(dir->path()), (std::vector<std::string>{"DEST", "WEAVEGEN.CFG"}));
  }
}

// OS/2 devices answer to their names in every directory and with any
// extension. Named as an input or as the destination, each is a file that
// cannot be opened, with that input's message, as a missing file is on the
// host; none is waited on. A device under a name of its own (D: is 2ine's
// view of /dev here) is told by its handle.
TEST(Os2ProgramTest, DeviceNamesAndAMissingDestinationAreRefused) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string more;               // lines after the worked example's
    const char* writeTo = nullptr;  // in place of DEST
  } const kCases[] = {
      {"the configuration CON", {"CON"}, ""},
      {"the configuration nul.cfg", {"nul.cfg"}, ""},
      {"the configuration C:\\SUB\\KBD$.TXT", {"C:\\SUB\\KBD$.TXT"}, ""},
      {"the destination NUL", {}, "", "NUL"},
      {"the destination PRN", {}, "", "PRN"},
      {"the destination C:\\LPT1.CFG", {}, "", "C:\\LPT1.CFG"},
      {"the destination SCREEN$", {}, "", "SCREEN$"},
      {"a missing destination", {}, "", "MISSING.CFG"},
      {"the destination D:\\null", {}, "", "D:\\null"},
      {"the route file AUX", {}, "RouteFile AUX\n"},
      {"the trust file COM1", {}, "TrustFile COM1\n"},
      {"the nodelist CON", {}, "Nodeweave CON n 2 450\n"},
      {"the nodelist lpt2.352", {}, "Nodeweave lpt2.352 n 2 450\n"},
      {"the route file clock$", {}, "RouteFile clock$\n"},
      {"the route file MOUSE$.RF", {}, "RouteFile MOUSE$.RF\n"},
      {"the trust file pointer$", {}, "TrustFile pointer$\n"},
      {"the route file D:\\zero", {}, "RouteFile D:\\zero\n"},
  };
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.name);
    std::string config = DialectConfig("squish", k.more);
    if (k.writeTo != nullptr) {
      config = Replace(config, "WriteTo DEST", std::string("WriteTo ") + k.writeTo);
    }
    HostResult host = HostRunOf(config, kDest, k.args);
    ASSERT_EQ(host.run.status, 1) << host.run.console;
    TempDir c;
    c.Write("WEAVEGEN.CFG", CrLf(config));
    c.Write("DEST", CrLf(kDest));
    Os2Result run = Os2Run(c.path(), k.args, kTree + "/weave2.exe", "/dev");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.console, CrLf(host.run.console));
    EXPECT_EQ(c.Read("DEST"), CrLf(kDest));
    // A run that stops after WriteTo leaves the output file, as on the host.
    EXPECT_EQ(Names(c.path()), host.names);
  }
}

TEST(Os2ProgramTest, ReadsItsTextFilesInTextMode) {
  // The host program on LF files is the reference. The OS/2 one reads the
  // same files with CR LF line ends, and with lines after a Ctrl-Z that it
  // must never see. Lines of 27 characters: the CR LF of line 565
  // straddles the 16384th byte, where the program's reads of the file meet.
  const std::string config =
      DialectConfig("squish", "RouteFile RULES.TXT\nNodeweave NODELIST.345 Z 2 241\n");
  const std::string rules = "2:240/1 241/* ; the net\n";
  std::string nodelist;
  auto addLine = [&nodelist](std::string line) {
    line.resize(27, 'x');
    nodelist += line + "\n";
  };
  addLine("Zone,2,");
  addLine("Host,241,");
  for (int node = 1; node <= 998; ++node) {
    addLine(Numbered(node % 100 == 0 ? "Hub," : ",", node) + ",");
  }
  TempDir host, c;
  host.Write("weavegen.cfg", config);
  host.Write("RULES.TXT", rules);
  host.Write("NODELIST.345", nodelist);
  host.Write("DEST", kDest);
  c.Write("WEAVEGEN.CFG", CrLf(config) + "\x1a\r\nLink 2:240/9 c\r\n");
  c.Write("RULES.TXT", CrLf(rules) + "\x1a\r\n2:240/1 242/*\r\n");
  c.Write("NODELIST.345", CrLf(nodelist) + "\x1a\r\n,12,f\r\n");
  c.Write("DEST", CrLf(kDest));
  ProgramResult reference = HostRun(host.path(), {});
  ASSERT_EQ(reference.status, 0) << reference.console;
  Os2Result run = Os2Run(c.path(), {});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.console, CrLf(reference.console));
  EXPECT_EQ(test::MaskTimeOnly(c.Read("DEST")), test::MaskTimeOnly(CrLf(host.Read("DEST"))));
}

// The output file named as the destination, in any letter case, with a
// drive or either separator, is the same file to OS/2, and is refused
// before anything is written.
TEST(Os2ProgramTest, TheOutputFileUnderAnyOfItsNamesIsNoDestination) {
  const std::string config = DialectConfig("squish");
  TempDir hostDir;
  hostDir.Write("weavegen.cfg", Replace(config, "WriteTo DEST", "WriteTo NW$WEAVE.$$$"));
  hostDir.Write("NW$WEAVE.$$$", kDest);
  ProgramResult reference = HostRun(hostDir.path(), {});
  ASSERT_EQ(reference.status, 1);
  ASSERT_NE(reference.console.find("Cannot open temp file."), std::string::npos);

  struct Case {
    const char* name;
    const char* dir;  // where the file is, below C:
  } const kCases[] = {{"nw$weave.$$$", ""},
                      {"C:\\D1\\Nw$Weave.$$$", "D1"},
                      {"C:/D2/NW$WEAVE.$$$", "D2"},
                      {"C:\\D3\\..\\D3\\.\\NW$WEAVE.$$$", "D3"},
                      {"\\D4/nw$weave.$$$", "D4"}};
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.name);
    TempDir c;
    c.Write("WEAVEGEN.CFG",
            CrLf(Replace(config, "WriteTo DEST", std::string("WriteTo ") + k.name)));
    const std::string file = c.File(std::string(k.dir) + "/NW$WEAVE.$$$");
    fs::create_directories(fs::path(file).parent_path());
    test::WriteFile(file, CrLf(kDest));
    Os2Result run = Os2Run(c.path(), {});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.console, CrLf(reference.console));
    EXPECT_EQ(test::ReadFile(file), CrLf(kDest));
  }
}

// The example node's own files, as OS/2 text files.
const char* const kExampleFiles[] = {"weavegen.cfg", "route.cfg", "routes.rf", "trust.tf",
                                     "nodelist/nodelist.345", "nodelist/nodelist.352"};
const std::string kExample = std::string(WEAVE_SOURCE_DIR) + "/examples/node/";

// The example node run by the host program: its console and route.cfg.
ProgramResult HostExample(std::string& routeCfg, const std::vector<std::string>& args = {}) {
  TempDir dir;
  fs::create_directory(dir.File("nodelist"));
  for (const char* file : kExampleFiles) Copy(kExample + file, dir.File(file));
  ProgramResult result = HostRun(dir.path(), args);
  routeCfg = dir.Read("route.cfg");
  return result;
}

// The example node below `dir` in upper-case names, as OS/2 text files.
void WriteOs2Example(const std::string& dir) {
  fs::create_directories(dir + "/NODELIST");
  for (const char* file : kExampleFiles) {
    test::WriteFile(dir + "/" + Upper(file), CrLf(test::ReadFile(kExample + file)));
  }
}

TEST(Os2ProgramTest, PathsWithADriveAndEitherSeparatorWork) {
  std::string hostRoute;
  ProgramResult host = HostExample(hostRoute);
  ASSERT_EQ(host.status, 0) << host.console;

  TempDir c;
  WriteOs2Example(c.File("NODE"));
  std::string config = test::ReadFile(kExample + "weavegen.cfg");
  config = Replace(config, "WriteTo route.cfg", "WriteTo C:\\NODE\\ROUTE.CFG");
  config = Replace(config, "Nodeweave nodelist/nodelist.*",
                   "Nodeweave c:\\node\\nodelist/NodeList.*");
  config = Replace(config, "RouteFile routes.rf", "RouteFile C:/NODE/ROUTES.RF");
  config = Replace(config, "TrustFile trust.tf", "TrustFile \\Node\\trust.tf");
  test::WriteFile(c.File("NODE/WEAVEGEN.CFG"), CrLf(config));

  Os2Result run = Os2Run(c.path(), {"C:\\NODE\\WEAVEGEN.CFG"});
  std::string console = host.console;
  console = Replace(console, "nodelist nodelist/nodelist.352",
                    "nodelist c:\\node\\nodelist/NODELIST.352");
  console = Replace(console, "route file routes.rf", "route file C:/NODE/ROUTES.RF");
  console = Replace(console, "route file trust.tf", "route file \\Node\\trust.tf");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.console, CrLf(console));
  EXPECT_EQ(test::MaskTimeOnly(test::ReadFile(c.File("NODE/ROUTE.CFG"))),
            test::MaskTimeOnly(CrLf(hostRoute)));
}

// The highest extension among the names that DosFindFirst gives for the
// pattern, letter case aside, of those that fit 8.3, as the host's weave2
// chooses.
TEST(Os2ProgramTest, ANodelistIsChosenByTheSystemsWildcardSearch) {
  // The host's names in lower case, which its pattern matches as OS/2's
  // matches the names of any case.
  const std::string config = DialectConfig("squish", "Nodeweave NL\\nodelist.* Z 2 241\n");
  const char* const kNames[] = {"nodelist.099", "NODELIST.233", "nodelist.1000", "Nodelist.Z12",
                                "nodelist.", "nodelists.300"};
  TempDir host, c;
  host.Write("weavegen.cfg", Replace(config, "NL\\nodelist.*", "NL/nodelist.*"));
  host.Write("DEST", kDest);
  fs::create_directory(host.File("NL"));
  c.Write("WEAVEGEN.CFG", CrLf(config));
  c.Write("DEST", CrLf(kDest));
  fs::create_directory(c.File("NL"));
  for (std::size_t i = 0; i < std::size(kNames); ++i) {
    // Each one routes a node of its own.
    const std::string nodelist = Numbered("Zone,2\nHost,241\n,", i + 1) + "\n";
    test::WriteFile(host.File("NL/" + Lower(kNames[i])), nodelist);
    test::WriteFile(c.File(std::string("NL/") + kNames[i]), CrLf(nodelist));
  }
  ProgramResult reference = HostRun(host.path(), {});
  ASSERT_EQ(reference.status, 0) << reference.console;
  ASSERT_NE(reference.console.find("Scanning nodelist NL/nodelist.233"), std::string::npos)
      << reference.console;
  Os2Result run = Os2Run(c.path(), {});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.console,
            CrLf(Replace(reference.console, "NL/nodelist.233", "NL\\NODELIST.233")));
  EXPECT_EQ(test::MaskTimeOnly(c.Read("DEST")), test::MaskTimeOnly(CrLf(host.Read("DEST"))));
}

// `diff` without the line that adds the new section's time.
std::string WithoutTimeLine(const std::string& diff) {
  const std::size_t at = diff.find("\n+;                     ");
  return at == std::string::npos ? diff : diff.substr(0, at) + diff.substr(diff.find('\n', at + 1));
}

// Every file in `dir` with its bytes and time stamp.
std::map<std::string, std::pair<std::string, fs::file_time_type>> Snapshot(const std::string& dir) {
  std::map<std::string, std::pair<std::string, fs::file_time_type>> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    files[entry.path().filename().string()] = {test::ReadFile(entry.path().string()),
                                               fs::last_write_time(entry.path())};
  }
  return files;
}

// `console` with `line` after its "Scanning config file..." line.
std::string AfterScanning(std::string console, const std::string& line) {
  const std::string scanning = "\nScanning config file...";
  return console.insert(console.find(scanning) + scanning.size(), line);
}

// A dry run after a run cut off after the first step renames nothing,
// says what a real run would mend and shows the change against the old
// content; the real run that follows mends it and writes as ever.
TEST(Os2ProgramTest, ADryRunAfterACutOffReplaceRenamesNothing) {
  HostResult host = HostRunOf(DialectConfig("squish"), kDest);
  ASSERT_EQ(host.run.status, 0);
  HostResult hostDry = HostRunOf(DialectConfig("squish"), kDest, {"--dry-run"});
  ASSERT_EQ(hostDry.run.status, 0);
  TempDir c;
  c.Write("WEAVEGEN.CFG", CrLf(DialectConfig("squish")));
  c.Write("NW$WEAVE.OLD", CrLf(kDest));
  c.Write("NW$WEAVE.$$$", CrLf(host.dest));
  // A day back, so that any touch shows.
  for (const auto& entry : fs::directory_iterator(c.path())) {
    fs::last_write_time(entry.path(), fs::last_write_time(entry.path()) - std::chrono::hours(24));
  }
  const auto before = Snapshot(c.path());
  Os2Result dry = Os2Run(c.path(), {"--dry-run"});
  EXPECT_EQ(dry.status, 0);
  EXPECT_EQ(dry.console,
            CrLf(AfterScanning(hostDry.run.console,
                               "\nA real run would first restore DEST from NW$WEAVE.OLD, left by "
                               "a run that was cut off.")));
  EXPECT_EQ(WithoutTimeLine(dry.output),
            WithoutTimeLine(CrLf(Replace(hostDry.run.output, "--- DEST\n", "--- NW$WEAVE.OLD\n"))));
  EXPECT_EQ(Snapshot(c.path()), before);

  Os2Result real = Os2Run(c.path(), {});
  EXPECT_EQ(real.status, 0);
  EXPECT_EQ(real.console,
            CrLf(AfterScanning(host.run.console, "\nRestored DEST from NW$WEAVE.OLD, left by a "
                                                 "run that was cut off.")));
  EXPECT_EQ(test::MaskTimeOnly(c.Read("DEST")), test::MaskTimeOnly(CrLf(host.dest)));
  EXPECT_EQ(Names(c.path()), (std::vector<std::string>{"DEST", "WEAVEGEN.CFG"}));
}

// A dry run shows the host's diff and changes nothing; an explanation is
// the host's, word for word. Both go to the standard output, as OS/2 text.
TEST(Os2ProgramTest, ADryRunAndAnExplanationAreTheHostsAndChangeNothing) {
  TempDir hostDir;
  fs::create_directory(hostDir.File("nodelist"));
  for (const char* file : kExampleFiles) Copy(kExample + file, hostDir.File(file));
  ProgramResult hostDry = HostRun(hostDir.path(), {"--dry-run"});
  ProgramResult hostExplain = HostRun(hostDir.path(), {"--explain", "2:9990/1"});
  ASSERT_EQ(hostDry.status, 0) << hostDry.console;
  ASSERT_EQ(hostExplain.status, 0) << hostExplain.console;

  TempDir c;
  for (const char* file : kExampleFiles) {
    fs::create_directories(c.File("nodelist"));
    test::WriteFile(c.File(file), CrLf(test::ReadFile(kExample + file)));
  }
  const std::vector<std::string> before = Names(c.path());
  const std::string routeCfg = c.Read("route.cfg");
  Os2Result dry = Os2Run(c.path(), {"--dry-run"});
  Os2Result explain = Os2Run(c.path(), {"--explain", "2:9990/1"});
  EXPECT_EQ(dry.status, 0);
  EXPECT_EQ(dry.console, CrLf(hostDry.console));
  // The new section's time line is the only one that differs.
  EXPECT_EQ(WithoutTimeLine(dry.output), WithoutTimeLine(CrLf(hostDry.output)));
  EXPECT_EQ(explain.status, 0);
  EXPECT_EQ(explain.console, CrLf(hostExplain.console));
  EXPECT_EQ(explain.output, CrLf(hostExplain.output));
  EXPECT_EQ(Names(c.path()), before);
  EXPECT_EQ(c.Read("route.cfg"), routeCfg);
}

// A configuration far larger than the memory the run is given: the
// program stops with the message and the exit status of every other build.
// Under 2ine the system's memory is the host's, limited here for the whole
// process (RLIMIT_AS); the host program gets the same limit.
TEST(Os2ProgramTest, ARunGivenTooLittleMemorySaysSoAsEveryBuildDoes) {
  constexpr rlim_t kLimit = 48u << 20;
  std::string config = DialectConfig("squish");
  std::string os2Config = CrLf(config);
  const std::string padding =
      "; a comment line that only makes the configuration larger than the memory given";
  while (config.size() < kLimit) {
    config += padding + "\n";
    os2Config += padding + "\r\n";
  }
  TempDir host, c;
  host.Write("weavegen.cfg", config);
  host.Write("DEST", kDest);
  c.Write("WEAVEGEN.CFG", os2Config);
  c.Write("DEST", CrLf(kDest));
  Os2Result reference = RunCommand({WEAVE2_PATH}, host.path(), {}, kLimit);
  ASSERT_EQ(reference.status, 2) << reference.console;
  ASSERT_EQ(reference.console,
            test::Banner("OS/2") + "\nScanning config file...\nCannot allocate memory.");
  Os2Result run = Os2Run(c.path(), {}, kTree + "/weave2.exe", "", kLimit);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.console, CrLf(reference.console));
  EXPECT_EQ(c.Read("DEST"), CrLf(kDest));
  EXPECT_EQ(Names(c.path()), (std::vector<std::string>{"DEST", "WEAVEGEN.CFG"}));
}

// The entries of a zip archive, directories left out.
std::vector<std::string> Entries(const std::string& zip) {
  TempDir dir;
  std::string command = std::string("\"") + WEAVE_CMAKE + "\" -E tar tf \"" + zip + "\" > \"" +
                        dir.File("list") + "\"";
  EXPECT_EQ(std::system(command.c_str()), 0);
  std::vector<std::string> entries;
  std::istringstream list(dir.Read("list"));
  for (std::string line; std::getline(list, line);) {
    if (!line.empty() && line.back() != '/') entries.push_back(line);
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

std::string FindArchive() {
  for (const auto& entry : fs::directory_iterator(kTree)) {
    std::string name = entry.path().filename().string();
    if (name.rfind("weave2-", 0) == 0 && name.size() > 8 &&
        name.substr(name.size() - 8) == "-os2.zip") {
      return entry.path().string();
    }
  }
  return "";
}

TEST(Os2ProgramTest, TheReleaseArchiveHoldsWhatAnOs2NodeNeedsAndItsProgramRuns) {
  const std::string zip = FindArchive();
  ASSERT_FALSE(zip.empty()) << "no weave2-*-os2.zip in " << kTree;
  const std::vector<std::string> entries = Entries(zip);
  EXPECT_EQ(entries, (std::vector<std::string>{
                         "EXAMPLE/NODELIST/NODELIST.345", "EXAMPLE/NODELIST/NODELIST.352",
                         "EXAMPLE/ROUTE.CFG", "EXAMPLE/ROUTES.RF", "EXAMPLE/TRUST.TF",
                         "EXAMPLE/WEAVEGEN.CFG", "READ.ME", "WEAVE.TXT", "WEAVE2.EXE"}));

  TempDir c;
  std::string unpack =
      "cd \"" + c.path() + "\" && \"" + WEAVE_CMAKE + "\" -E tar xf \"" + zip + "\"";
  ASSERT_EQ(std::system(unpack.c_str()), 0);
  // An LX program behind the DOS stub.
  const std::string program = c.Read("WEAVE2.EXE");
  ASSERT_GT(program.size(), 0x40u);
  EXPECT_EQ(program.substr(0, 2), "MZ");
  const std::size_t lx = static_cast<unsigned char>(program[0x3c]) |
                         static_cast<unsigned char>(program[0x3d]) << 8 |
                         static_cast<unsigned char>(program[0x3e]) << 16;
  ASSERT_LT(lx + 2, program.size());
  EXPECT_EQ(program.substr(lx, 2), "LX");
  for (const char* text : {"WEAVE.TXT", "READ.ME", "EXAMPLE/WEAVEGEN.CFG", "EXAMPLE/ROUTE.CFG",
                           "EXAMPLE/NODELIST/NODELIST.352"}) {
    SCOPED_TRACE(text);
    std::string content = c.Read(text);
    ASSERT_FALSE(content.empty());
    EXPECT_EQ(Replace(content, "\r\n", "").find('\n'), std::string::npos)
        << "a line without CR LF";
    EXPECT_EQ(content.substr(content.size() - 2), "\r\n");
  }
  EXPECT_NE(c.Read("WEAVE.TXT").find("SYNOPSIS"), std::string::npos);
  const std::string readMe = c.Read("READ.ME");
  for (const char* need : {"OS/2 2.0 or later", "Nothing to install", "WEAVE2.EXE"}) {
    EXPECT_NE(readMe.find(need), std::string::npos) << need;
  }

  // The program from the archive run on the example node as a sysop
  // would, in the archive's own EXAMPLE directory.
  std::string hostRoute;
  ProgramResult host = HostExample(hostRoute);
  ASSERT_EQ(host.status, 0);
  Os2Result run = Os2Run(c.File("EXAMPLE"), {}, c.File("WEAVE2.EXE"));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.console, CrLf(Replace(host.console, "nodelist/nodelist.352",
                                      "nodelist/NODELIST.352")));
  EXPECT_EQ(test::MaskTimeOnly(c.Read("EXAMPLE/ROUTE.CFG")), test::MaskTimeOnly(CrLf(hostRoute)));
}

}  // namespace
}  // namespace weave
