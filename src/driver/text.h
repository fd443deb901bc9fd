// Small text helpers shared by the readers and writers. Letter case and
// white space are the ASCII ones, whatever the locale.
#ifndef WEAVE_DRIVER_TEXT_H_
#define WEAVE_DRIVER_TEXT_H_

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace weave {

// Space, tab and carriage return: what the readers skip between words.
inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The six white-space characters that end a word.
inline bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
         c == '\r';
}

inline char FoldCase(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

inline const char* SkipBlanks(const char* p) {
  while (IsBlank(*p)) ++p;
  return p;
}

// True when `text` begins with the `length` first letters of `word`, letter
// case aside. Stops at the end of `text`.
bool BeginsWithFolded(const char* text, const char* word, std::size_t length);

// Reads a decimal number as atoi does: leading white space, an optional
// sign, then digits; anything else reads as 0. The value is exact (no
// overflow), taken modulo 2^32, for the caller to narrow.
std::uint32_t ReadNumberLikeAtoi(const char* text);

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// `format`, a message with one "%s" and no other conversion, with `text` in
// its place: what Format writes, without a formatted print (some messages
// come by the thousand).
std::string FillIn(std::string_view format, std::string_view text);
std::string FormatV(const char* format, va_list args);

}  // namespace weave

#endif  // WEAVE_DRIVER_TEXT_H_
