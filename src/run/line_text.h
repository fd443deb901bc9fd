// The line of the routing section being filled, and the prefix its lines
// begin with: short texts that grow a few characters at a time, thousands
// of times a run, without the calls a std::string makes for each piece.
// Writers append words, numbers and entries to it; only AppendPattern and
// AppendDecimal write into the room behind the text. In a run that
// explains, a line also carries the route items its entries came from.
#ifndef WEAVE_RUN_LINE_TEXT_H_
#define WEAVE_RUN_LINE_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "model/pattern_format.h"

namespace weave {

class LineText {
 public:
  LineText() = default;
  LineText(const LineText&) = delete;
  // The text and its notes.
  LineText& operator=(const LineText& other) {
    if (this == &other) return *this;
    *this = other.view();
    if (noting_) CopyNotes(other);
    return *this;
  }
  // `text` must not lie in this line's own buffer. The notes go.
  LineText& operator=(std::string_view text) {
    size_ = 0;
    notes_.clear();
    return *this += text;
  }

  // Room for `capacity` characters without growing. Throws std::bad_alloc
  // when memory is short.
  void Reserve(std::size_t capacity);

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::string_view view() const { return {text_.get(), size_}; }
  char& operator[](std::size_t at) { return text_[at]; }
  operator std::string_view() const { return view(); }

  void clear() {
    size_ = 0;
    notes_.clear();
  }
  // `text` must not lie in this line's own buffer.
  LineText& operator+=(std::string_view text) {
    char* at = Room(text.size());
    if (!text.empty()) std::memcpy(at, text.data(), text.size());
    size_ += text.size();
    return *this;
  }
  LineText& operator+=(char c) {
    *Room(1) = c;
    ++size_;
    return *this;
  }
  // The decimal digits of `value`.
  void AppendDecimal(std::uint16_t value) { EndAt(PutDecimal(Room(5), value)); }

  // Where `count` more characters can be written; they belong to the text
  // once EndAt is given the end of what was written there.
  char* Room(std::size_t count) {
    if (count > capacity_ - size_) Grow(count);
    return text_.get() + size_;
  }
  void EndAt(const char* end) { size_ = static_cast<std::size_t>(end - text_.get()); }

  // With notes on (a run that explains), the writers note on the line the
  // route item of each entry they append: a line written from it lists
  // those items. Off, a note costs one test.
  void NoteEntries(bool on) {
    noting_ = on;
    notes_.clear();
  }
  bool noting() const { return noting_; }
  void Note(std::uint16_t item) {
    if (noting_) AddNote(item);
  }
  std::span<const std::uint16_t> notes() const { return notes_; }

 private:
  // Makes room for `count` characters behind the text, keeping it.
  void Grow(std::size_t count);
  // Out of line: the writers' inline code stays small for the runs that
  // do not explain.
  void AddNote(std::uint16_t item);
  void CopyNotes(const LineText& other);

  std::unique_ptr<char[]> text_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  bool noting_ = false;
  std::vector<std::uint16_t> notes_;
};

}  // namespace weave

#endif  // WEAVE_RUN_LINE_TEXT_H_
