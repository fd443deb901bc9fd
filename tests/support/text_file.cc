/*
 * Serves a string as file reads from one shared position.
 */
#include "support/text_file.h"

#include <algorithm>
#include <cstring>

namespace weave::test {

long TextFile::Read(char* buffer, std::size_t size) {
  if (position_ >= failAt_) return -1;
  // At the end of the text the last term is 0, so Read returns 0.
  std::size_t n = std::min({size, chunk_, text_.size() - position_});
  std::memcpy(buffer, text_.data() + position_, n);
  position_ += n;
  return static_cast<long>(n);
}

bool TextFile::Rewind() {
  position_ = 0;
  return true;
}

}  // namespace weave::test
