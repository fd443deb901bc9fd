#include "model/pattern_format.h"

#include <cstring>
#include <string_view>

namespace weave {

namespace {

// A short word (a wildcard, the world, the points suffix) at `out`.
char* PutWord(char* out, std::string_view word) {
  std::memcpy(out, word.data(), word.size());
  return out + word.size();
}

}  // namespace

char* PutPattern(const FormatSettings& settings, const NodeAddress& current,
                 const NodeAddress& address, Form form, char* out) {
  // The caller's pointer, which the characters written cannot change,
  // stays in a register.
  auto wildcard = [&settings](char* at) {
    return settings.starWildcards ? PutWord(at, "*") : PutWord(at, "All");
  };
  *out++ = ' ';
  if (address.zone == kWildcard && address.net == kWildcard) {
    out = settings.starWildcards ? PutWord(out, "*:*/*") : PutWord(out, "World");
  } else {
    const bool full = form == Form::kHead || settings.fullAddresses;
    if (full || address.zone != current.zone) {
      out = PutDecimal(out, address.zone);
      *out++ = ':';
    }
    if (full || address.net != current.net || address.node == kWildcard) {
      out = address.net == kWildcard ? wildcard(out) : PutDecimal(out, address.net);
      if (!settings.slashBeforeNode) *out++ = '/';
    }
    if (settings.slashBeforeNode) *out++ = '/';
    out = address.node == kWildcard ? wildcard(out) : PutDecimal(out, address.node);
  }
  if (settings.pointWildcard && form == Form::kList) out = PutWord(out, ".*");
  return out;
}

std::uint16_t AppendPattern(const FormatSettings& settings, PatternPlace place,
                            const NodeAddress& address, std::string& line, Form form) {
  if (form == Form::kList && WildcardCount(address) != place.sectionLevel) {
    return static_cast<std::uint16_t>(line.size());
  }
  // Put together here and appended to the line in one step.
  char text[kMaxEntryLength];
  const char* end = PutPattern(settings, place.currentAddress, address, form, text);
  line.append(text, static_cast<std::size_t>(end - text));
  place.currentAddress = settings.relativeToMain ? place.mainAddress : address;
  return static_cast<std::uint16_t>(line.size());
}

std::string AddressText(const FormatSettings& settings, const NodeAddress& address) {
  // A head-form entry is written in full whatever the address before it, so
  // a scratch one serves: a message printed while a line is parsed must not
  // change how the rest of the line reads.
  std::string text;
  NodeAddress scratch;
  AppendPattern(settings, PatternPlace{0, scratch, scratch}, address, text, Form::kHead);
  return text;
}

}  // namespace weave
