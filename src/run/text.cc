/*
 * Reads numbers and fills in messages; Format only wraps its arguments for FormatV, which does the
 * printing.
 */
#include "run/text.h"

#include <cstdio>

namespace weave {

std::uint32_t ReadNumberLikeAtoi(const char* text) {
  const char* p = text;
  while (IsSpace(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
  }
  // Unsigned, so too many digits wrap instead of being undefined, and "-1" gives 4294967295.
  std::uint32_t value = 0;
  while (*p >= '0' && *p <= '9') {
    value = value * 10u + static_cast<std::uint32_t>(*p - '0');
    ++p;
  }
  return negative ? 0u - value : value;
}

std::string FormatV(const char* format, va_list args) {
  // Most messages fit here, and are formatted once.
  char text[256];
  // The first print uses up its copy, leaving args unread for the second.
  va_list copy;
  va_copy(copy, args);
  int length = std::vsnprintf(text, sizeof text, format, copy);
  va_end(copy);
  if (length <= 0) return std::string();
  if (static_cast<std::size_t>(length) < sizeof text) {
    return std::string(text, static_cast<std::size_t>(length));
  }
  std::string longer(static_cast<std::size_t>(length), '\0');
  // The + 1 counts the terminating null, which lands on the string's own; without it the last
  // character would be lost.
  std::vsnprintf(longer.data(), longer.size() + 1, format, args);
  return longer;
}

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatV(format, args);
  va_end(args);
  return text;
}

std::string FillIn(std::string_view format, std::string_view text) {
  std::size_t at = format.find("%s");
  // With no "%s" to replace, the text is dropped.
  if (at == std::string_view::npos) return std::string(format);
  std::string filled;
  filled.reserve(format.size() - 2 + text.size());
  filled.append(format.substr(0, at));
  filled.append(text);
  filled.append(format.substr(at + 2));
  return filled;
}

}  // namespace weave
