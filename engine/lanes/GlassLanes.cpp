#include "engine/lanes/GlassLanes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/formats/WorldAccess.h"
#include "engine/frame/FrameConstants.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/LineSpanMemo.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/lanes/NoiseGlowLanes.h"
#include "engine/stages/GlassReflection.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/lanes/GlassLanes.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

#include "engine/lanes/SeededHashLanes-inl.h"
#include "engine/lanes/VectorMath-inl.h"

HWY_BEFORE_NAMESPACE();
#include "engine/stages/GlassReflectionForm-inl.h"
namespace kova {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using GlassTag = hn::ScalableTag<float>;
using GlassIntTag = hn::RebindToSigned<GlassTag>;

#include "engine/lanes/LaneTypes-inl.h"

// The vector lane of the glass formulas, with the 8-bit kernel's seeded hash
// and the powers of the formulas' constant exponents.
struct GlassVectorLane : VectorLane<GlassTag> {
  static HWY_INLINE V Pow(V v, float e) { return vmath::PowFixed(GlassTag(), v, e); }
  static HWY_INLINE V H(const KOVARenderContext& ctx, I a, I b, int32_t c) {
    const GlassIntTag di;
    return hash_lanes::SeededHash(di, ctx.wireSeed, a, b, hn::Set(di, c));
  }
};
using GlassStateLanes = SpanStateLanes<GlassTag>;

// The glass group and the fine grain on s[0 .. n - 1] (n >= 1).
void GlassFineGrainVectors(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  using L = GlassVectorLane;
  using V = L::V;
  const GlassTag df;
  const size_t N = hn::Lanes(df);
  const GlassAmounts ga = GlassAmountsOf(ctx);
  const bool glass = GlassRuns(ga);
  const float k = FineGrainStrength(ctx);
  const bool grain = k > 0.0001f;
  if (!glass && !grain) return;
  const float a = GlassTiltRadians(ctx.glassTilt);
  const float ts = TiltSine(ctx.preparedConstants, a), tc = TiltCosine(ctx.preparedConstants, a);
  const bool p22 = ctx.phosphorType == 1;
  // The steps with settings of their own: another phosphor's tint and the
  // degauss tint (pixel by pixel), dirt and scratches (in lanes), the
  // reflection map (pixel by pixel), in the group's order.
  const bool tintDegauss = glass && (!p22 || ctx.deGaussState > 0.0);
  const bool dirt = glass && GlassDirtScratchesOn(ctx);
  const bool map = glass && ctx.reflWorld != nullptr && WorldHasPixels(ctx.reflWorld);
  // Each pixel's refresh flicker (a frame constant for the pixels at the
  // frame's times): taken once where every pixel has the first one's field
  // rate and times (as in a frame; looked at in lanes), else again only where
  // a pixel's field rate or time differs in its bits from the pixel before.
  HWY_ALIGN float fl[kLaneArray];
  const bool oneFlicker = glass && SameRefreshTimesLanes(s, n);
  // The pixels' one time (where every pixel has the first one's bits) set in
  // every lane once.
  const V tOne = hn::Set(df, s[0].t);
  const V flOne = hn::Set(df, oneFlicker ? RefreshFlickerSine(ctx.preparedConstants, s[0].fieldRate, s[0].t) : 0.0f);
  if (glass && !oneFlicker) {
    const size_t count = (size_t(n) + N - 1) / N * N;
    LineSpanMemo<2, float> flicker;
    for (size_t i = 0; i < count; ++i) {
      const PixelState& p = s[std::min(i, size_t(n) - 1)];
      fl[i] = flicker.Get({InputBits(p.fieldRate), InputBits(p.t)},
                          [&] { return RefreshFlickerSine(ctx.preparedConstants, p.fieldRate, p.t); });
    }
  }
  // With P22's curve (no tint pixel by pixel) and every pixel at the first
  // one's time, the degauss tint's one wobble joins the lanes.
  bool degaussInLanes = tintDegauss && p22;
  for (int32_t i = 1; i < n && degaussInLanes && !oneFlicker; ++i)
    degaussInLanes = InputBits(s[i].t) == InputBits(s[0].t);
  const V wobbleOne = hn::Set(df, degaussInLanes ? DegaussWobble(ctx, s[0].t) : 0.0f);
  // One pass over the span's vectors: room reflection, glare and P22's curve
  // (withBefore), the degauss tint (withDegauss), dirt and scratches
  // (withDirt), the band and the fine grain (withAfter).
  auto pass = [&](bool withBefore, bool withDegauss, bool withDirt, bool withAfter) {
    for (size_t i = 0; i < size_t(n); i += N) {
      const GlassStateLanes f(s, n, i);
      static_assert(offsetof(PixelState, G) == offsetof(PixelState, R) + sizeof(float) &&
                        offsetof(PixelState, B) == offsetof(PixelState, R) + 2 * sizeof(float) &&
                        offsetof(PixelState, R) + 4 * sizeof(float) <= sizeof(PixelState),
                    "the colour's words neighbour");
      static_assert(offsetof(PixelState, py) == sizeof(int32_t) && offsetof(PixelState, nx) == 3 * sizeof(int32_t),
                    "column, row and nx among the first four words");
      static_assert(offsetof(PixelState, ny) + 4 * sizeof(float) <= sizeof(PixelState) &&
                        offsetof(PixelState, t) + 4 * sizeof(float) <= sizeof(PixelState),
                    "four words from ny and from t");
      static_assert(offsetof(PixelState, tubeY) == offsetof(PixelState, tubeX) + sizeof(float) &&
                        offsetof(PixelState, tubeX) + 4 * sizeof(float) <= sizeof(PixelState),
                    "the tube position's words neighbour");
      V R, G, B, unused;
      StateQuadOf(f, n, offsetof(PixelState, R), R, G, B, unused);
      V pxWord, pyWord, nx;
      StateQuadOf(f, n, offsetof(PixelState, px), pxWord, pyWord, unused, nx);
      V ny;
      StateQuadOf(f, n, offsetof(PixelState, ny), ny, unused, unused, unused);
      const GlassTiltLanesOf<L> gt = GlassTiltLanes<L>(ts, tc, nx, ny);
      if (withBefore) {
        if (ga.sr > 0.0001f) {
          V t = tOne;
          if (!oneFlicker) StateQuadOf(f, n, offsetof(PixelState, t), t, unused, unused, unused);
          AddRoomReflectionOf<L>(ctx, ga.sr, nx, ny, t, gt.p, gt.rr, R, G, B);
        }
        if (ga.sg > 0.0001f) AddSurfaceGlareOf<L>(ctx, ga.sg, nx, ny, gt.p, gt.rr, R, G, B);
        if (p22) P22CurveOf<L>(R, G, B);
      }
      if (withDegauss) DegaussTintOf<L>(wobbleOne, R, G, B);
      if (withDirt)
        ApplyGlassDirtScratchesOf<L>(ctx, float(ctx.glassDirt) / 100.0f, float(ctx.glassScratches) / 100.0f,
                                     ga.rf + ga.sr, nx, ny, R, G, B);
      if (withAfter) {
        if (glass) AddReflectivityBandOf<L>(ga.rf, gt.band, oneFlicker ? flOne : hn::Load(df, fl + i), R, G, B);
        if (grain) {
          V tubeX, tubeY;
          StateQuadOf(f, n, offsetof(PixelState, tubeX), tubeX, tubeY, unused, unused);
          ApplyFineGrainOf<L>(ctx, k, hn::BitCast(GlassIntTag(), pxWord),
                              hn::BitCast(GlassIntTag(), pyWord), tubeX, tubeY, R, G, B);
        }
      }
      StoreStateColour(GlassTag(), s, n, i, R, G, B);
    }
  };
  if (degaussInLanes) {
    pass(glass, true, dirt, !map);
  } else {
    pass(glass, false, dirt && !tintDegauss, !tintDegauss && !map);
  }
  if (tintDegauss && !degaussInLanes) {
    LineSpanMemo<1, float> wobble;
    for (int32_t i = 0; i < n; ++i) {
      PixelState& p = s[i];
      if (!p22) ApplyPhosphorTint(ctx, p);
      if (ctx.deGaussState > 0.0)
        ApplyDegaussTintWith(p, wobble.Get({InputBits(p.t)}, [&] { return DegaussWobble(ctx, p.t); }));
    }
    pass(false, false, dirt, !map);
  }
  if (map) {
    for (int32_t i = 0; i < n; ++i) AddReflectionMap(ctx, s[i], ga.sr);
    pass(false, false, false, true);
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace kova
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace kova {

HWY_EXPORT(GlassFineGrainVectors);

void GlassFineGrain8Lanes(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  if (n <= 0) return;
  HWY_DYNAMIC_DISPATCH(GlassFineGrainVectors)(ctx, s, n);
}

}  // namespace kova
#endif  // HWY_ONCE
