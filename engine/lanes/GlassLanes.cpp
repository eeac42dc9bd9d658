#include "engine/lanes/GlassLanes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/formats/WorldAccess.h"
#include "engine/frame/FrameConstants.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/PixelSpans.h"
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

// The most lanes any target has, and the arrays a span's values are laid out in
// (a whole number of vectors, as a span is at most kPixelSpanWidth pixels).
constexpr size_t kGlassLaneArray = std::max<size_t>(size_t(kPixelSpanWidth), HWY_MAX_BYTES / sizeof(float));

// The vector lane of the glass formulas: every operation lane by lane as the
// one-float lane does it; the 8-bit kernel's seeded hash.
struct GlassVectorLane {
  using V = hn::Vec<GlassTag>;
  using M = hn::Mask<GlassTag>;
  using I = hn::Vec<GlassIntTag>;
  static HWY_INLINE V C(float c) { return hn::Set(GlassTag(), c); }
  static HWY_INLINE V Abs(V v) { return hn::Abs(v); }
  static HWY_INLINE V Sqrt(V v) { return hn::Sqrt(v); }
  static HWY_INLINE M Lt(V a, V b) { return hn::Lt(a, b); }
  static HWY_INLINE M Gt(V a, V b) { return hn::Gt(a, b); }
  static HWY_INLINE V Select(M m, V yes, V no) { return hn::IfThenElse(m, yes, no); }
  static HWY_INLINE I Trunc(V v) { return hash_lanes::TruncLanes(GlassTag(), v); }
  static HWY_INLINE V H(const KOVARenderContext& ctx, I a, I b, int32_t c) {
    const GlassIntTag di;
    return hash_lanes::SeededHash(di, ctx.wireSeed, a, b, hn::Set(di, c));
  }
  static HWY_INLINE V Pow(V v, float e) { return vmath::Pow(GlassTag(), v, C(e)); }
  static HWY_INLINE V Sin(V v) { return vmath::Sin(GlassTag(), v); }
};

// The fields the glass group reads, a span's pixels laid out in arrays; the
// lanes past the span repeat its last pixel.
struct GlassSpanFields {
  HWY_ALIGN float nx[kGlassLaneArray], ny[kGlassLaneArray], t[kGlassLaneArray], fl[kGlassLaneArray];
  HWY_ALIGN float tubeX[kGlassLaneArray], tubeY[kGlassLaneArray];
  HWY_ALIGN float R[kGlassLaneArray], G[kGlassLaneArray], B[kGlassLaneArray];
  HWY_ALIGN int32_t px[kGlassLaneArray], py[kGlassLaneArray];
};

void LoadGlassColour(const PixelState* s, int32_t n, size_t count, GlassSpanFields& f) {
  for (size_t i = 0; i < count; ++i) {
    const PixelState& p = s[std::min(i, size_t(n) - 1)];
    f.R[i] = p.R;
    f.G[i] = p.G;
    f.B[i] = p.B;
  }
}

void StoreGlassColour(const GlassSpanFields& f, PixelState* s, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    s[i].R = f.R[i];
    s[i].G = f.G[i];
    s[i].B = f.B[i];
  }
}

// The glass group and the fine grain on s[0 .. n - 1] (n >= 1).
void GlassFineGrainVectors(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  using L = GlassVectorLane;
  using V = L::V;
  const GlassTag df;
  const GlassIntTag di;
  const size_t N = hn::Lanes(df);
  const size_t count = (size_t(n) + N - 1) / N * N;
  const GlassAmounts ga = GlassAmountsOf(ctx);
  const bool glass = GlassRuns(ga);
  const float k = FineGrainStrength(ctx);
  const bool grain = k > 0.0001f;
  if (!glass && !grain) return;
  GlassSpanFields f;
  for (size_t i = 0; i < count; ++i) {
    const PixelState& p = s[std::min(i, size_t(n) - 1)];
    f.nx[i] = p.nx;
    f.ny[i] = p.ny;
    f.t[i] = p.t;
    f.fl[i] = RefreshFlickerSine(ctx.preparedConstants, p.fieldRate, p.t);
    f.tubeX[i] = p.tubeX;
    f.tubeY[i] = p.tubeY;
    f.px[i] = p.px;
    f.py[i] = p.py;
  }
  LoadGlassColour(s, n, count, f);
  const float a = GlassTiltRadians(ctx.glassTilt);
  const float ts = TiltSine(ctx.preparedConstants, a), tc = TiltCosine(ctx.preparedConstants, a);
  const bool p22 = ctx.phosphorType == 1;
  if (glass) {
    for (size_t i = 0; i < count; i += N) {
      const V nx = hn::Load(df, f.nx + i), ny = hn::Load(df, f.ny + i);
      V R = hn::Load(df, f.R + i), G = hn::Load(df, f.G + i), B = hn::Load(df, f.B + i);
      const GlassTiltLanesOf<L> gt = GlassTiltLanes<L>(ts, tc, nx, ny);
      if (ga.sr > 0.0001f) AddRoomReflectionOf<L>(ctx, ga.sr, nx, ny, hn::Load(df, f.t + i), gt.p, gt.rr, R, G, B);
      if (ga.sg > 0.0001f) AddSurfaceGlareOf<L>(ctx, ga.sg, nx, ny, gt.p, gt.rr, R, G, B);
      if (p22) P22CurveOf<L>(R, G, B);
      hn::Store(R, df, f.R + i);
      hn::Store(G, df, f.G + i);
      hn::Store(B, df, f.B + i);
    }
    // The steps with settings of their own, pixel by pixel, in the group's order.
    const bool degauss = ctx.deGaussState > 0.0;
    const bool dirt = float(ctx.glassDirt) / 100.0f > 0.001f || float(ctx.glassScratches) / 100.0f > 0.001f;
    const bool map = ctx.reflWorld != nullptr && WorldHasPixels(ctx.reflWorld);
    if (!p22 || degauss || dirt || map) {
      StoreGlassColour(f, s, n);
      for (int32_t i = 0; i < n; ++i) {
        if (!p22) ApplyPhosphorTint(ctx, s[i]);
        ApplyDegaussTint(ctx, s[i]);
        ApplyGlassDirtScratches<Kernel8>(ctx, s[i], ga);
        AddReflectionMap(ctx, s[i], ga.sr);
      }
      LoadGlassColour(s, n, count, f);
    }
  }
  for (size_t i = 0; i < count; i += N) {
    V R = hn::Load(df, f.R + i), G = hn::Load(df, f.G + i), B = hn::Load(df, f.B + i);
    if (glass) {
      const GlassTiltLanesOf<L> gt = GlassTiltLanes<L>(ts, tc, hn::Load(df, f.nx + i), hn::Load(df, f.ny + i));
      AddReflectivityBandOf<L>(ga.rf, gt.band, hn::Load(df, f.fl + i), R, G, B);
    }
    if (grain)
      ApplyFineGrainOf<L>(ctx, k, hn::Load(di, f.px + i), hn::Load(di, f.py + i), hn::Load(df, f.tubeX + i),
                          hn::Load(df, f.tubeY + i), R, G, B);
    hn::Store(R, df, f.R + i);
    hn::Store(G, df, f.G + i);
    hn::Store(B, df, f.B + i);
  }
  StoreGlassColour(f, s, n);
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
