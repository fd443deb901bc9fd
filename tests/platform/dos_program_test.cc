// The DOS program, weave16.exe as the DJGPP build tree below this one made
// it, run under DOSBox: what it writes and prints must be what the host
// program writes and prints, with CR LF line ends and the tag "DOS".
// Configurations and destinations are DOS text files; paths name drives
// and use either separator. The runs of a test share one DOSBox session.
#include <fcntl.h>
#include <signal.h>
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
using test::RunProgramIn;
using test::TempDir;

const std::string kTree = WEAVE_DOS_TREE;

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

// Text with LF line ends as a DOS text file has it.
std::string CrLf(const std::string& text) { return Replace(text, "\n", "\r\n"); }

// What the host program printed, as the DOS program must print it.
std::string DosConsole(const std::string& hostConsole) {
  return CrLf(Replace(hostConsole, "v.1.28b(Win32)", "v.1.28b(DOS)"));
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The names in `dir`, as DOS shows them.
std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.push_back(Upper(entry.path().filename().string()));
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The file `name` in `dir`, letter case aside (DOSBox writes new names in
// capitals); "" when there is none.
std::string Find(const std::string& dir, const std::string& name) {
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (Upper(entry.path().filename().string()) == Upper(name)) return entry.path().string();
  }
  return "";
}

std::string ReadDos(const std::string& dir, const std::string& name) {
  std::string path = Find(dir, name);
  return path.empty() ? "<missing>" : test::ReadFile(path);
}

void Copy(const std::string& from, const std::string& to) {
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

struct DosResult {
  int status = -1;
  std::string console;  // as written, CR LF and all
};

// One DOSBox session, on a 386 (which refuses the instructions of later
// processors). C: is a directory of the test's, D: holds the DOS
// programs (WEAVE16.EXE, DOSRUN.EXE, STEPS.EXE and CWSDPMI.EXE, the DPMI
// host, which DOSBox does not have), E: the batch file and what each run
// leaves: its console and exit status.
class DosSession {
 public:
  explicit DosSession(std::string cDrive, bool programs = true) : cDrive_(std::move(cDrive)) {
    if (programs) {
      Copy(kTree + "/weave16.exe", programs_.File("WEAVE16.EXE"));
      Copy(kTree + "/tests/platform/dos/dosrun.exe", programs_.File("DOSRUN.EXE"));
      Copy(kTree + "/tests/platform/dos/steps.exe", programs_.File("STEPS.EXE"));
      Copy(WEAVE_CWSDPMI, programs_.File("CWSDPMI.EXE"));
    }
  }

  // A line of the batch file.
  void Line(const std::string& line) { batch_ += line + "\r\n"; }

  // Runs `command` (a program and its arguments) so that its console and
  // exit status are kept; the number of the run.
  std::size_t Run(const std::string& command) {
    std::size_t n = runs_++;
    Line(Numbered("D:\\DOSRUN.EXE E:\\C", n) + Numbered(" E:\\S", n) + " " + command);
    return n;
  }

  // Runs the batch file in DOSBox and waits for it, `deadlineSeconds` at
  // most. Returns the wall time it took.
  double Go(int deadlineSeconds = 300) {
    scratch_.Write("RUN.BAT", "@echo off\r\nC:\r\ncd \\\r\n" + batch_ + "exit\r\n");
    scratch_.Write("dosbox.conf",
                   "[dosbox]\nmemsize=64\n[cpu]\ncore=dynamic\ncputype=386\ncycles=max\n"
                   "[mixer]\nnosound=true\n[sblaster]\nsbtype=none\n[gus]\ngus=false\n"
                   "[speaker]\npcspeaker=false\ntandy=off\n[midi]\nmpu401=none\n"
                   "[dos]\nxms=true\nems=true\n[autoexec]\n");
    const std::string home = scratch_.path() + "/home";
    fs::create_directory(home);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
      int log = open((home + "/dosbox.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (log < 0) _exit(127);
      dup2(log, 1);
      dup2(log, 2);
      setenv("HOME", home.c_str(), 1);
      setenv("SDL_VIDEODRIVER", "dummy", 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      std::string c = "mount c \"" + cDrive_ + "\"";
      std::string d = "mount d \"" + programs_.path() + "\"";
      std::string e = "mount e \"" + scratch_.path() + "\"";
      std::string conf = scratch_.File("dosbox.conf");
      execl(WEAVE_DOSBOX, WEAVE_DOSBOX, "-conf", conf.c_str(), "-c", c.c_str(), "-c",
            d.c_str(), "-c", e.c_str(), "-c", "E:\\RUN.BAT", "-c", "exit",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    auto deadline = start + std::chrono::seconds(deadlineSeconds);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "DOSBox did not end within " << deadlineSeconds << " s";
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    for (std::size_t n = 0; n < runs_; ++n) {
      DosResult result;
      std::string statusFile = Find(scratch_.path(), Numbered("S", n));
      if (!statusFile.empty()) result.status = std::stoi(test::ReadFile(statusFile));
      std::string consoleFile = Find(scratch_.path(), Numbered("C", n));
      if (!consoleFile.empty()) result.console = test::ReadFile(consoleFile);
      results_.push_back(result);
    }
    return took.count();
  }

  const DosResult& result(std::size_t n) const { return results_.at(n); }
  const TempDir& scratch() const { return scratch_; }

 private:
  std::string cDrive_;
  TempDir programs_, scratch_;
  std::string batch_;
  std::size_t runs_ = 0;
  std::vector<DosResult> results_;
};

// A configuration in the form of the dialect tests', writing into DEST.
std::string DialectConfig(const char* routeType, const std::string& more = "") {
  return std::string("Address 2:240/100\nRouteType ") + routeType +
         "\nMinimize no\nRouteBegin \"; begin weave\"\nRouteEnd \"; end weave\"\n"
         "WriteTo DEST\n" + test::kWorkedExample.rules + more;
}

const std::string kDest =
    std::string(test::kDestHead) + "Route old lines\n; end weave (old)\n" + test::kDestTail;

// Runs the host program on `config` and `dest` (LF line ends) in a
// directory of its own, with `args`.
// `names` gets the names the run leaves in the directory.
ProgramResult HostRun(const std::string& config, const std::string& dest,
                      std::string* written = nullptr,
                      const std::vector<std::string>& args = {},
                      std::vector<std::string>* names = nullptr) {
  TempDir dir;
  dir.Write("weavegen.cfg", config);
  if (!dest.empty()) dir.Write("DEST", dest);
  ProgramResult result = RunProgramIn(dir.path(), args);
  if (written != nullptr) *written = dir.Read("DEST");
  if (names != nullptr) *names = Names(dir.path());
  return result;
}

const char* const kRouteTypes[] = {"squish", "itrack",  "tmail", "tmailn",    "bpack",
                                   "imbink", "xmail",   "ifmail", "bip",      "unimail",
                                   "crashmail", "hpt",    "sbbsecho"};

TEST(DosProgramTest, EveryDialectWritesItsWorkedExampleWithCrLf) {
  TempDir c;
  DosSession dos(c.path());
  std::vector<std::size_t> runs;
  for (std::size_t i = 0; i < std::size(kRouteTypes); ++i) {
    std::string dir = Numbered("D", i);
    fs::create_directory(c.File(dir));
    test::WriteFile(c.File(dir + "/WEAVEGEN.CFG"), CrLf(DialectConfig(kRouteTypes[i])));
    test::WriteFile(c.File(dir + "/DEST"), CrLf(kDest));
    dos.Line("cd \\" + dir);
    runs.push_back(dos.Run("D:\\WEAVE16.EXE"));
  }
  dos.Go();
  for (std::size_t i = 0; i < std::size(kRouteTypes); ++i) {
    SCOPED_TRACE(kRouteTypes[i]);
    std::string hostDest;
    ProgramResult host = HostRun(DialectConfig(kRouteTypes[i]), kDest, &hostDest);
    ASSERT_EQ(host.status, 0) << host.console;
    const std::string dir = c.File(Numbered("D", i));
    EXPECT_EQ(dos.result(runs[i]).status, 0);
    EXPECT_EQ(dos.result(runs[i]).console, DosConsole(host.console));
    EXPECT_EQ(test::MaskTimeOnly(ReadDos(dir, "DEST")), test::MaskTimeOnly(CrLf(hostDest)));
    // Nothing is left beside the destination.
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"DEST", "WEAVEGEN.CFG"}));
  }
}

TEST(DosProgramTest, AFullCapacityRunWritesTheHostsSection) {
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
  ProgramResult hostRun = RunProgramIn(host.path(), {});
  ASSERT_EQ(hostRun.status, 0) << hostRun.console;
  ASSERT_NE(hostRun.console.find("Total of 1000 links and 5000 items."), std::string::npos);

  TempDir c;
  c.Write("WEAVEGEN.CFG", CrLf(config));
  c.Write("DEST", CrLf(dest));
  c.Write("NODELIST", CrLf(nodelist));
  DosSession dos(c.path());
  std::size_t run = dos.Run("D:\\WEAVE16.EXE");
  double seconds = dos.Go();
  std::cout << "full capacity under DOSBox: " << seconds << " s for the session\n";
  EXPECT_EQ(dos.result(run).status, 0);
  EXPECT_EQ(dos.result(run).console, DosConsole(hostRun.console));
  EXPECT_EQ(test::MaskTimeOnly(ReadDos(c.path(), "DEST")),
            test::MaskTimeOnly(CrLf(host.Read("DEST"))));
}

TEST(DosProgramTest, AFailedSecondRenameLeavesTheOldDestination) {
  TempDir c;
  c.Write("DEST", "old\r\n");
  c.Write("NW$WEAVE.$$$", "new\r\n");
  DosSession dos(c.path());
  std::size_t run = dos.Run("D:\\STEPS.EXE NW$WEAVE.$$$ DEST");
  dos.Go();
  EXPECT_EQ(dos.result(run).status, 1);
  EXPECT_EQ(ReadDos(c.path(), "DEST"), "old\r\n");
  EXPECT_EQ(ReadDos(c.path(), "NW$WEAVE.$$$"), "new\r\n");
  EXPECT_EQ(Names(c.path()), (std::vector<std::string>{"DEST", "NW$WEAVE.$$$"}));
}

TEST(DosProgramTest, TheNextRunMendsOneCutOffBetweenTheSteps) {
  std::string hostDest;
  ProgramResult host = HostRun(DialectConfig("squish"), kDest, &hostDest);
  ASSERT_EQ(host.status, 0);
  TempDir c;
  // Cut off after the first step: the old destination stands aside, the
  // output file is still there. And one cut off after the second: the
  // new destination is in place, the old one still beside it.
  fs::create_directory(c.File("FIRST"));
  test::WriteFile(c.File("FIRST/WEAVEGEN.CFG"), CrLf(DialectConfig("squish")));
  test::WriteFile(c.File("FIRST/NW$WEAVE.OLD"), CrLf(kDest));
  test::WriteFile(c.File("FIRST/NW$WEAVE.$$$"), "; tosser configuration\r\nInb");
  fs::create_directory(c.File("SECOND"));
  test::WriteFile(c.File("SECOND/WEAVEGEN.CFG"), CrLf(DialectConfig("squish")));
  test::WriteFile(c.File("SECOND/DEST"), CrLf(kDest));
  test::WriteFile(c.File("SECOND/NW$WEAVE.OLD"), "an older copy\r\n");
  DosSession dos(c.path());
  dos.Line("cd \\FIRST");
  std::size_t first = dos.Run("D:\\WEAVE16.EXE");
  dos.Line("cd \\SECOND");
  std::size_t second = dos.Run("D:\\WEAVE16.EXE");
  dos.Go();
  const std::string restored =
      "\nScanning config file...\nRestored DEST from NW$WEAVE.OLD, left by a run that was "
      "cut off.";
  EXPECT_EQ(dos.result(first).status, 0);
  EXPECT_EQ(dos.result(first).console,
            DosConsole(Replace(host.console, "\nScanning config file...", restored)));
  EXPECT_EQ(dos.result(second).status, 0);
  EXPECT_EQ(dos.result(second).console, DosConsole(host.console));
  for (const char* dir : {"FIRST", "SECOND"}) {
    SCOPED_TRACE(dir);
    EXPECT_EQ(test::MaskTimeOnly(ReadDos(c.File(dir), "DEST")),
              test::MaskTimeOnly(CrLf(hostDest)));
    EXPECT_EQ(Names(c.File(dir)), (std::vector<std::string>{"DEST", "WEAVEGEN.CFG"}));
  }
}

// DOS devices answer to their names in every directory and with any
// extension. Named as an input or as the destination, each is a file that
// cannot be opened, with that input's message, as a missing file is on the
// host; none is waited on.
TEST(DosProgramTest, DeviceNamesAndAMissingDestinationAreRefused) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string more;         // lines after the worked example's
    const char* writeTo = nullptr;  // in place of DEST
  } const kCases[] = {
      {"the configuration CON", {"CON"}, ""},
      {"the configuration nul.cfg", {"nul.cfg"}, ""},
      {"the configuration C:\\SUB\\AUX.TXT", {"C:\\SUB\\AUX.TXT"}, ""},
      {"the destination NUL", {}, "", "NUL"},
      {"the destination PRN", {}, "", "PRN"},
      {"the destination C:\\LPT1.CFG", {}, "", "C:\\LPT1.CFG"},
      {"a missing destination", {}, "", "MISSING.CFG"},
      {"the route file AUX", {}, "RouteFile AUX\n"},
      {"the trust file COM1", {}, "TrustFile COM1\n"},
      {"the nodelist CON", {}, "Nodeweave CON n 2 450\n"},
      {"the nodelist lpt2.352", {}, "Nodeweave lpt2.352 n 2 450\n"},
      {"the route file clock$", {}, "RouteFile clock$\n"},
  };
  TempDir c;
  DosSession dos(c.path());
  std::vector<std::size_t> runs;
  std::vector<std::string> configs;
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    const Case& k = kCases[i];
    std::string config = DialectConfig("squish", k.more);
    if (k.writeTo != nullptr) config = Replace(config, "WriteTo DEST", std::string("WriteTo ") + k.writeTo);
    configs.push_back(config);
    std::string dir = Numbered("D", i);
    fs::create_directory(c.File(dir));
    test::WriteFile(c.File(dir + "/WEAVEGEN.CFG"), CrLf(config));
    test::WriteFile(c.File(dir + "/DEST"), CrLf(kDest));
    dos.Line("cd \\" + dir);
    std::string command = "D:\\WEAVE16.EXE";
    for (const std::string& arg : k.args) command += " " + arg;
    runs.push_back(dos.Run(command));
  }
  dos.Go(120);
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    SCOPED_TRACE(kCases[i].name);
    std::vector<std::string> hostNames;
    ProgramResult host = HostRun(configs[i], kDest, nullptr, kCases[i].args, &hostNames);
    ASSERT_EQ(host.status, 1) << host.console;
    EXPECT_EQ(dos.result(runs[i]).status, 1);
    EXPECT_EQ(dos.result(runs[i]).console, DosConsole(host.console));
    const std::string dir = c.File(Numbered("D", i));
    EXPECT_EQ(ReadDos(dir, "DEST"), CrLf(kDest));
    // A run that stops after WriteTo leaves the output file, as on the host.
    EXPECT_EQ(Names(dir), hostNames);
  }
}

