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

char* PutDecimal(char* out, std::uint16_t value) {
  // "00" to "99": two digits at a time, each number written straight into
  // its places without a division per digit (thousands of them a run).
  static constexpr char kPairs[] =
      "0001020304050607080910111213141516171819"
      "2021222324252627282930313233343536373839"
      "4041424344454647484950515253545556575859"
      "6061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  auto pair = [&out](unsigned v) {
    out[0] = kPairs[2 * v];
    out[1] = kPairs[2 * v + 1];
    out += 2;
  };
  unsigned v = value;
  if (v >= 10000) {
    *out++ = static_cast<char>('0' + v / 10000);
    v %= 10000;
    pair(v / 100);
    pair(v % 100);
  } else if (v >= 1000) {
    pair(v / 100);
    pair(v % 100);
  } else if (v >= 100) {
    *out++ = static_cast<char>('0' + v / 100);
    pair(v % 100);
  } else if (v >= 10) {
    pair(v);
  } else {
    *out++ = static_cast<char>('0' + v);
  }
  return out;
}

std::uint16_t AppendPattern(const FormatSettings& settings, PatternPlace place,
                            const NodeAddress& address, std::string& line, Form form) {
  if (form == Form::kList && WildcardCount(address) != place.sectionLevel) {
    return static_cast<std::uint16_t>(line.size());
  }
  const std::string_view wildcard = settings.starWildcards ? "*" : "All";
  // Put together here and appended to the line in one step: at most 20
  // characters (" 65535:65535/65535.*"). A local pointer, which the
  // characters written cannot change, stays in a register.
  char text[24];
  char* out = text;
  *out++ = ' ';
  if (address.zone == kWildcard && address.net == kWildcard) {
    out = PutWord(out, settings.starWildcards ? "*:*/*" : "World");
  } else {
    const NodeAddress& current = place.currentAddress;
    bool full = form == Form::kHead || settings.fullAddresses;
    if (full || address.zone != current.zone) {
      out = PutDecimal(out, address.zone);
      *out++ = ':';
    }
    if (full || address.net != current.net || address.node == kWildcard) {
      out = address.net == kWildcard ? PutWord(out, wildcard) : PutDecimal(out, address.net);
      if (!settings.slashBeforeNode) *out++ = '/';
    }
    if (settings.slashBeforeNode) *out++ = '/';
    out = address.node == kWildcard ? PutWord(out, wildcard) : PutDecimal(out, address.node);
  }
  if (settings.pointWildcard && form == Form::kList) out = PutWord(out, ".*");
  line.append(text, static_cast<std::size_t>(out - text));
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
