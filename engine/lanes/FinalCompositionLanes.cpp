/*
 * Runs the chosen final colour steps over a span, a vector of pixels at a time. Each vector's
 * colour is loaded once, passed through the enabled steps in a fixed order, each working on the
 * result of the one before, and stored once at the end. The pass structure says which steps run,
 * so a caller can split the work into several passes.
 */
#include "engine/lanes/FinalCompositionLanes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/base/PixelShared.h"
#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/PixelState.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/lanes/FinalCompositionLanes.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

#include "engine/lanes/SeededHashLanes-inl.h"
#include "engine/lanes/VectorMath-inl.h"

// The form header is included at global scope, between two openings of the target namespace, but
// still within this pair of macros, so its functions get the target's compile options.
HWY_BEFORE_NAMESPACE();
namespace kova {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;
#include "engine/base/YiqLaneFormulas-inl.h"
#include "engine/lanes/LaneTypes-inl.h"
#include "engine/lanes/SeededHashSpanLane-inl.h"
}  // namespace HWY_NAMESPACE
}  // namespace kova
#include "engine/stages/FinalCompositionForm-inl.h"
namespace kova {
namespace HWY_NAMESPACE {

void FinalCompositionVectors(const KOVARenderContext& ctx, const FinalCompositionLanePass& pass, PixelState* s,
                             int32_t n) {
  using L = SeededHashSpanLane;
  using V = L::V;
  const SpanLaneTag df;
  const size_t N = hn::Lanes(df);
  const float dirt = float(ctx.glassDirt) / 100.0f;
  const float add = float(ctx.glassScratches) / 100.0f * 1.0f;
  HWY_ALIGN float litLanes[kLaneArray];
  // The flags become floats so they can be loaded as lanes. The count is rounded up to whole
  // vectors and the index held at the last pixel, so lit is not read past n: with n = 5 and four
  // lanes, places 5 to 7 repeat lit[4].
  if (pass.lit != nullptr)
    for (size_t i = 0; i < (size_t(n) + N - 1) / N * N; ++i)
      litLanes[i] = pass.lit[std::min(i, size_t(n) - 1)] ? 1.0f : 0.0f;
  for (size_t i = 0; i < size_t(n); i += N) {
    const SpanStateLanes<SpanLaneTag> f(s, n, i);
    V R = f.At(offsetof(PixelState, R)), G = f.At(offsetof(PixelState, G)), B = f.At(offsetof(PixelState, B));
    // Only the edge and speckle steps use the column, so other passes skip the load.
    const L::I x = pass.edge || pass.speckle ? f.AtInt(offsetof(PixelState, px)) : hn::Zero(L::DI());
    if (pass.edge) EdgeShadingOf<L>(pass.width, pass.left, pass.right, L::ToFloat(x), R, G, B);
    if (pass.speckle) GlassSpeckleOf<L>(ctx, dirt, 1.0f, x, f.AtInt(offsetof(PixelState, py)), R, G, B);
    // litLanes is filled only when lit is set, so this test must match the one above.
    if (pass.lit != nullptr)
      ScratchGlintLightOf<L>(L::Gt(LoadSpanLanes(litLanes + i), L::C(0.0f)), add, R, G, B);
    if (pass.phosphor) PhosphorColourOf<L>(ctx.phosphorType, R, G, B);
    if (pass.mask) ScreenMaskMultiplyOf<L>(f.At(offsetof(PixelState, screenMaskCover)), R, G, B);
    StoreStateColour(df, s, n, i, R.v, G.v, B.v);
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace kova
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace kova {

HWY_EXPORT(FinalCompositionVectors);

void FinalComposition8Lanes(const KOVARenderContext& ctx, const FinalCompositionLanePass& pass, PixelState* s,
                            int32_t n) {
  // A negative n would become a huge size_t in the loops.
  if (n <= 0) return;
  HWY_DYNAMIC_DISPATCH(FinalCompositionVectors)(ctx, pass, s, n);
}

}  // namespace kova
#endif  // HWY_ONCE
