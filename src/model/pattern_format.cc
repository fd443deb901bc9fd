#include "model/pattern_format.h"

namespace weave {

namespace {

// The text of one address is put together here and appended to the line in
// one step: at most 20 characters (" 65535:65535/65535.*").
class PatternText {
 public:
  void Add(char c) { text_[length_++] = c; }
  void Add(const char* text) {
    while (*text != '\0') text_[length_++] = *text++;
  }
  void AddNumber(std::uint16_t value) {
    char digits[5];
    int count = 0;
    do {
      digits[count++] = static_cast<char>('0' + value % 10);
      value = static_cast<std::uint16_t>(value / 10);
    } while (value != 0);
    while (count > 0) text_[length_++] = digits[--count];
  }
  void AddField(std::uint16_t value, const char* wildcard) {
    if (value == kWildcard) {
      Add(wildcard);
    } else {
      AddNumber(value);
    }
  }
  void AppendTo(std::string& line) const { line.append(text_, length_); }

 private:
  char text_[32];
  std::size_t length_ = 0;
};

}  // namespace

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
