// The names that DOS and OS/2 give their devices in every directory and
// with any extension: opening one talks to the device (a console read
// waits for the keyboard, a port for its line).
#ifndef WEAVE_PLATFORM_DEVICE_NAMES_H_
#define WEAVE_PLATFORM_DEVICE_NAMES_H_

#include <array>
#include <initializer_list>
#include <string>

#include "platform/ascii.h"
#include "platform/drive_paths.h"

namespace weave {

// The name of the file that `path` names, without its directory, drive
// and extension, in lower case and without the blanks that may end it:
// what the system matches against its devices.
inline std::string DeviceBaseName(const std::string& path) {
  std::size_t start = path.size();
  while (start > 0 && !IsSeparator(path[start - 1]) && path[start - 1] != ':') --start;
  std::string name;
  for (std::size_t i = start; i < path.size() && path[i] != '.' && path[i] != ':'; ++i) {
    name += FoldCase(path[i]);
  }
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

// True when `path` names CON, NUL, PRN, AUX, CLOCK$, COM1-COM9 or
// LPT1-LPT9, or one of the `more` names (in lower case) that the system
// adds.
inline bool IsDeviceName(const std::string& path, std::initializer_list<const char*> more = {}) {
  const std::string name = DeviceBaseName(path);
  static constexpr std::array<const char*, 5> kNames = {"con", "nul", "prn", "aux", "clock$"};
  for (const char* device : kNames) {
    if (name == device) return true;
  }
  for (const char* device : more) {
    if (name == device) return true;
  }
  return name.size() == 4 && (name.compare(0, 3, "com") == 0 || name.compare(0, 3, "lpt") == 0) &&
         name[3] >= '1' && name[3] <= '9';
}

}  // namespace weave

#endif  // WEAVE_PLATFORM_DEVICE_NAMES_H_
