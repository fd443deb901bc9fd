/*
 * Buffer growth and note keeping for a line; growing replaces the storage, so pointers taken from
 * Room before it go stale.
 */
#include "run/line_text.h"

namespace weave {

void LineText::Reserve(std::size_t capacity) {
  if (capacity > capacity_) Grow(capacity - size_);
}

void LineText::AddNote(std::uint16_t item) { notes_.push_back(item); }

void LineText::CopyNotes(const LineText& other) { notes_ = other.notes_; }

void LineText::Grow(std::size_t count) {
  // Reserve(1000) on an empty line doubles 64 up to 1024.
  std::size_t capacity = capacity_ < 64 ? 64 : capacity_;
  while (capacity - size_ < count) capacity *= 2;
  std::unique_ptr<char[]> text(new char[capacity]);
  if (size_ != 0) std::memcpy(text.get(), text_.get(), size_);
  text_ = std::move(text);
  capacity_ = capacity;
}

}  // namespace weave
