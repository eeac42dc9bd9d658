// Depth traits: one type per working depth (8-bit, 16-bit, float ARGB) so that
// the conversions and samplers are written once as templates over the depth.
#pragma once
#include <cstdint>
#include <type_traits>

#include "engine/base/FloatToInt.h"
#include "engine/formats/Quantize.h"
#include "platform/ae/EffectAPI.h"

namespace kova {

struct Depth8 {
  using Channel = uint8_t;
  using Pixel = PF_Pixel8;
  static constexpr uint32_t kTag = kFmtARGB8;
  static constexpr int32_t kBytesPerPixel = 4;
  static constexpr Channel kOpaque = 255;
  // Stored value to the 0..1 scale, and back with the quantiser.
  static float ToUnit(Channel v) { return Expand8(v); }
  static Channel FromUnit(float x) { return Quantize8(x); }
  // An interpolated value in the depth's own scale to a channel: truncated, capped.
  static Channel FromScaled(float v) { return Channel(TruncClamped(v, kFull8)); }
};

struct Depth16 {
  using Channel = uint16_t;
  using Pixel = PF_Pixel16;
  static constexpr uint32_t kTag = kFmtARGB16;
  static constexpr int32_t kBytesPerPixel = 8;
  static constexpr Channel kOpaque = 32768;
  static float ToUnit(Channel v) { return Expand16(v); }
  static Channel FromUnit(float x) { return Quantize16(x); }
  static Channel FromScaled(float v) { return Channel(TruncClamped(v, kFull16)); }
};

struct DepthFloat {
  using Channel = float;
  using Pixel = PF_PixelFloat;
  static constexpr uint32_t kTag = kFmtARGB32;
  static constexpr int32_t kBytesPerPixel = 16;
  static constexpr float kOpaque = 1.0f;
  static float ToUnit(Channel v) { return v; }
  static Channel FromUnit(float x) { return x; }  // no clamp
  static Channel FromScaled(float v) { return v; }
};

// One channel from depth S to depth D through the 0..1 scale (same depth: the
// value itself for 8-bit and float; 16-bit values above 32768 are capped).
template <typename S, typename D>
inline typename D::Channel RequantizeChannel(typename S::Channel v) {
  return D::FromUnit(S::ToUnit(v));
}

// One channel from depth S to depth D, copying unchanged when the depths agree
// (so float values outside 0..1 and NaNs, and 16-bit values above 32768, survive).
template <typename S, typename D>
inline typename D::Channel ConvertChannel(typename S::Channel v) {
  if constexpr (std::is_same_v<S, D>) return v;
  else return RequantizeChannel<S, D>(v);
}

// Calls f(Depth8{}), f(Depth16{}) or f(DepthFloat{}) for an effect-host depth tag;
// every tag other than 'ae16' and 'ae32' is 8-bit.
template <typename F>
inline decltype(auto) WithDepth(uint32_t depthTag, F&& f) {
  if (depthTag == kFmtARGB32) return f(DepthFloat{});
  if (depthTag == kFmtARGB16) return f(Depth16{});
  return f(Depth8{});
}

}  // namespace kova