TEST(DosProgramTest, ReadsItsTextFilesInTextMode) {
  // The host program on LF files is the reference. The DOS one reads the
  // same files with CR LF line ends, and with lines after a Ctrl-Z that it
  // must never see. Lines of 27 characters: the CR LF of line 565
  // straddles the 16384th byte, where the program's reads of the file meet.
  const std::string config = DialectConfig("squish", "RouteFile RULES.TXT\nNodeweave NODELIST.345 Z 2 241\n");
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
  ProgramResult reference = RunProgramIn(host.path(), {});
  ASSERT_EQ(reference.status, 0) << reference.console;
  DosSession dos(c.path());
  std::size_t run = dos.Run("D:\\WEAVE16.EXE");
  dos.Go();
  EXPECT_EQ(dos.result(run).status, 0);
  EXPECT_EQ(dos.result(run).console, DosConsole(reference.console));
  EXPECT_EQ(test::MaskTimeOnly(ReadDos(c.path(), "DEST")),
            test::MaskTimeOnly(CrLf(host.Read("DEST"))));
}

// The output file named as the destination, in any letter case or with a
// drive, is the same file to DOS, and is refused before anything is
// written.
TEST(DosProgramTest, TheOutputFileUnderAnyOfItsNamesIsNoDestination) {
  const std::string host = DialectConfig("squish");
  std::vector<std::string> hostNames;
  TempDir hostDir;
  hostDir.Write("weavegen.cfg", Replace(host, "WriteTo DEST", "WriteTo NW$WEAVE.$$$"));
  hostDir.Write("NW$WEAVE.$$$", kDest);
  ProgramResult reference = RunProgramIn(hostDir.path(), {});
  ASSERT_EQ(reference.status, 1);
  ASSERT_NE(reference.console.find("Cannot open temp file."), std::string::npos);

  const char* const kNames[] = {"nw$weave.$$$", "C:\\D1\\Nw$Weave.$$$", "C:/D2/NW$WEAVE.$$$"};
  TempDir c;
  DosSession dos(c.path());
  std::vector<std::size_t> runs;
  for (std::size_t i = 0; i < std::size(kNames); ++i) {
    std::string dir = Numbered("D", i);
    fs::create_directory(c.File(dir));
    test::WriteFile(c.File(dir + "/WEAVEGEN.CFG"),
                    CrLf(Replace(host, "WriteTo DEST", std::string("WriteTo ") + kNames[i])));
    test::WriteFile(c.File(dir + "/NW$WEAVE.$$$"), CrLf(kDest));
    dos.Line("cd \\" + dir);
    runs.push_back(dos.Run("D:\\WEAVE16.EXE"));
  }
  dos.Go();
  for (std::size_t i = 0; i < std::size(kNames); ++i) {
    SCOPED_TRACE(kNames[i]);
    EXPECT_EQ(dos.result(runs[i]).status, 1);
    EXPECT_EQ(dos.result(runs[i]).console, DosConsole(reference.console));
    EXPECT_EQ(ReadDos(c.File(Numbered("D", i)), "NW$WEAVE.$$$"), CrLf(kDest));
  }
}

