// STEPS FROM TO: replaces TO with FROM through NW$WEAVE.OLD as the DOS
// program does, with the system's own calls, except that the second rename
// fails. Prints "replaced" or "not replaced"; the test then looks at the
// files.
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/replace_steps.h"

namespace {

class SecondRenameFails : public weave::RenameSteps {
 public:
  bool Exists(const std::string& path) override {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
  }
  bool Rename(const std::string& from, const std::string& to) override {
    if (++renames_ == 2) return false;
    return _rename(from.c_str(), to.c_str()) == 0;
  }
  bool Remove(const std::string& path) override { return unlink(path.c_str()) == 0; }

 private:
  int renames_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  SecondRenameFails steps;
  bool replaced = weave::ReplaceThroughOld(steps, argv[1], argv[2]);
  puts(replaced ? "replaced" : "not replaced");
  return replaced ? 0 : 1;
}
