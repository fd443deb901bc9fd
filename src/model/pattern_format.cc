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
  // Copies, which the characters written cannot change, stay in registers;
  // what a reference names would be read again after every character.
  const bool star = settings.starWildcards != 0;
  const bool slashFirst = settings.slashBeforeNode != 0;
  const bool points = settings.pointWildcard != 0 && form == Form::kList;
  const bool full = form == Form::kHead || settings.fullAddresses != 0;
  const NodeAddress a = address;
  const NodeAddress c = current;
  auto wildcard = [star](char* at) { return star ? PutWord(at, "*") : PutWord(at, "All"); };
  *out++ = ' ';
  if (a.zone == kWildcard && a.net == kWildcard) {
    out = star ? PutWord(out, "*:*/*") : PutWord(out, "World");
  } else {
    if (full || a.zone != c.zone) {
      out = PutDecimal(out, a.zone);
      *out++ = ':';
    }
    if (full || a.net != c.net || a.node == kWildcard) {
      out = a.net == kWildcard ? wildcard(out) : PutDecimal(out, a.net);
      if (!slashFirst) *out++ = '/';
    }
    if (slashFirst) *out++ = '/';
    out = a.node == kWildcard ? wildcard(out) : PutDecimal(out, a.node);
  }
  if (points) out = PutWord(out, ".*");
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