// The example node's own files, as DOS text files.
const char* const kExampleFiles[] = {"weavegen.cfg", "route.cfg", "routes.rf", "trust.tf",
                                     "nodelist/nodelist.345", "nodelist/nodelist.352"};
const std::string kExample = std::string(WEAVE_SOURCE_DIR) + "/examples/node/";

// The example node run by the host program: its console and route.cfg.
ProgramResult HostExample(std::string& routeCfg) {
  TempDir dir;
  fs::create_directory(dir.File("nodelist"));
  for (const char* file : kExampleFiles) Copy(kExample + file, dir.File(file));
  ProgramResult result = RunProgramIn(dir.path(), {});
  routeCfg = dir.Read("route.cfg");
  return result;
}

TEST(DosProgramTest, PathsWithADriveAndEitherSeparatorWork) {
  std::string hostRoute;
  ProgramResult host = HostExample(hostRoute);
  ASSERT_EQ(host.status, 0) << host.console;

  TempDir c;
  fs::create_directories(c.File("NODE/NODELIST"));
  for (const char* file : kExampleFiles) {
    test::WriteFile(c.File("NODE/" + Upper(file)), CrLf(test::ReadFile(kExample + file)));
  }
  std::string config = test::ReadFile(kExample + "weavegen.cfg");
  config = Replace(config, "WriteTo route.cfg", "WriteTo C:\\NODE\\ROUTE.CFG");
  config = Replace(config, "Nodeweave nodelist/nodelist.*", "Nodeweave c:\\node\\nodelist/NodeList.*");
  config = Replace(config, "RouteFile routes.rf", "RouteFile C:/NODE/ROUTES.RF");
  config = Replace(config, "TrustFile trust.tf", "TrustFile \\Node\\trust.tf");
  test::WriteFile(c.File("NODE/WEAVEGEN.CFG"), CrLf(config));

  DosSession dos(c.path());
  std::size_t run = dos.Run("D:\\WEAVE16.EXE C:\\NODE\\WEAVEGEN.CFG");
  dos.Go();
  std::string console = host.console;
  console = Replace(console, "nodelist nodelist/nodelist.352", "nodelist c:\\node\\nodelist/NODELIST.352");
  console = Replace(console, "route file routes.rf", "route file C:/NODE/ROUTES.RF");
  console = Replace(console, "route file trust.tf", "route file \\Node\\trust.tf");
  EXPECT_EQ(dos.result(run).status, 0);
  EXPECT_EQ(dos.result(run).console, DosConsole(console));
  EXPECT_EQ(test::MaskTimeOnly(ReadDos(c.File("NODE"), "ROUTE.CFG")),
            test::MaskTimeOnly(CrLf(hostRoute)));
}

