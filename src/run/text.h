// Small text helpers shared by the readers and writers: numbers read as
// atoi reads them, and messages filled in. The ASCII letter-case and
// white-space helpers come with them.
#ifndef WEAVE_RUN_TEXT_H_
#define WEAVE_RUN_TEXT_H_

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ascii.h"

namespace weave {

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

#endif  // WEAVE_RUN_TEXT_H_
