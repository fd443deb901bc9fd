// Replacing a file where the system cannot rename over an existing one in
// one step (DOS, OS/2): the old file steps aside as NW$WEAVE.OLD, the new one
// takes its name, and the old one goes. At every moment the old or the new
// content is on the disk under a name a later run knows.
#ifndef WEAVE_PLATFORM_REPLACE_STEPS_H_
#define WEAVE_PLATFORM_REPLACE_STEPS_H_

#include <string>

namespace weave {

inline constexpr const char kOldFileName[] = "NW$WEAVE.OLD";

// The file operations the steps are made of, as the system has them.
class RenameSteps {
 public:
  virtual ~RenameSteps() = default;
  virtual bool Exists(const std::string& path) = 0;
  // Gives `from` the name `to`, which must not exist.
  virtual bool Rename(const std::string& from, const std::string& to) = 0;
  virtual bool Remove(const std::string& path) = 0;
};

// NW$WEAVE.OLD beside `path`.
std::string OldFilePath(const std::string& path);

// Puts `from` in the place of `to` in three steps. When the second rename
// fails the first is undone, `to` stays as it was and `from` is left in
// place; false then. A NW$WEAVE.OLD left by an earlier run that got past
// the second step is an old copy, and goes first.
bool ReplaceThroughOld(RenameSteps& steps, const std::string& from,
                       const std::string& to);

// What a run cut off between the first and second steps leaves: `path`
// missing and its old content in NW$WEAVE.OLD beside it. The path of that
// file then, found without changing anything; empty otherwise.
std::string FindOldCopy(RenameSteps& steps, const std::string& path);

// The recovery of such a run: NW$WEAVE.OLD takes the name `path` again.
// True when it did.
bool RestoreFromOld(RenameSteps& steps, const std::string& path);

}  // namespace weave

#endif  // WEAVE_PLATFORM_REPLACE_STEPS_H_
