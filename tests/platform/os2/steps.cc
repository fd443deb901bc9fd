// STEPS FROM TO: replaces TO with FROM through NW$WEAVE.OLD as the OS/2
// program does, with the system's own calls, except that the second rename
// fails. Prints "replaced" or "not replaced"; the test then looks at the
// files.
#include <cstdio>
#include <string>

#include "platform/os2_calls.h"
#include "platform/replace_steps.h"

namespace {

class SecondRenameFails : public weave::RenameSteps {
 public:
  bool Exists(const std::string& path) override {
    int kind = kOs2Directory;
    return weave_os2_path_kind(path.c_str(), &kind) == 0 && kind == kOs2File;
  }
  bool Rename(const std::string& from, const std::string& to) override {
    if (++renames_ == 2) return false;
    return weave_os2_move(from.c_str(), to.c_str()) == 0;
  }
  bool Remove(const std::string& path) override { return weave_os2_delete(path.c_str()) == 0; }

 private:
  int renames_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  SecondRenameFails steps;
  bool replaced = weave::ReplaceThroughOld(steps, argv[1], argv[2]);
  std::puts(replaced ? "replaced" : "not replaced");
  return replaced ? 0 : 1;
}
