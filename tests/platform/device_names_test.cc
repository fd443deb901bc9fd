// The device names that the DOS and OS/2 file layers never open: found in
// any directory, after a drive, with any extension and in any letter case.
#include "platform/device_names.h"

#include <gtest/gtest.h>

namespace weave {
namespace {

TEST(DeviceNamesTest, TheSystemsDevicesAreKnownByTheirBaseName) {
  struct Case {
    const char* path;
    bool dos;   // a device on DOS
    bool os2;   // a device on OS/2
  } const kCases[] = {
      {"CON", true, true},
      {"nul.cfg", true, true},
      {"C:\\SUB\\AUX.TXT", true, true},
      {"C:PRN", true, true},
      {"d:/fido/clock$.dat", true, true},
      {"COM1", true, true},
      {"lpt9.352", true, true},
      {"NUL  .CFG", true, true},
      {"C:\\CON", true, true},
      {"KBD$", false, true},
      {"C:\\x\\Screen$.txt", false, true},
      {"MOUSE$", false, true},
      {"pointer$", false, true},
      {"COM0", false, false},
      {"COM10", false, false},
      {"LPT", false, false},
      {"CONFIG.SYS", false, false},
      {"con\\route.cfg", false, false},
      {"nodelist.352", false, false},
      {"", false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(IsDeviceName(c.path), c.dos);
    EXPECT_EQ(IsDeviceName(c.path, {"kbd$", "mouse$", "screen$", "pointer$"}), c.os2);
  }
}

}  // namespace
}  // namespace weave
