#include "model/link_table.h"

#include "platform/ascii.h"

namespace weave {

Flavour PickFlavour(std::uint16_t flags) {
  if (flags & LinkFlags::kCrash) return Flavour::kCrash;
  if (flags & LinkFlags::kDirect) return Flavour::kDirect;
  if (flags & LinkFlags::kHold) return Flavour::kHold;
  return Flavour::kNormal;
}

void LinkTable::Reserve() {
  records_.reserve(kCapacity);
  slots_.assign(kSlotCount, kFreeSlot);
}

void ParseFlavourLetters(const char* text, std::uint16_t& flags) {
  for (const char* p = text; *p != '\0' && *p != '\n' && *p != ';'; ++p) {
    switch (FoldCase(*p)) {
      case 'd': flags |= LinkFlags::kDirect; break;
      case 'c': flags |= LinkFlags::kCrash; break;
      case 'h': flags |= LinkFlags::kHold; break;
      case 'n': flags |= LinkFlags::kNormal; break;
      case 'f': flags |= LinkFlags::kFiles; break;
      case 'a': flags |= LinkFlags::kNoArc; break;
      default: break;
    }
  }
  constexpr std::uint16_t kBase =
      LinkFlags::kDirect | LinkFlags::kCrash | LinkFlags::kHold;
  if ((flags & kBase) == 0) flags |= LinkFlags::kNormal;
}

}  // namespace weave
