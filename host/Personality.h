// The two hosts kova-host can play: the effect host and the editing host
// (appl_id 'PrMr'), and what differs between them on the host side.
#pragma once
#include <cstdint>
#include <string>

#include "platform/ae/EffectAPI.h"

namespace kova::host {

enum class Personality { EffectHost, EditingHost };

// "ae" or "premiere"; throws HostError (bad input) otherwise.
Personality ParsePersonality(const std::string& text);
const char* PersonalityName(Personality p);  // "ae" / "premiere"
A_long ApplId(Personality p);                // 'FXTC' / 'PrMr' as kova::HostCode
// The world format of a render at 8, 16 or 32 bits: ARGB ('argb', 'ae16', 'ae32')
// in the effect host, BGRA ('bgra', 'Bgra', 'BGra') in the editing host. Throws
// HostError (bad input) for other depths.
uint32_t WorldFormatFor(Personality p, int depth);

}  // namespace kova::host
