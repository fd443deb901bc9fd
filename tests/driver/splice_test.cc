// The splice of the routing section into the destination file.
#include "driver/splice.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "driver/program.h"
#include "support/faulty_file_system.h"
#include "support/test_support.h"

namespace weave {
namespace {

using test::Banner;
using test::MaskTime;
using test::RunProgramIn;
using test::TempDir;

// The whole section of a node without links, as written into the file.
const std::string kSection =
    "; Squish routing for 2:450/10. Created by Nodeweave generator 1.28b\n"
    ";                     <time>\n"
    ";\n"
    "; *** Direct links\n"
    ";\n"
    ";\n"
    "; *** Route\n"
    ";\n"
    "; *** Nodes\n"
    "; *** Nets\n"
    "; *** Zones\n"
    "; *** Default\n"
    ";\n"
    "; !!! Unrouted !!!\n"
    "; ----------------\n";

// Config() names no links, so a successful run in this file counts 0 links and 0 items. The order
// of the lines also matters: the configuration is scanned before the routing is adjusted and
// written.
const std::string kDone =
    "\nScanning config file...\nAdjusting routing...\nWriting routing..."
    "\nDone! Total of 0 links and 0 items.";

// `markers` is a block of whole configuration lines, each with its line end; an empty string
// leaves both markers unset. Without a Link line the section written is kSection, whatever the
// markers and the destination are.
std::string Config(const std::string& markers, const std::string& writeTo = "dest") {
  return "Address 2:450/10\nRouteType squish\nMinimize yes\n" + markers +
         "WriteTo " + writeTo + "\n";
}

const std::string kMarkers = "RouteBegin \"BEGIN\"\nRouteEnd \"END\"\n";

// Lines of an old section that begin with the end marker's first letters
// but are no end-marker lines, some of them long, `count` of each kind.
std::string OldLines(int count) {
  // Each round adds 11 bytes of short lines: two that stop partway through "END" and one that
  // holds it, but not at its start. However a line of E's is cut into pieces, no piece begins with
  // "END". With a count of 2000 the text is 22,000 bytes of short lines and 20 long lines of 1501
  // bytes, 52,020 in all.
  std::string lines;
  for (int k = 0; k < count; ++k) {
    lines += "E\nEN\n xEND\n";
    if (k % 100 == 0) lines += std::string(1500, 'E') + "\n";
  }
  return lines;
}

struct SpliceCase {
  const char* name;
  std::string markers;
  std::string before;
  // The file is compared with this after its time has been masked, and after HostLineEnds has been
  // applied to this text.
  std::string after;  // with <time>
};

// The search for the end marker starts at the begin line itself, and an empty marker matches any
// line. When the begin line matches both, no old text is dropped: "BEGIN 1" stays, the section and
// a bare "BEGIN" follow, and "old" is kept as tail. Otherwise the lines between are dropped and
// the end line is written as the marker alone, so "END y" becomes "END". The 998 filler bytes put
// a marker exactly where a new piece of a long line begins, so they depend on the length of a
// piece. The table uses kMarkers, kSection and OldLines(), so the two strings must be defined
// above it to be initialized first.
const SpliceCase kSpliceCases[] = {
    {"markers as given: the begin line keeps its text, the end line loses it",
     kMarkers, "a\nBEGIN x\nold 1\nold 2\nEND y\nb\n",
     "a\nBEGIN x\n" + kSection + "END\nb\n"},
    {"no markers: the first line is begin and end line", "",
     "first\nsecond\nthird\n", "first\n" + kSection + "\nsecond\nthird\n"},
    {"equal markers: the begin line also ends the copy",
     "RouteBegin \"BEGIN\"\nRouteEnd \"BEGIN\"\n",
     "a\nBEGIN 1\nold\nBEGIN 2\nb\n",
     "a\nBEGIN 1\n" + kSection + "BEGIN\nold\nBEGIN 2\nb\n"},
    {"an end marker with which the begin line begins",
     "RouteBegin \"; BEGIN\"\nRouteEnd \";\"\n", "x\n; BEGIN\n; old\nEND\n",
     "x\n; BEGIN\n" + kSection + ";\n; old\nEND\n"},
    {"an empty end marker with a begin marker", "RouteBegin \"BEGIN\"\n",
     "a\nBEGIN\nold\nb\n", "a\nBEGIN\n" + kSection + "\nold\nb\n"},
    {"markers with blanks before them or in other letter case are not found",
     kMarkers, " BEGIN\nbegin\nBEGIN\n END\nEnd\nEND\ntail",
     " BEGIN\nbegin\nBEGIN\n" + kSection + "END\ntail"},
    {"CRLF lines are copied as they are", kMarkers,
     "a\r\nBEGIN\r\nold\r\nEND\r\nb\r\n",
     "a\r\nBEGIN\r\n" + kSection + "END\nb\r\n"},
    {"NUL bytes and long lines are copied byte for byte", kMarkers,
     std::string("h\0ead\n", 6) + std::string(3000, 'h') + "\nBEGIN\nEND\n" +
         std::string(2500, 't') + std::string("\0\n\0", 3),
     std::string("h\0ead\n", 6) + std::string(3000, 'h') + "\nBEGIN\n" + kSection +
         "END\n" + std::string(2500, 't') + std::string("\0\n\0", 3)},
    {"a marker found only in a later piece of a long line", kMarkers,
     std::string(998, 'x') + "BEGIN\nEND\n",
     std::string(998, 'x') + "BEGIN\n" + kSection + "END\n"},
    {"an end marker found only in a later piece of a long old line", kMarkers,
     "BEGIN\n" + std::string(998, 'o') + "END\nEND\ntail\n",
     "BEGIN\n" + kSection + "END\nEND\ntail\n"},
    {"an old section of many reads whose lines begin as the end marker does", kMarkers,
     "a\nBEGIN\n" + OldLines(2000) + "END old\nb\n", "a\nBEGIN\n" + kSection + "END\nb\n"},
};

TEST(SpliceTest, ReplacesTheSectionBetweenTheMarkers) {
  for (const SpliceCase& c : kSpliceCases) {
    TempDir dir;
    dir.Write("weavegen.cfg", Config(c.markers));
    dir.Write("dest", c.before);
    test::ProgramResult result = RunProgramIn(dir.path(), {});
    EXPECT_EQ(result.status, 0) << c.name;
    EXPECT_EQ(result.console, Banner() + kDone) << c.name;
    EXPECT_EQ(MaskTime(dir.Read("dest")), test::HostLineEnds(c.after)) << c.name;
    EXPECT_FALSE(dir.Exists("NW$WEAVE.$$$")) << c.name;
  }
}

TEST(SpliceTest, SectionsAccumulateWhenBothMarkersAreEmpty) {
  TempDir dir;
  dir.Write("weavegen.cfg", Config(""));
  dir.Write("dest", "first\nrest\n");
  ASSERT_EQ(RunProgramIn(dir.path(), {}).status, 0);
  // The second run finds "first" as begin and end line again, so its section goes in above the
  // earlier one. The earlier section and the empty end line after it are now plain tail and are
  // copied along.
  ASSERT_EQ(RunProgramIn(dir.path(), {}).status, 0);
  EXPECT_EQ(MaskTime(dir.Read("dest")), "first\n" + kSection + "\n" + kSection + "\nrest\n");
}

struct FailureCase {
  const char* name;
  std::string markers;
  std::string dest;
  std::string message;
};

// An "END" above the begin line does not count as the end marker. The long case ends in a lone
// "E", so the file stops in the middle of a possible match. An empty marker matches any line, but
// an empty file has no line to match.
const FailureCase kFailureCases[] = {
    {"no begin marker", kMarkers, "a\nEND\nb\n", "\nMissing \"RouteBegin\" in dest file."},
    {"no end marker after the begin marker", kMarkers, "END\nBEGIN\nb\n",
     "\nMissing \"RouteEnd\" in dest file."},
    {"no end marker after an old section of many reads", kMarkers,
     "a\nBEGIN\n" + OldLines(2000) + "E", "\nMissing \"RouteEnd\" in dest file."},
    {"an empty destination, even with empty markers", "", "",
     "\nMissing \"RouteBegin\" in dest file."},
};

TEST(SpliceTest, MissingMarkersLeaveTheDestinationAndNoOutputFile) {
  for (const FailureCase& c : kFailureCases) {
    TempDir dir;
    dir.Write("weavegen.cfg", Config(c.markers));
    dir.Write("dest", c.dest);
    test::ProgramResult result = RunProgramIn(dir.path(), {});
    EXPECT_EQ(result.status, 1) << c.name;
    // Both messages follow the scanning line directly: the old section is searched for its end
    // while the configuration is still being read, before any routing is adjusted.
    EXPECT_EQ(result.console, Banner() + "\nScanning config file..." + c.message) << c.name;
    EXPECT_EQ(dir.Read("dest"), c.dest) << c.name;
    // These failures must remove the output file, unlike a run stopped by a later configuration
    // line, which leaves it behind as the next test shows.
    EXPECT_FALSE(dir.Exists("NW$WEAVE.$$$")) << c.name;
  }
}

TEST(SpliceTest, TheOutputFileLiesBesideTheDestination) {
  TempDir dir;
  ASSERT_EQ(mkdir(dir.File("sub").c_str(), 0755), 0);
  dir.Write("sub/dest", "BEGIN\nEND\n");
  // The run stops after pass 3, so the output file is still there to see.
  dir.Write("weavegen.cfg", Config(kMarkers, "sub/dest") + "RouteFile missing\n");
  EXPECT_EQ(RunProgramIn(dir.path(), {}).status, 1);
  EXPECT_TRUE(dir.Exists("sub/NW$WEAVE.$$$"));
  EXPECT_FALSE(dir.Exists("NW$WEAVE.$$$"));
  EXPECT_EQ(dir.Read("sub/dest"), "BEGIN\nEND\n");

  // The stopped run has left its output file in sub/, so this run must also cope with a leftover
  // of that name. The destination is now given by its whole path, and the output file must still
  // be made in sub/ and be gone after the replace.
  dir.Write("weavegen.cfg", Config(kMarkers, dir.File("sub/dest")));
  EXPECT_EQ(RunProgramIn(dir.path(), {}).status, 0);
  EXPECT_EQ(MaskTime(dir.Read("sub/dest")), "BEGIN\n" + kSection + "END\n");
  EXPECT_FALSE(dir.Exists("sub/NW$WEAVE.$$$"));
}

TEST(SpliceTest, TheNewFileKeepsTheDestinationsPermissionBits) {
  if (test::TestingWin32Program()) GTEST_SKIP() << "POSIX permission bits";
  TempDir dir;
  dir.Write("weavegen.cfg", Config(kMarkers));
  dir.Write("dest", "BEGIN\nEND\n");
  // The destination is replaced by a new file, so its mode has to be carried over. With the common
  // umask of 022 a new file would get 0644, which 0640 tells apart.
  ASSERT_EQ(chmod(dir.File("dest").c_str(), 0640), 0);
  ASSERT_EQ(RunProgramIn(dir.path(), {}).status, 0);
  struct stat st;
  ASSERT_EQ(stat(dir.File("dest").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(SpliceTest, TheOutputFileCannotBeItsOwnDestination) {
  TempDir dir;
  dir.Write("weavegen.cfg", Config(kMarkers, "NW$WEAVE.$$$"));
  // The destination does not exist yet, and it is opened before the output file, so the message is
  // about the destination.
  test::ProgramResult result = RunProgramIn(dir.path(), {});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.console, Banner() + "\nScanning config file...\nCannot open dest file.");

  const std::string content = "BEGIN\nEND\n";
  dir.Write("NW$WEAVE.$$$", content);
  // Opening the output file for writing would empty the only copy of the destination, so the run
  // must refuse first. The second spelling shows that comparing the names as text would not be
  // enough.
  for (const char* path : {"NW$WEAVE.$$$", "./NW$WEAVE.$$$"}) {
    dir.Write("weavegen.cfg", Config(kMarkers, path));
    result = RunProgramIn(dir.path(), {});
    EXPECT_EQ(result.status, 1) << path;
    EXPECT_EQ(result.console, Banner() + "\nScanning config file...\nCannot open temp file.")
        << path;
    EXPECT_EQ(dir.Read("NW$WEAVE.$$$"), content) << path;
  }

  // Through a link the check is made on the file the link leads to, beside
  // which the output file would be made.
  ASSERT_EQ(mkdir(dir.File("sub").c_str(), 0755), 0);
  dir.Write("sub/NW$WEAVE.$$$", content);
  // A relative link target is taken from the directory of the link, so "beside" leads to the file
  // in the top directory and "into-sub" to the one in sub/.
  ASSERT_EQ(symlink("NW$WEAVE.$$$", dir.File("beside").c_str()), 0);
  ASSERT_EQ(symlink("sub/NW$WEAVE.$$$", dir.File("into-sub").c_str()), 0);
  for (const char* path : {"beside", "into-sub"}) {
    dir.Write("weavegen.cfg", Config(kMarkers, path));
    result = RunProgramIn(dir.path(), {});
    EXPECT_EQ(result.status, 1) << path;
    EXPECT_EQ(result.console, Banner() + "\nScanning config file...\nCannot open temp file.")
        << path;
    EXPECT_EQ(dir.Read("NW$WEAVE.$$$"), content) << path;
    // Both files are checked for each link: a run that made its output file beside "into-sub"
    // instead of beside the link's target would overwrite the one in the top directory.
    EXPECT_EQ(dir.Read("sub/NW$WEAVE.$$$"), content) << path;
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File(path))) << path;
  }
}

TEST(SpliceTest, ADestinationThatIsADirectoryCannotBeOpened) {
  TempDir dir;
  ASSERT_EQ(mkdir(dir.File("sub").c_str(), 0755), 0);
  dir.Write("weavegen.cfg", Config(kMarkers, "sub"));
  test::ProgramResult result = RunProgramIn(dir.path(), {});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.console, Banner() + "\nScanning config file...\nCannot open dest file.");
  // The destination is opened first, so when that fails no output file has been made.
  EXPECT_FALSE(dir.Exists("NW$WEAVE.$$$"));
}

TEST(SpliceTest, FailuresToWriteOrReplaceLeaveTheDestinationAsItWas) {
  struct Case {
    test::FileOp fail;
    const char* message;
    // After a failed write or flush the output file may be incomplete and is removed. A failed
    // rename comes when it is already complete, so it is kept.
    bool outputFileLeft;
  } const kCases[] = {
      {test::FileOp::kWrite, "\nCannot write temp file.", false},
      {test::FileOp::kFlush, "\nCannot write temp file.", false},
      {test::FileOp::kRename, "\nCannot replace dest file.", true},
  };
  for (const Case& c : kCases) {
    TempDir dir;
    const std::string dest = "a\nBEGIN\nold\nEND\nb\n";
    dir.Write("dest", dest);
    // The program runs inside the test process, whose working directory is not `dir`, so the
    // destination needs its whole path.
    dir.Write("c.cfg", Config(kMarkers, dir.File("dest")));
    // `run` keeps a pointer to this object, so it is declared first and thereby destroyed last.
    test::FaultyFileSystem files;
    files.FailEvery(c.fail);
    test::TestRun run;
    run->files = &files;
    const std::string config = dir.File("c.cfg");
    const char* argv[] = {"weave32", config.c_str()};
    EXPECT_EQ(RunProgram(*run, 2, argv), 1) << c.message;
    // The new content is small enough to stay in the output buffer until the end. Even a failing
    // write is therefore reported only after "Writing routing...", not while the head is copied.
    const std::string expected =
        Banner() + "\nScanning config file...\nAdjusting routing...\nWriting routing..." +
        c.message;
    EXPECT_EQ(run.console(), expected);
    EXPECT_EQ(dir.Read("dest"), dest) << c.message;
    EXPECT_EQ(dir.Exists("NW$WEAVE.$$$"), c.outputFileLeft) << c.message;
    if (c.outputFileLeft) {
      // The file left behind is the whole new destination, with head, section and tail, not just
      // the section.
      EXPECT_EQ(MaskTime(dir.Read("NW$WEAVE.$$$")),
                "a\nBEGIN\n" + kSection + "END\nb\n");
    }
  }
}

}  // namespace
}  // namespace weave
