// Four-character codes. Two byte orders are in use and both are defined here only:
//  - Pixel-format tags put the first character in the LOWEST byte, so the bytes in
//    memory read as the tag ('argb' == 0x62677261).
//  - Host identifiers (the application id 'PrMr', the effect kind 'eFKT') use the
//    C multi-character constant order: first character in the HIGHEST byte
//    ('PrMr' == 0x50724D72).
#pragma once
#include <cstdint>
#include <string>

namespace kova {

constexpr uint32_t PixelFormatTag(const char (&s)[5]) {
  return uint32_t(uint8_t(s[0])) | (uint32_t(uint8_t(s[1])) << 8) |
         (uint32_t(uint8_t(s[2])) << 16) | (uint32_t(uint8_t(s[3])) << 24);
}

constexpr uint32_t HostCode(const char (&s)[5]) {
  return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) |
         (uint32_t(uint8_t(s[2])) << 8) | uint32_t(uint8_t(s[3]));
}

// Text forms (4 characters) of the two orders, for logs and dumps.
inline std::string PixelFormatTagText(uint32_t tag) {
  std::string s(4, ' ');
  for (int i = 0; i < 4; ++i) s[i] = char((tag >> (8 * i)) & 0xFF);
  return s;
}
inline std::string HostCodeText(uint32_t code) {
  std::string s(4, ' ');
  for (int i = 0; i < 4; ++i) s[i] = char((code >> (8 * (3 - i))) & 0xFF);
  return s;
}

// Host application ids.
constexpr uint32_t kApplIdPremiere = HostCode("PrMr");
constexpr uint32_t kApplIdAfterEffects = HostCode("FXTC");

// Pixel-format tags.
constexpr uint32_t kFmtARGB8 = PixelFormatTag("argb");
constexpr uint32_t kFmtARGB16 = PixelFormatTag("ae16");
constexpr uint32_t kFmtARGB32 = PixelFormatTag("ae32");
constexpr uint32_t kFmtInvalid = PixelFormatTag("badf");
constexpr uint32_t kFmtBGRA8 = PixelFormatTag("bgra");
constexpr uint32_t kFmtBGRA16 = PixelFormatTag("Bgra");
constexpr uint32_t kFmtBGRA32 = PixelFormatTag("BGra");
constexpr uint32_t kFmtBGRA32Linear = PixelFormatTag("BGaL");
constexpr uint32_t kFmtVUYA8 = PixelFormatTag("vuya");
constexpr uint32_t kFmtVUYA32 = PixelFormatTag("VUya");
// The effect host's GPU frames: four floats a pixel, B, G, R, A.
constexpr uint32_t kFmtGPUFloatBGRA = 0x41444340u;

static_assert(kFmtARGB8 == 0x62677261u, "pixel-format tags: first character in the lowest byte");
static_assert(kApplIdPremiere == 0x50724D72u, "host codes: first character in the highest byte");

}  // namespace kova
