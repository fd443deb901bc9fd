/*
 * Turns addresses into text at the end of a line, leaving out zone and net where the run's current
 * address implies them. Each written entry sets what the next is shortened against, so entries
 * must be appended in reading order. Console text takes the same path, then restores that state.
 */
#include "output/pattern_format.h"

#include "driver/run_state.h"

namespace weave {

namespace {

void AppendField(std::string& line, std::uint16_t value, const char* wildcard) {
  if (value == kWildcard) {
    line += wildcard;
  } else {
    line += std::to_string(value);
  }
}

}  // namespace

std::uint16_t AppendPattern(RunState& run, const NodeAddress& address,
                            std::string& line, Form form) {
  const FormatSettings& settings = run.format;
  if (form == Form::kList && WildcardCount(address) != run.sectionLevel) {
    return static_cast<std::uint16_t>(line.size());
  }
  const char* wildcard = settings.starWildcards ? "*" : "All";
  line += ' ';
  if (address.zone == kWildcard && address.net == kWildcard) {
    line += settings.starWildcards ? "*:*/*" : "World";
  } else {
    const NodeAddress& current = run.currentAddress;
    bool full = form == Form::kHead || settings.fullAddresses;
    if (full || address.zone != current.zone) {
      line += std::to_string(address.zone);
      line += ':';
    }
    if (full || address.net != current.net || address.node == kWildcard) {
      AppendField(line, address.net, wildcard);
      if (!settings.slashBeforeNode) line += '/';
    }
    // Complements the test above, so a written net gets exactly one slash.
    if (settings.slashBeforeNode) line += '/';
    AppendField(line, address.node, wildcard);
  }
  if (settings.pointWildcard && form == Form::kList) line += ".*";
  run.currentAddress =
      settings.relativeToMain ? run.ownAddresses.Main() : address;
  return static_cast<std::uint16_t>(line.size());
}

std::string AddressText(RunState& run, const NodeAddress& address) {
  std::string text;
  std::uint16_t saved = run.format.fullAddresses;
  // A message printed while a line is parsed must not change how the rest
  // of the line reads: after "World" or a trust line's neighbour the parser
  // holds another address than the one printed.
  NodeAddress current = run.currentAddress;
  run.format.fullAddresses = 1;
  // Head form skips the section level test, so the text is never empty; wildcards still follow the
  // current dialect.
  AppendPattern(run, address, text, Form::kHead);
  run.format.fullAddresses = saved;
  run.currentAddress = current;
  return text;
}

}  // namespace weave
