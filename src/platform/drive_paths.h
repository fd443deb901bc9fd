// Paths where a drive letter may begin them and either slash separates
// directories, as on DOS and Win32.
#ifndef WEAVE_PLATFORM_DRIVE_PATHS_H_
#define WEAVE_PLATFORM_DRIVE_PATHS_H_

#include <string>

namespace weave {

inline bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The directory ends at the last separator; a drive ("C:") with no
// separator after it is a directory of its own (that drive's current one).
inline std::string DriveDirectoryPart(const std::string& path) {
  std::size_t end = path.size();
  while (end > 0 && !IsSeparator(path[end - 1])) --end;
  if (end == 0 && path.size() >= 2 && path[1] == ':') end = 2;
  return path.substr(0, end);
}

}  // namespace weave

#endif  // WEAVE_PLATFORM_DRIVE_PATHS_H_
