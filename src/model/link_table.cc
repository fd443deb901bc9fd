/*
 * Turns flavour letters into flag bits, and a set of bits into the one flavour a writer needs.
 */
#include "model/link_table.h"

#include <array>

namespace weave {

Flavour PickFlavour(std::uint16_t flags) {
  if (flags & LinkFlags::kCrash) return Flavour::kCrash;
  if (flags & LinkFlags::kDirect) return Flavour::kDirect;
  if (flags & LinkFlags::kHold) return Flavour::kHold;
  return Flavour::kNormal;
}

void LinkTable::Reserve() {
  records_.reserve(kCapacity);
  // Marks every slot free, so this belongs before the first Add: Has would miss records already
  // stored.
  slots_.assign(kSlotCount, kFreeSlot);
}

namespace {

// For each byte, the flag its letter sets; kEndOfLetters for the bytes that
// end them.
constexpr std::uint16_t kEndOfLetters = 0x8000;
constexpr auto kLetterFlags = [] {
  std::array<std::uint16_t, 256> flags{};
  const struct {
    char letter;
    std::uint16_t flag;
  } kLetters[] = {{'d', LinkFlags::kDirect}, {'c', LinkFlags::kCrash},
                  {'h', LinkFlags::kHold},   {'n', LinkFlags::kNormal},
                  {'f', LinkFlags::kFiles},  {'a', LinkFlags::kNoArc}};
  for (const auto& l : kLetters) {
    flags[static_cast<unsigned char>(l.letter)] = l.flag;
    flags[static_cast<unsigned char>(l.letter - 'a' + 'A')] = l.flag;
  }
  // Bytes not named here or above stay 0 and are passed over; without '\0' the scan would run past
  // the text.
  flags['\0'] = flags['\n'] = flags[';'] = kEndOfLetters;
  return flags;
}();

}  // namespace

// Every letter of a word counts: "Crash" finds c, a and h, so 0x02 | 0x40 | 0x04 = 0x46, which
// PickFlavour reads as kCrash.
void ParseFlavourLetters(const char* text, std::uint16_t& flags) {
  std::uint16_t found = 0;
  for (const char* p = text;; ++p) {
    const std::uint16_t flag = kLetterFlags[static_cast<unsigned char>(*p)];
    if (flag == kEndOfLetters) break;
    found |= flag;
  }
  flags |= found;
  constexpr std::uint16_t kBase =
      LinkFlags::kDirect | LinkFlags::kCrash | LinkFlags::kHold;
  // Tests the merged bits: kHold passed in by the caller plus "f" gives 0x24, without kNormal.
  if ((flags & kBase) == 0) flags |= LinkFlags::kNormal;
}

}  // namespace weave
