// The line of the routing section being filled, and the prefix its lines
// begin with: short texts that grow a few characters at a time, thousands
// of times a run, without the calls a std::string makes for each piece.
// Writers append words and entries to it; only the entry writers
// (AppendPattern, AppendHostName) write into the room behind the text.
#ifndef WEAVE_RUN_LINE_TEXT_H_
#define WEAVE_RUN_LINE_TEXT_H_

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace weave {

class LineText {
 public:
  LineText() = default;
  LineText(const LineText&) = delete;
  LineText& operator=(const LineText& other) {
    if (this != &other) *this = other.view();
    return *this;
  }
  // `text` must not lie in this line's own buffer.
  LineText& operator=(std::string_view text) {
    size_ = 0;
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

  void clear() { size_ = 0; }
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

  // Where `count` more characters can be written; they belong to the text
  // once EndAt is given the end of what was written there.
  char* Room(std::size_t count) {
    if (count > capacity_ - size_) Grow(count);
    return text_.get() + size_;
  }
  void EndAt(const char* end) { size_ = static_cast<std::size_t>(end - text_.get()); }

 private:
  // Makes room for `count` characters behind the text, keeping it.
  void Grow(std::size_t count);

  std::unique_ptr<char[]> text_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace weave

#endif  // WEAVE_RUN_LINE_TEXT_H_
