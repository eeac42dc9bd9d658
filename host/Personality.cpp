/*
 * Maps each host personality to its command-line word, application id and pixel formats.
 * ParsePersonality and PersonalityName are inverses, so a printed name can be parsed again.
 */
#include "host/Personality.h"

#include "host/HostError.h"
#include "platform/ae/FourCC.h"

namespace kova::host {

// The match is exact, so "AE" is refused.
Personality ParsePersonality(const std::string& text) {
  if (text == "ae") return Personality::EffectHost;
  if (text == "premiere") return Personality::EditingHost;
  throw HostError(kExitBadInput, "--host wants ae or premiere, not '" + text + "'");
}

const char* PersonalityName(Personality p) { return p == Personality::EditingHost ? "premiere" : "ae"; }

A_long ApplId(Personality p) {
  return A_long(p == Personality::EditingHost ? kApplIdPremiere : kApplIdAfterEffects);
}

uint32_t WorldFormatFor(Personality p, int depth) {
  // Personality picks the channel order and depth the channel type, so each depth has one format
  // per host.
  const bool editing = p == Personality::EditingHost;
  switch (depth) {
    case 8: return editing ? kFmtBGRA8 : kFmtARGB8;
    case 16: return editing ? kFmtBGRA16 : kFmtARGB16;
    case 32: return editing ? kFmtBGRA32 : kFmtARGB32;
    default: throw HostError(kExitBadInput, "--depth wants 8, 16 or 32, not " + std::to_string(depth));
  }
}

}  // namespace kova::host
