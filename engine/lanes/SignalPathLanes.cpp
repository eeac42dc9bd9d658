/*
 * Applies the signal path's colour steps to a span, a vector of pixels at a time, from samples
 * gathered beforehand. Each step takes the R, G, B left by the one before, while its neighbour
 * samples come from the untouched source reads, so the order of the steps matters but no vector
 * depends on another's result. The finished colour collects in a local array and reaches the pixel
 * states only after the loop.
 */
#include "engine/lanes/SignalPathLanes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/base/PixelShared.h"
#include "engine/kernels/PixelSpans.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/lanes/SignalPathLanes.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

#include "engine/lanes/VectorMath-inl.h"

HWY_BEFORE_NAMESPACE();
namespace kova {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#include "engine/lanes/LaneTypes-inl.h"
#include "engine/base/YiqLaneFormulas-inl.h"
#include "engine/stages/SignalPathForm-inl.h"

// The span's read k at pixels p on, a channel.
HWY_INLINE SpanLanes ReadAt(const float* c, size_t k, size_t p) {
  // The reads lie in rows: k = 2 and p = 8 load from c[2 × kPixelSpanWidth + 8] on.
  return hn::LoadU(SpanLaneTag(), c + k * size_t(kPixelSpanWidth) + p);
}
HWY_INLINE SpanLanes LumaAt(const SignalPathSpanValues& v, size_t k, size_t p) {
  return L709Of(ReadAt(v.red, k, p), ReadAt(v.green, k, p), ReadAt(v.blue, k, p));
}

void SignalPathSpanVectors(const SignalPathSpanValues& v, PixelState* s, int32_t n) {
  const SpanLaneTag df;
  using L = SpanLaneOps;
  LaneColourArrays c;
  // With n = 10 and 8 lanes, the second vector covers pixels 8 to 15, so the inputs must be
  // readable past n. A negative n would turn huge as size_t.
  for (size_t p = 0; p < size_t(n); p += hn::Lanes(df)) {
    SpanLanes R = LoadSpanLanes(v.R + p), G = LoadSpanLanes(v.G + p), B = LoadSpanLanes(v.B + p);
    HWY_NAMESPACE::ChromaSmearOf<L>(v.smearMix, ReadAt(v.red, 0, p), ReadAt(v.green, 0, p), ReadAt(v.blue, 0, p),
                                    ReadAt(v.red, 1, p), ReadAt(v.green, 1, p), ReadAt(v.blue, 1, p), R, G, B);
    // Reads 0 and 1 fed the smear; 2 to 5 serve the ringing as lumas of the source, not of the
    // smeared colour.
    HWY_NAMESPACE::RingingOf<L>(v.ringStrength, LumaAt(v, 2, p), LumaAt(v, 3, p), LumaAt(v, 4, p), LumaAt(v, 5, p),
                                R, G, B);
    if (v.jitter)
      HWY_NAMESPACE::TurnChromaOf<L>(LoadSpanLanes(v.jitterCos + p), LoadSpanLanes(v.jitterSin + p), R, G, B);
    // The tint's pointers are followed only under this flag, so they need not be set when it is
    // off.
    if (v.tint)
      HWY_NAMESPACE::LeftEdgeTintOf<L>(hn::Gt(hn::LoadU(df, v.tintOn + p), hn::Zero(df)),
                                       SpanLanes(hn::LoadU(df, v.tintK + p)), SpanLanes(hn::LoadU(df, v.tintE + p)),
                                       R, G, B);
    if (v.fringe) {
      const auto on = hn::Gt(hn::LoadU(df, v.fringeOn + p), hn::Zero(df));
      // Red and blue come from two neighbouring reads; green is not passed, so it stays as it was.
      HWY_NAMESPACE::CurvatureFringeOf<L>(on, SpanLanes(hn::LoadU(df, v.fringeA + p)), ReadAt(v.red, v.fringeAt, p),
                                          ReadAt(v.blue, v.fringeAt + 1, p), R, B);
    }
    if (v.edge) {
      // The centre luma comes from its own arrays because R, G and B have already been changed by
      // the steps above.
      const SpanLanes centre = L709Of(LoadSpanLanes(v.centreR + p), LoadSpanLanes(v.centreG + p),
                                      LoadSpanLanes(v.centreB + p));
      HWY_NAMESPACE::SourceEdgeBrightnessOf<L>(v.edgeStrength, centre, LumaAt(v, v.edgeLeftAt, p),
                                               LumaAt(v, v.edgeRightAt, p), R, G, B);
    }
    StoreLaneColour(c, df, p, R.v, G.v, B.v);
  }
  // Passing n keeps the last vector's surplus lanes out of the states.
  GiveSpanColour(c, s, n);
}

}  // namespace HWY_NAMESPACE
}  // namespace kova
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace kova {

HWY_EXPORT(SignalPathSpanVectors);

void SignalPathSpanInLanes(const SignalPathSpanValues& v, PixelState* s, int32_t n) {
  HWY_DYNAMIC_DISPATCH(SignalPathSpanVectors)(v, s, n);
}

}  // namespace kova
#endif  // HWY_ONCE
