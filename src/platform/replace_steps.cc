#include "platform/replace_steps.h"

#include "platform/file_system.h"

namespace weave {

std::string OldFilePath(const std::string& path) {
  return DirectoryPart(path) + kOldFileName;
}

bool ReplaceThroughOld(RenameSteps& steps, const std::string& from,
                       const std::string& to) {
  const std::string old = OldFilePath(to);
  if (steps.Exists(old) && !steps.Remove(old)) return false;
  if (!steps.Rename(to, old)) return false;
  if (!steps.Rename(from, to)) {
    steps.Rename(old, to);
    return false;
  }
  // The new content is in place; an old copy that cannot be deleted now
  // goes at the next replace.
  steps.Remove(old);
  return true;
}

std::string FindOldCopy(RenameSteps& steps, const std::string& path) {
  std::string old = OldFilePath(path);
  if (steps.Exists(path) || !steps.Exists(old)) return std::string();
  return old;
}

bool RestoreFromOld(RenameSteps& steps, const std::string& path) {
  const std::string old = FindOldCopy(steps, path);
  return !old.empty() && steps.Rename(old, path);
}

}  // namespace weave
