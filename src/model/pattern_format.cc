#include "model/pattern_format.h"

namespace weave {

namespace {

// The text of one address is put together here and appended to the line in
// one step: at most 20 characters (" 65535:65535/65535.*").
class PatternText {
 public:
  void Add(char c) { *end_++ = c; }
  // Short words: a wildcard, the world, the points.
  void Add(const char* text) {
    while (*text != '\0') *end_++ = *text++;
  }
  void AddNumber(std::uint16_t value) { end_ = PutDecimal(end_, value); }
  void AddField(std::uint16_t value, const char* wildcard) {
    if (value == kWildcard) {
      Add(wildcard);
    } else {
      AddNumber(value);
    }
  }
  void AppendTo(std::string& line) const {
    line.append(text_, static_cast<std::size_t>(end_ - text_));
  }

 private:
  char text_[32];
  char* end_ = text_;
};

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
  const char* wildcard = settings.starWildcards ? "*" : "All";
  PatternText text;
  text.Add(' ');
  if (address.zone == kWildcard && address.net == kWildcard) {
    text.Add(settings.starWildcards ? "*:*/*" : "World");
  } else {
    const NodeAddress& current = place.currentAddress;
    bool full = form == Form::kHead || settings.fullAddresses;
    if (full || address.zone != current.zone) {
      text.AddNumber(address.zone);
      text.Add(':');
    }
    if (full || address.net != current.net || address.node == kWildcard) {
      text.AddField(address.net, wildcard);
      if (!settings.slashBeforeNode) text.Add('/');
    }
    if (settings.slashBeforeNode) text.Add('/');
    text.AddField(address.node, wildcard);
  }
  if (settings.pointWildcard && form == Form::kList) text.Add(".*");
  text.AppendTo(line);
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
