// Addressing pixels of a host image and reading its depth from its layout.
// Row offsets are computed in 64 bits (pitch x row), so large images never wrap.
#pragma once
#include <cstdint>

#include "platform/ae/EffectAPI.h"

namespace kova {

inline const uint8_t* WorldRow(const PF_EffectWorld& w, int32_t row) {
  return static_cast<const uint8_t*>(w.data) + int64_t(row) * int64_t(w.rowbytes);
}
inline uint8_t* WorldRow(PF_EffectWorld& w, int32_t row) {
  return static_cast<uint8_t*>(w.data) + int64_t(row) * int64_t(w.rowbytes);
}

template <typename Channel>
inline const Channel* WorldPixel(const PF_EffectWorld& w, int32_t x, int32_t y) {
  return reinterpret_cast<const Channel*>(WorldRow(w, y) + int64_t(x) * int64_t(4 * sizeof(Channel)));
}

// Writes convert(source channel) into every channel of `rows` x `columns` pixels,
// in memory order, each row addressed with its own image's pitch. SC and DC are
// the channel types of the source and the destination.
template <typename SC, typename DC, typename Convert>
inline void ConvertChannels(const PF_EffectWorld& src, PF_EffectWorld& dst, int32_t rows, int32_t columns,
                            Convert convert) {
  const int64_t channels = int64_t(columns) * 4;
  for (int32_t y = 0; y < rows; ++y) {
    const auto* s = reinterpret_cast<const SC*>(WorldRow(src, y));
    auto* d = reinterpret_cast<DC*>(WorldRow(dst, y));
    for (int64_t i = 0; i < channels; ++i) d[i] = convert(s[i]);
  }
}

// True when an image has a pixel pointer.
inline bool WorldHasPixels(const PF_EffectWorld* w) { return w && w->data; }

// True when every one of `columns` pixels of `bytesPerPixel` fits in a row:
// the row pitch can hold them.
inline bool RowsHold(const PF_EffectWorld& w, int32_t columns, int32_t bytesPerPixel) {
  return columns <= 0 || int64_t(w.rowbytes) >= int64_t(columns) * int64_t(bytesPerPixel);
}

// The depth an image's layout suggests when no host suite names it: deep flag
// -> 'ae16'; else with w1 = max(1, width): pitch >= 16 w1 -> 'ae32', pitch < 8 w1 -> 'argb',
// otherwise 'ae16'.
inline uint32_t DepthFromLayout(const PF_EffectWorld& w) {
  if (w.world_flags & PF_WorldFlag_DEEP) return kFmtARGB16;
  const int64_t w1 = w.width > 1 ? w.width : 1;
  if (int64_t(w.rowbytes) >= 16 * w1) return kFmtARGB32;
  if (int64_t(w.rowbytes) < 8 * w1) return kFmtARGB8;
  return kFmtARGB16;
}

// The depth an image is read at, from the tag its format query gave: 'ae32' for
// 'ae32'; 'ae16' for 'ae16' or any image flagged deep; anything else 'argb'.
inline uint32_t ReadDepthOf(uint32_t tag, const PF_EffectWorld& w) {
  if (tag == kFmtARGB32) return kFmtARGB32;
  return (tag == kFmtARGB16 || (w.world_flags & PF_WorldFlag_DEEP)) ? kFmtARGB16 : kFmtARGB8;
}

// The depth of a scratch image whose pitch is exactly width x pixel size:
// 16 w1 -> 'ae32', 8 w1 -> 'ae16', anything else 'argb' (equality, not a bound).
inline uint32_t DepthFromExactPitch(const PF_EffectWorld& w) {
  const int64_t w1 = w.width > 1 ? w.width : 1;
  if (int64_t(w.rowbytes) == 16 * w1) return kFmtARGB32;
  if (int64_t(w.rowbytes) == 8 * w1) return kFmtARGB16;
  return kFmtARGB8;
}

}  // namespace kova
