/*
 * Gives the host the effect's identity in two forms: as the arguments of a single registration
 * callback, and as a table of thirteen keyed properties. Both read the same constants, so the
 * names, category, entry point, kind and API version cannot drift apart.
 */
#include "shell/Registration.h"

#include <array>

#include "shell/EffectIdentity.h"

namespace kova {

PF_Err RegisterEffect(void* hostPtr, PF_PluginDataCB2 callback) {
  if (!callback) return PF_Err_INTERNAL_STRUCT_DAMAGED;
  return callback(hostPtr, kEffectName, kEffectMatchName, kEffectCategory, kEffectEntryPoint, kEffectKind,
                  kEffectApiMajor, kEffectApiMinor, kRegistrationReserved, Links().site);
}

std::span<const PiPLProperty> PiPLProperties() {
  using K = PiPLProperty::Kind;
  // Built on the first call and kept until the process ends, so the returned span stays valid.
  // Adding a row means raising the array size too.
  static const std::array<PiPLProperty, 13> props{{
      {HostCode("kind"), K::Number, nullptr, uint32_t(kEffectKind), 0},
      {HostCode("name"), K::Text, kEffectName, 0, 0},
      {HostCode("catg"), K::Text, kEffectCategory, 0, 0},
      {HostCode("8664"), K::Text, kEffectEntryPoint, 0, 0},
      {HostCode("ePVR"), K::Number, nullptr, 2, 0},
      {HostCode("eSVR"), K::Pair, nullptr, uint32_t(kEffectApiMajor), uint32_t(kEffectApiMinor)},
      {HostCode("eVER"), K::Number, nullptr, kEffectVersion, 0},
      {HostCode("eINF"), K::Number, nullptr, 0, 0},
      {HostCode("eGLO"), K::Number, nullptr, uint32_t(kAEOutFlags), 0},
      {HostCode("eGL2"), K::Number, nullptr, uint32_t(kAEOutFlags2), 0},
      {HostCode("eMNA"), K::Text, kEffectMatchName, 0, 0},
      {HostCode("aeFL"), K::Number, nullptr, 0, 0},
      {HostCode("eURL"), K::Text, Links().site, 0, 0},
  }};
  return props;
}

}  // namespace kova
