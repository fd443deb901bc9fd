// Letter case and white space as ASCII has them, whatever locale the system
// runs in: configuration files, rule files and nodelists read the same on
// every platform.
#ifndef WEAVE_PLATFORM_ASCII_H_
#define WEAVE_PLATFORM_ASCII_H_

#include <cstddef>

namespace weave {

// Space, tab and carriage return: what the readers skip between words.
// (Asked before every word of a rule file: most bytes are above the space
// and are told so by one comparison.)
inline bool IsBlank(char c) {
  return static_cast<unsigned char>(c) <= ' ' && (c == ' ' || c == '\t' || c == '\r');
}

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
inline bool BeginsWithFolded(const char* text, const char* word, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    if (text[i] == '\0' || FoldCase(text[i]) != FoldCase(word[i])) return false;
  }
  return true;
}

}  // namespace weave

#endif  // WEAVE_PLATFORM_ASCII_H_