// The example node in 8.3 names on C:, as DOS text files.
void WriteDosExample(const TempDir& c) {
  fs::create_directories(c.File("NODE/NODELIST"));
  for (const char* file : kExampleFiles) {
    test::WriteFile(c.File("NODE/" + Upper(file)), CrLf(test::ReadFile(kExample + file)));
  }
}

// `diff` without the line that adds the new section's time.
std::string WithoutTimeLine(const std::string& diff) {
  const std::size_t at = diff.find("\n+;                     ");
  return at == std::string::npos ? diff : diff.substr(0, at) + diff.substr(diff.find('\n', at + 1));
}

// A dry run shows the host's diff and changes nothing; an explanation is
// the host's, word for word. Both go to the standard output, as DOS text.
TEST(DosProgramTest, ADryRunAndAnExplanationAreTheHostsAndChangeNothing) {
  TempDir hostDir;
  fs::create_directory(hostDir.File("nodelist"));
  for (const char* file : kExampleFiles) Copy(kExample + file, hostDir.File(file));
  ProgramResult hostDry = RunProgramIn(hostDir.path(), {"--dry-run"});
  ProgramResult hostExplain = RunProgramIn(hostDir.path(), {"--explain", "2:9990/1"});
  ASSERT_EQ(hostDry.status, 0) << hostDry.console;
  ASSERT_EQ(hostExplain.status, 0) << hostExplain.console;

  TempDir c;
  WriteDosExample(c);
  const std::vector<std::string> before = Names(c.File("NODE"));
  const std::string routeCfg = test::ReadFile(c.File("NODE/ROUTE.CFG"));
  DosSession dos(c.path());
  dos.Line("cd \\NODE");
  std::size_t dry = dos.Run("D:\\WEAVE16.EXE --dry-run > E:\\DRY.TXT");
  std::size_t explain = dos.Run("D:\\WEAVE16.EXE --explain 2:9990/1 > E:\\EXPLAIN.TXT");
  dos.Go();
  // DOS names the nodelist it found as the directory lists it.
  auto onDos = [](const std::string& text) {
    return Replace(text, "nodelist/nodelist.352", "nodelist/NODELIST.352");
  };
  EXPECT_EQ(dos.result(dry).status, 0);
  EXPECT_EQ(dos.result(dry).console, DosConsole(onDos(hostDry.console)));
  // The new section's time line is the only one that differs.
  EXPECT_EQ(WithoutTimeLine(ReadDos(dos.scratch().path(), "DRY.TXT")),
            WithoutTimeLine(CrLf(test::HostLineEnds(hostDry.output))));
  EXPECT_EQ(dos.result(explain).status, 0);
  EXPECT_EQ(dos.result(explain).console, DosConsole(onDos(hostExplain.console)));
  EXPECT_EQ(ReadDos(dos.scratch().path(), "EXPLAIN.TXT"),
            CrLf(onDos(test::HostLineEnds(hostExplain.output))));
  EXPECT_EQ(Names(c.File("NODE")), before);
  EXPECT_EQ(test::ReadFile(c.File("NODE/ROUTE.CFG")), routeCfg);
}

