// A file in memory for the readers, with reads cut short and read errors
// where a test wants them.
#ifndef WEAVE_TESTS_SUPPORT_TEXT_FILE_H_
#define WEAVE_TESTS_SUPPORT_TEXT_FILE_H_

#include <cstddef>
#include <string>

#include "platform/file_system.h"

namespace weave::test {

// Hands out at most `chunk` bytes a read, and fails every read once
// `failAt` bytes have been read, when that is not npos.
class TextFile : public InputFile {
 public:
  TextFile(std::string text, std::size_t chunk, std::size_t failAt = std::string::npos)
      : text_(std::move(text)), chunk_(chunk), failAt_(failAt) {}
  long Read(char* buffer, std::size_t size) override;
  bool Rewind() override;
  std::size_t SizeHint() const override { return sizeHint_; }
  // What SizeHint tells from now on (0 at first: not known).
  void HintSize(std::size_t size) { sizeHint_ = size; }

 private:
  std::string text_;
  std::size_t chunk_;
  std::size_t failAt_;
  std::size_t position_ = 0;
  std::size_t sizeHint_ = 0;
};

}  // namespace weave::test

#endif  // WEAVE_TESTS_SUPPORT_TEXT_FILE_H_
