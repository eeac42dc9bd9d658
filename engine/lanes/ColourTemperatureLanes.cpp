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
  const ColourTemperatureTerms k = ColourTemperatureTermsOf(ctx);
  alignas(64) float tb[kPixelSpanWidth] = {}, ty[kPixelSpanWidth] = {}, tr[kPixelSpanWidth] = {};
  for (int32_t i = 0; i < n; ++i) {
    tb[i] = s[i].tBase;
    ty[i] = s[i].tubeY;
    tr[i] = s[i].tubeR;
  }
  OverSpanLanes(s, n, [&](size_t p, SpanLanes& r, SpanLanes& g, SpanLanes& b) {
    SpanLanes red, green, blue;
    HWY_NAMESPACE::ColourDriftPhasesOf(LoadSpanLanes(tb + p), LoadSpanLanes(ty + p), red, green, blue);
    HWY_NAMESPACE::ColourTemperatureOf<SpanLaneOps>(k, SpanLanes(vmath::Sin(df, red.v)),
                                                    SpanLanes(vmath::Sin(df, green.v)),
                                                    SpanLanes(vmath::Sin(df, blue.v)), LoadSpanLanes(tr + p), r, g, b);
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