// Every file in `dir` with its bytes and time stamp, by the name DOS shows.
std::map<std::string, std::pair<std::string, fs::file_time_type>> Snapshot(const std::string& dir) {
  std::map<std::string, std::pair<std::string, fs::file_time_type>> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    files[Upper(entry.path().filename().string())] = {test::ReadFile(entry.path().string()),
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
TEST(DosProgramTest, ADryRunAfterACutOffReplaceRenamesNothing) {
  std::string hostDest;
  ProgramResult host = HostRun(DialectConfig("squish"), kDest, &hostDest);
  ASSERT_EQ(host.status, 0);
  ProgramResult hostDry = HostRun(DialectConfig("squish"), kDest, nullptr, {"--dry-run"});
  ASSERT_EQ(hostDry.status, 0);
  TempDir c;
  c.Write("WEAVEGEN.CFG", CrLf(DialectConfig("squish")));
  c.Write("NW$WEAVE.OLD", CrLf(kDest));
  c.Write("NW$WEAVE.$$$", CrLf(hostDest));
  // A day back, so that any touch shows.
  for (const auto& entry : fs::directory_iterator(c.path())) {
    fs::last_write_time(entry.path(), fs::last_write_time(entry.path()) - std::chrono::hours(24));
  }
  const auto before = Snapshot(c.path());
  DosSession dry(c.path());
  std::size_t run = dry.Run("D:\\WEAVE16.EXE --dry-run > E:\\DRY.TXT");
  dry.Go();
  EXPECT_EQ(dry.result(run).status, 0);
  EXPECT_EQ(dry.result(run).console,
            DosConsole(AfterScanning(hostDry.console,
                                     "\nA real run would first restore DEST from NW$WEAVE.OLD, "
                                     "left by a run that was cut off.")));
  EXPECT_EQ(WithoutTimeLine(ReadDos(dry.scratch().path(), "DRY.TXT")),
            WithoutTimeLine(CrLf(Replace(hostDry.output, "--- DEST\n", "--- NW$WEAVE.OLD\n"))));
  EXPECT_EQ(Snapshot(c.path()), before);

  DosSession real(c.path());
  run = real.Run("D:\\WEAVE16.EXE");
  real.Go();
  EXPECT_EQ(real.result(run).status, 0);
  EXPECT_EQ(real.result(run).console,
            DosConsole(AfterScanning(host.console, "\nRestored DEST from NW$WEAVE.OLD, left by "
                                                   "a run that was cut off.")));
  EXPECT_EQ(test::MaskTimeOnly(ReadDos(c.path(), "DEST")), test::MaskTimeOnly(CrLf(hostDest)));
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
    if (name.rfind("weave16-", 0) == 0 && name.size() > 8 &&
        name.substr(name.size() - 8) == "-dos.zip") {
      return entry.path().string();
    }
  }
  return "";
}

TEST(DosProgramTest, TheReleaseArchiveHoldsWhatADosNodeNeedsAndItsProgramRuns) {
  const std::string zip = FindArchive();
  ASSERT_FALSE(zip.empty()) << "no weave16-*-dos.zip in " << kTree;
  const std::vector<std::string> entries = Entries(zip);
  EXPECT_EQ(entries, (std::vector<std::string>{
                         "CWSDPMI.EXE", "CWSDPMI.TXT", "EXAMPLE/NODELIST/NODELIST.345",
                         "EXAMPLE/NODELIST/NODELIST.352", "EXAMPLE/ROUTE.CFG",
                         "EXAMPLE/ROUTES.RF", "EXAMPLE/TRUST.TF", "EXAMPLE/WEAVEGEN.CFG",
                         "READ.ME", "WEAVE.TXT", "WEAVE16.EXE"}));
  const std::regex shortName("[A-Z0-9$_-]{1,8}(\\.[A-Z0-9$_-]{1,3})?");
  for (const std::string& entry : entries) {
    std::istringstream parts(entry);
    for (std::string part; std::getline(parts, part, '/');) {
      EXPECT_TRUE(std::regex_match(part, shortName)) << entry;
    }
  }

  TempDir c;
  std::string unpack = "cd \"" + c.path() + "\" && \"" + WEAVE_CMAKE + "\" -E tar xf \"" + zip + "\"";
  ASSERT_EQ(std::system(unpack.c_str()), 0);
  EXPECT_EQ(c.Read("CWSDPMI.EXE"), test::ReadFile(WEAVE_CWSDPMI));
  EXPECT_EQ(c.Read("WEAVE16.EXE").substr(0, 2), "MZ");
  for (const char* text : {"WEAVE.TXT", "READ.ME", "CWSDPMI.TXT", "EXAMPLE/WEAVEGEN.CFG",
                           "EXAMPLE/ROUTE.CFG", "EXAMPLE/NODELIST/NODELIST.352"}) {
    SCOPED_TRACE(text);
    std::string content = c.Read(text);
    ASSERT_FALSE(content.empty());
    EXPECT_EQ(Replace(content, "\r\n", "").find('\n'), std::string::npos) << "a line without CR LF";
    EXPECT_EQ(content.substr(content.size() - 2), "\r\n");
  }
  EXPECT_NE(c.Read("WEAVE.TXT").find("SYNOPSIS"), std::string::npos);
  const std::string readMe = c.Read("READ.ME");
  for (const char* need : {"DOS 3.3 or later", "386", "DPMI", "CWSDPMI.EXE"}) {
    EXPECT_NE(readMe.find(need), std::string::npos) << need;
  }

  // The program from the archive, with the archive's DPMI host and nothing
  // else, run on the example node as a sysop would.
  std::string hostRoute;
  ProgramResult host = HostExample(hostRoute);
  ASSERT_EQ(host.status, 0);
  DosSession dos(c.path(), false);
  dos.Line("cd \\EXAMPLE");
  dos.Line("C:\\WEAVE16.EXE");
  dos.Line("if not errorlevel 1 echo ok> E:\\STATUS");
  dos.Go();
  EXPECT_NE(Find(dos.scratch().path(), "STATUS"), "") << "the run failed";
  EXPECT_EQ(test::MaskTimeOnly(ReadDos(c.File("EXAMPLE"), "ROUTE.CFG")),
            test::MaskTimeOnly(CrLf(hostRoute)));
}

}  // namespace
}  // namespace weave
