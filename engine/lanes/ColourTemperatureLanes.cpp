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
  const size_t N = hn::Lanes(df);  // a power of two up to kPixelSpanWidth: it divides the arrays' length
  const ColourTemperatureTerms k = ColourTemperatureTermsOf(ctx);
  SpanColourArrays c;
  TakeSpanColour(c, s, n);
  alignas(64) float tb[kPixelSpanWidth] = {}, ty[kPixelSpanWidth] = {}, tr[kPixelSpanWidth] = {};
  for (int32_t i = 0; i < n; ++i) {
    tb[i] = s[i].tBase;
    ty[i] = s[i].tubeY;
    tr[i] = s[i].tubeR;
  }
  for (size_t p = 0; p < size_t(n); p += N) {
    SpanLanes red, green, blue;
    HWY_NAMESPACE::ColourDriftPhasesOf(SpanLanes(hn::Load(df, tb + p)), SpanLanes(hn::Load(df, ty + p)),
                                       red, green, blue);
    SpanLanes r = LoadSpanLanes(c.R + p), g = LoadSpanLanes(c.G + p), b = LoadSpanLanes(c.B + p);
    HWY_NAMESPACE::ColourTemperatureOf<SpanLaneOps>(
        k, SpanLanes(vmath::Sin(df, red.v)), SpanLanes(vmath::Sin(df, green.v)),
        SpanLanes(vmath::Sin(df, blue.v)), SpanLanes(hn::Load(df, tr + p)), r, g, b);
    StoreSpanColour(c, p, r, g, b);
  }
  GiveSpanColour(c, s, n);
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
