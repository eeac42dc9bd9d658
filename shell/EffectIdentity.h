// Who the effect is: the identity shared by the registration entry, the PiPL
// properties and global set-up.
#pragma once
#include <cstdint>

#include "platform/ae/EffectAPI.h"

namespace kova {

inline constexpr const char* kEffectName = "KOVA";
inline constexpr const char* kEffectMatchName = "ADBE KOVA";
inline constexpr const char* kEffectCategory = "Ombrel Studio";
inline constexpr const char* kEffectEntryPoint = "EffectMain";
inline constexpr A_long kEffectKind = A_long(HostCode("eFKT"));
inline constexpr A_long kEffectApiMajor = 13;
inline constexpr A_long kEffectApiMinor = 28;
inline constexpr A_long kRegistrationReserved = 8;
// Version 1, subversion 2, fix level 2, stage 3 (release), build 1, and the same
// in the host's encoding.
inline constexpr A_u_long kEffectMajorVersion = 1;
inline constexpr A_u_long kEffectMinorVersion = 2;
inline constexpr A_u_long kEffectFixVersion = 2;
inline constexpr A_u_long kEffectStage = 3;
inline constexpr A_u_long kEffectBuild = 1;
inline constexpr A_u_long kEffectVersion = kEffectMajorVersion << 19 | kEffectMinorVersion << 15 |
                                           kEffectFixVersion << 11 | kEffectStage << 9 | kEffectBuild;

// Global set-up flag words by host.
inline constexpr A_long kAEOutFlags = 0x6F188200;
inline constexpr A_long kAEOutFlags2 = 0x2A801410;
inline constexpr A_long kPremiereOutFlags = 0x04000040;
inline constexpr A_long kPremiereOutFlags2 = 0x00000400;

// Addresses the effect points the user to (product page, maker's site, support).
struct LinkSettings {
  const char* productPage;
  const char* site;
  const char* support;
};
const LinkSettings& Links();

}  // namespace kova
