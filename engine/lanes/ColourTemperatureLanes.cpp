/*
 * Tints each pixel of a span by three sines, one per colour channel, whose phases come from the
 * pixel's tBase and tubeY. The sines, the pixel's tubeR and terms shared by the whole span then go
 * into the colour formula, which updates the colour by reference.
 */
#include "engine/lanes/ColourTemperatureLanes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/base/PixelShared.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/stages/ColourTemperature.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/lanes/ColourTemperatureLanes.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"
#include "engine/lanes/VectorMath-inl.h"

HWY_BEFORE_NAMESPACE();
namespace kova {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#include "engine/lanes/LaneTypes-inl.h"
#include "engine/base/YiqLaneFormulas-inl.h"
#include "engine/stages/ColourTemperatureForm-inl.h"

void ColourTemperatureVectors(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  const SpanLaneTag df;
  // Worked out once from the context, since no term differs between the pixels of the span.
  const ColourTemperatureTerms k = ColourTemperatureTermsOf(ctx);
  // Each StateQuadOf below takes four neighbouring floats from the offset given, and entry 1 is
  // the one used. If tubeR2 lies at byte 100, tubeR has to be at 104 and the structure at least
  // 116 bytes long; without the check, a moved field would silently feed another word into the
  // formula.
  static_assert(offsetof(PixelState, tBase) == offsetof(PixelState, t) + sizeof(float) &&
                    offsetof(PixelState, tubeY) == offsetof(PixelState, tubeX) + sizeof(float) &&
                    offsetof(PixelState, tubeR) == offsetof(PixelState, tubeR2) + sizeof(float) &&
                    offsetof(PixelState, tubeR2) + 4 * sizeof(float) <= sizeof(PixelState),
                "the words taken together neighbour each other");
  // The drift's inputs (each with its neighbouring words) and the colour taken
  // from the states a vector at a time, the colour given back once.
  OverSpanStateLanes(s, n, [&](const SpanStateLanes<SpanLaneTag>& f, SpanLanes& r, SpanLanes& g, SpanLanes& b) {
    hn::Vec<SpanLaneTag> time[4], tube[4], radius[4];
    StateQuadOf(f, n, offsetof(PixelState, t), time);
    StateQuadOf(f, n, offsetof(PixelState, tubeX), tube);
    StateQuadOf(f, n, offsetof(PixelState, tubeR2), radius);
    SpanLanes red, green, blue;
    // Entry 1 of time is tBase and entry 1 of tube is tubeY; the entries 0, t and tubeX, go
    // unused.
    HWY_NAMESPACE::ColourDriftPhasesOf(SpanLanes(time[1]), SpanLanes(tube[1]), red, green, blue);
    HWY_NAMESPACE::ColourTemperatureOf<SpanLaneOps>(k, SpanLanes(vmath::Sin(df, red.v)),
                                                    SpanLanes(vmath::Sin(df, green.v)),
                                                    SpanLanes(vmath::Sin(df, blue.v)), SpanLanes(radius[1]), r, g, b);
  });
}

}  // namespace HWY_NAMESPACE
}  // namespace kova
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace kova {

HWY_EXPORT(ColourTemperatureVectors);

void ColourTemperatureLanes(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  HWY_DYNAMIC_DISPATCH(ColourTemperatureVectors)(ctx, s, n);
}

}  // namespace kova
#endif  // HWY_ONCE
