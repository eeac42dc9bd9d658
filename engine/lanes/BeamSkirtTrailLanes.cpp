#include "engine/lanes/BeamSkirtTrailLanes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/kernels/PixelSpans.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/lanes/BeamSkirtTrailLanes.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

#include "engine/lanes/VectorMath-inl.h"

HWY_BEFORE_NAMESPACE();
#include "engine/stages/BeamSkirtForm-inl.h"
#include "engine/stages/DiffusionForm-inl.h"
#include "engine/stages/RadialDefocusForm-inl.h"
#include "engine/stages/RfColourForm-inl.h"
namespace kova {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#include "engine/lanes/LaneTypes-inl.h"
// The YIQ formulas over lanes (those in namespace kova are the one-float ones).
#include "engine/base/YiqLaneFormulas-inl.h"
#include "engine/base/YiqTurnLaneFormulas-inl.h"
// The edge gradient over lanes (the one in namespace kova is the one-float one).
#include "engine/stages/EdgeGradientForm-inl.h"

using SkirtTag = SpanLaneTag;
// The vector lane of the skirt's, the diffusion's and the defocus's formulas,
// with the powers of the formulas' constant exponents (the diffusion's 1.15).
struct SkirtVectorLane : VectorLane<SkirtTag> {
  static HWY_INLINE V Pow(V v, float e) { return vmath::PowFixed(SkirtTag(), v, e); }
};

// Pixels i .. i + N − 1 of row[0 .. n − 1]; lanes past n repeat row[n − 1].
HWY_INLINE SkirtVectorLane::V SkirtRowLanes(const float* row, size_t i, size_t n) {
  const SkirtTag d;
  const size_t N = hn::Lanes(d);
  if (i + N <= n) return hn::LoadU(d, row + i);
  HWY_ALIGN float padded[kPixelSpanWidth];
  for (size_t k = 0; k < N; ++k) padded[k] = row[std::min(i + k, n - 1)];
  return hn::Load(d, padded);
}

// Row k's pixels i .. i + N − 1 of rows laid n apart, summed (from 0, in row order).
HWY_INLINE SkirtVectorLane::V SpanRowsSum(const float* rows, size_t taps, size_t i, size_t n) {
  const SkirtTag d;
  SkirtVectorLane::V sum = hn::Zero(d);
  if (i + hn::Lanes(d) <= n) {  // a whole vector of the span: every row loaded as it stands
    const float* row = rows + i;
#pragma GCC unroll 8
    for (size_t k = 0; k < taps; ++k, row += n) sum = hn::Add(sum, hn::LoadU(d, row));
    return sum;
  }
  for (size_t k = 0; k < taps; ++k) sum = hn::Add(sum, SkirtRowLanes(rows + k * n, i, n));
  return sum;
}

// The fields the skirt, the diffusion and the defocus read of a span's states,
// copied once into arrays whole vectors load (gathering them field by field
// is slow); the lanes past the span repeat its last pixel, as the gathers do.
// R, G, B and tubeR are handed back to the states afterwards.
struct SkirtStateArrays {
  static constexpr size_t kSides = 4;
  static_assert(offsetof(PixelState, crossR) == offsetof(PixelState, crossL) + sizeof(WorkPixel) &&
                    offsetof(PixelState, crossU) == offsetof(PixelState, crossR) + sizeof(WorkPixel) &&
                    offsetof(PixelState, crossD) == offsetof(PixelState, crossU) + sizeof(WorkPixel),
                "the sides of the cross in a row");
  alignas(64) float cross[kSides][3][kPixelSpanWidth];  // crossL, crossR, crossU, crossD: r, g, b
  alignas(64) float spotGain[kPixelSpanWidth], tubeX[kPixelSpanWidth], tubeY[kPixelSpanWidth];
  alignas(64) float R[kPixelSpanWidth], G[kPixelSpanWidth], B[kPixelSpanWidth], tubeR[kPixelSpanWidth];
  alignas(64) float edgeGrad[kPixelSpanWidth];

  // s[0 .. n − 1] taken, through pixel `end` − 1 (n ≤ end ≤ kPixelSpanWidth,
  // end a multiple of 4); the crosses and R, G, B alone with colourAndCrossOnly.
  // Four pixels' sides (a, r, g, b each) are loaded whole and turned into r,
  // g and b of the four (the pixels past the span the last's).
  void Take(const PixelState* s, int32_t n, size_t end, bool colourAndCrossOnly = false) {
    static_assert(sizeof(WorkPixel) == 4 * sizeof(float) && offsetof(WorkPixel, r) == sizeof(float) &&
                      offsetof(WorkPixel, g) == 2 * sizeof(float) && offsetof(WorkPixel, b) == 3 * sizeof(float),
                  "a WorkPixel is its a, r, g, b in a row");
    const size_t last = size_t(n) - 1;
#if HWY_TARGET == HWY_SCALAR
    for (size_t i = 0; i < end; ++i) {
      const PixelState& p = s[std::min(i, last)];
      const WorkPixel* sides[kSides] = {&p.crossL, &p.crossR, &p.crossU, &p.crossD};
      for (size_t k = 0; k < kSides; ++k) {
        cross[k][0][i] = sides[k]->r;
        cross[k][1][i] = sides[k]->g;
        cross[k][2][i] = sides[k]->b;
      }
    }
#else
    const hn::FixedTag<float, 4> d4;
    for (size_t i = 0; i < end; i += 4) {
      // Four whole states from s + i on (fixed steps apart), else each at most the last.
      const bool whole = i + 4 <= size_t(n);
      const PixelState* const four[4] = {s + std::min(i, last), whole ? s + i + 1 : s + std::min(i + 1, last),
                                         whole ? s + i + 2 : s + std::min(i + 2, last),
                                         whole ? s + i + 3 : s + std::min(i + 3, last)};
      for (size_t k = 0; k < kSides; ++k) {
        const size_t side = offsetof(PixelState, crossL) + k * sizeof(WorkPixel);
        const auto load = [&](size_t j) {
          return hn::LoadU(d4, reinterpret_cast<const float*>(reinterpret_cast<const unsigned char*>(four[j]) + side));
        };
        const auto v0 = load(0), v1 = load(1), v2 = load(2), v3 = load(3);
        const auto ar01 = hn::InterleaveLower(d4, v0, v1), ar23 = hn::InterleaveLower(d4, v2, v3);
        const auto gb01 = hn::InterleaveUpper(d4, v0, v1), gb23 = hn::InterleaveUpper(d4, v2, v3);
        hn::Store(hn::ConcatUpperUpper(d4, ar23, ar01), d4, cross[k][0] + i);
        hn::Store(hn::ConcatLowerLower(d4, gb23, gb01), d4, cross[k][1] + i);
        hn::Store(hn::ConcatUpperUpper(d4, gb23, gb01), d4, cross[k][2] + i);
      }
    }
#endif
    if (!colourAndCrossOnly)
      TakeThree(s, n, end, &PixelState::spotGain, &PixelState::tubeX, &PixelState::tubeY, spotGain, tubeX, tubeY);
    TakeColour(s, n, end);
  }
  // R, G, B taken again from s[0 .. n − 1] (through pixel `end` − 1, as Take).
  void TakeColour(const PixelState* s, int32_t n, size_t end) {
    TakeThree(s, n, end, &PixelState::R, &PixelState::G, &PixelState::B, R, G, B);
  }
  // Fields f0, f1, f2 of s[0 .. n − 1] into a0, a1, a2, through pixel `end` − 1
  // (the ones past the span the last's).
  static HWY_INLINE void TakeThree(const PixelState* s, int32_t n, size_t end, float PixelState::*f0,
                                   float PixelState::*f1, float PixelState::*f2, float* a0, float* a1, float* a2) {
    const size_t last = size_t(n) - 1;
    for (size_t i = 0; i <= last; ++i) {
      a0[i] = s[i].*f0;
      a1[i] = s[i].*f1;
      a2[i] = s[i].*f2;
    }
    for (size_t i = last + 1; i < end; ++i) {
      a0[i] = a0[last];
      a1[i] = a1[last];
      a2[i] = a2[last];
    }
  }
  // (edgeGrad too with withEdgeGradient; R, G, B alone with colourOnly.)
  void Give(PixelState* s, int32_t n, bool withEdgeGradient, bool colourOnly = false) const {
    if (colourOnly) {
      GiveSpanColour(*this, s, n);
      return;
    }
    for (int32_t i = 0; i < n; ++i) {
      s[i].R = R[i];
      s[i].G = G[i];
      s[i].B = B[i];
      s[i].tubeR = tubeR[i];
    }
    if (withEdgeGradient)
      for (int32_t i = 0; i < n; ++i) s[i].edgeGrad = edgeGrad[i];
  }
  SkirtColourOf<SkirtVectorLane> Side(size_t k, size_t i) const {
    const SkirtTag d;
    return {hn::Load(d, cross[k][0] + i), hn::Load(d, cross[k][1] + i), hn::Load(d, cross[k][2] + i)};
  }
};

// The edge gradient of the kept crosses of a vector of the span's pixels.
HWY_INLINE SkirtVectorLane::V EdgeGradientLanes(const SkirtColourOf<SkirtVectorLane>& l,
                                                const SkirtColourOf<SkirtVectorLane>& r,
                                                const SkirtColourOf<SkirtVectorLane>& u,
                                                const SkirtColourOf<SkirtVectorLane>& d) {
  using V = SkirtVectorLane::V;
  const V cl[3] = {l.r, l.g, l.b}, cr[3] = {r.r, r.g, r.b}, cu[3] = {u.r, u.g, u.b}, cd[3] = {d.r, d.g, d.b};
  return NeighbourEdgeGradientOf<SkirtVectorLane>(cl, cr, cu, cd);
}

// The kept crosses of a vector of the span's pixels.
struct CrossLanes {
  SkirtColourOf<SkirtVectorLane> l, r, u, d;
  // Pixels i .. i + N − 1 of the copied fields.
  CrossLanes(const SkirtStateArrays& a, size_t i) : l(a.Side(0, i)), r(a.Side(1, i)), u(a.Side(2, i)), d(a.Side(3, i)) {}
};

// The skirt of the span's pixels i .. i + N − 1 on their colour (R, G, B), as
// BeamSkirtOverSpan lays out the far taps.
// (l, r, u, d: their crosses' sides).
HWY_INLINE void SkirtLanes(const BeamSkirtFrameTerms& f, const SkirtColourOf<SkirtVectorLane>& l,
                           const SkirtColourOf<SkirtVectorLane>& r, const SkirtColourOf<SkirtVectorLane>& u,
                           const SkirtColourOf<SkirtVectorLane>& d, size_t i, size_t n, const float* farR,
                           const float* farG, const float* farB, SkirtVectorLane::V& R, SkirtVectorLane::V& G,
                           SkirtVectorLane::V& B) {
  using L = SkirtVectorLane;
  using Colour = SkirtColourOf<L>;
  L::V k, g;
  BeamSkirtSpreadAndGainOf<L>(f, R, G, B, l, r, u, d, k, g);
  // (The far taps' loads taken in line: called out of line they cost a call
  // and the spill of every live vector around it, once a tap.)
  BeamSkirtBlurOf<L>(f, R, G, B, l, r, k, g, [&](int32_t j, Colour& right, Colour& left) __attribute__((always_inline)) {
    const size_t at = size_t(2 * (j - 2)) * n, next = at + n;
    right = Colour{SkirtRowLanes(farR + at, i, n), SkirtRowLanes(farG + at, i, n), SkirtRowLanes(farB + at, i, n)};
    left = Colour{SkirtRowLanes(farR + next, i, n), SkirtRowLanes(farG + next, i, n), SkirtRowLanes(farB + next, i, n)};
  });
}

// The diffusion's mix into the colour of the span's pixels i .. i + N − 1
// (into green alone, R and B left, without kRedAndBlue).
template <bool kRedAndBlue = true>
HWY_INLINE void DiffusionLanes(SkirtVectorLane::V spotGain, float df, const float* reds,
                               const float* greens, const float* blues, size_t taps, size_t i, size_t n,
                               SkirtVectorLane::V& R, SkirtVectorLane::V& G, SkirtVectorLane::V& B) {
  const SkirtVectorLane::V g = SpanRowsSum(greens, taps, i, n);
  if constexpr (kRedAndBlue)
    MixDiffusionOf<SkirtVectorLane>(df, spotGain, SpanRowsSum(reds, taps, i, n), g, SpanRowsSum(blues, taps, i, n),
                                    R, G, B);
  else
    MixDiffusionOf<SkirtVectorLane, false>(df, spotGain, g, g, g, R, G, B);
}

// The radial defocus of the span's pixels i .. i + N − 1 on their colour; gives their tubeR.
// (tubeX, tubeY: their tube position).
HWY_INLINE SkirtVectorLane::V DefocusLanes(SkirtVectorLane::V tubeX, SkirtVectorLane::V tubeY, float gain,
                                          const CrossLanes& c, SkirtVectorLane::V& R, SkirtVectorLane::V& G,
                                          SkirtVectorLane::V& B) {
  using L = SkirtVectorLane;
  const L::V tubeR = RadialDefocusRadiusOf<L>(tubeX, tubeY);
  RadialDefocusMixOf<L>(gain, tubeR, c.l, c.r, c.u, c.d, R, G, B);
  return tubeR;
}

void MixDiffusionOverSpanVectors(PixelState* s, int32_t n, float df, const float* reds, const float* greens,
                                 const float* blues, size_t taps) {
  using V = SkirtVectorLane::V;
  OverSpanColour(SkirtTag(), s, n, [&](size_t i, const SpanStateLanes<SkirtTag>& states, V& R, V& G, V& B) {
    DiffusionLanes(states.At(offsetof(PixelState, spotGain)), df, reds, greens, blues, taps, i, size_t(n), R, G, B);
  });
}

// The RF colour over the span: each pixel's push, its chroma pushed by it
// (I += 0.18·o, Q −= 0.15·o) and back to RGB clamped to 0..1, as PushRfColour.
void RfColourOverSpanVectors(const RfColourTerms& f, PixelState* s, int32_t n, bool byBaseTime) {
  using V = SkirtVectorLane::V;
  using Ops = SpanLaneOps;
  OverSpanColour(SkirtTag(), s, n, [&](size_t, const SpanStateLanes<SkirtTag>& states, V& R, V& G, V& B) {
    const SpanLanes o = RfColourPushOf<SkirtVectorLane>(
        f, states.At(byBaseTime ? offsetof(PixelState, tBase) : offsetof(PixelState, t)),
        states.At(offsetof(PixelState, tubeX)), states.At(offsetof(PixelState, tubeY)),
        states.At(offsetof(PixelState, edgeGrad)));
    SpanLanes y, i, q, r, g, b;
    HWY_NAMESPACE::ToYIQOf(SpanLanes(R), SpanLanes(G), SpanLanes(B), y, i, q);
    i = i + o * SpanLanes(0.18f);
    q = q - o * SpanLanes(0.15f);
    HWY_NAMESPACE::FromYIQOf(y, i, q, r, g, b);
    // Clamp01: v < 0 ? 0 : (v > 1 ? 1 : v), NaN passed through.
    const auto clamp01 = [](SpanLanes v) {
      return Ops::Select(Ops::Lt(v, Ops::C(0.0f)), Ops::C(0.0f), Ops::Select(Ops::Lt(Ops::C(1.0f), v), Ops::C(1.0f), v)).v;
    };
    R = clamp01(r);
    G = clamp01(g);
    B = clamp01(b);
  });
}

// (The crosses and the colour copied into arrays once, as the pass below
// takes them, not gathered field by field a vector at a time.)
void BeamSkirtOverSpanVectors(const BeamSkirtFrameTerms& f, PixelState* s, int32_t n, const float* farR,
                              const float* farG, const float* farB) {
  using V = SkirtVectorLane::V;
  const SkirtTag d;
  const size_t N = hn::Lanes(d), end = (size_t(n) + N - 1) / N * N;
  SkirtStateArrays a;
  a.Take(s, n, end, true);
  for (size_t i = 0; i < end; i += N) {
    V R = hn::Load(d, a.R + i), G = hn::Load(d, a.G + i), B = hn::Load(d, a.B + i);
    const CrossLanes cross(a, i);
    SkirtLanes(f, cross.l, cross.r, cross.u, cross.d, i, size_t(n), farR, farG, farB, R, G, B);
    hn::Store(R, d, a.R + i);
    hn::Store(G, d, a.G + i);
    hn::Store(B, d, a.B + i);
  }
  a.Give(s, n, false, true);
}

void SkirtDiffusionDefocusOverSpanVectors(const SkirtDiffusionDefocus& t, PixelState* s, int32_t n) {
  using V = SkirtVectorLane::V;
  const SkirtTag d;
  const size_t N = hn::Lanes(d), end = (size_t(n) + N - 1) / N * N;
  SkirtStateArrays a;
  a.Take(s, n, end);
  // The skirt in a pass of its own, then the caller's step between, when asked.
  const bool skirtApart = t.skirt && t.between;
  if (skirtApart) {
    for (size_t i = 0; i < end; i += N) {
      V R = hn::Load(d, a.R + i), G = hn::Load(d, a.G + i), B = hn::Load(d, a.B + i);
      const CrossLanes cross(a, i);
      SkirtLanes(*t.skirt, cross.l, cross.r, cross.u, cross.d, i, size_t(n), t.farR, t.farG, t.farB, R, G, B);
      hn::Store(R, d, a.R + i);
      hn::Store(G, d, a.G + i);
      hn::Store(B, d, a.B + i);
    }
    a.Give(s, n, false, true);
    t.between(t.betweenArg, s, n);
    a.TakeColour(s, n, end);
  }
  for (size_t i = 0; i < end; i += N) {
    V R = hn::Load(d, a.R + i), G = hn::Load(d, a.G + i), B = hn::Load(d, a.B + i);
    const CrossLanes cross(a, i);
    if (t.skirt && !skirtApart)
      SkirtLanes(*t.skirt, cross.l, cross.r, cross.u, cross.d, i, size_t(n), t.farR, t.farG, t.farB, R, G, B);
    if (t.ringR && t.greenOnly)
      DiffusionLanes<false>(hn::Load(d, a.spotGain + i), t.df, t.ringR, t.ringG, t.ringB, t.taps, i, size_t(n), R, G,
                            B);
    else if (t.ringR)
      DiffusionLanes(hn::Load(d, a.spotGain + i), t.df, t.ringR, t.ringG, t.ringB, t.taps, i, size_t(n), R, G, B);
    hn::Store(DefocusLanes(hn::Load(d, a.tubeX + i), hn::Load(d, a.tubeY + i), t.defocusGain, cross, R, G, B), d,
              a.tubeR + i);
    hn::Store(R, d, a.R + i);
    hn::Store(G, d, a.G + i);
    hn::Store(B, d, a.B + i);
    if (t.edgeGradient) hn::Store(EdgeGradientLanes(cross.l, cross.r, cross.u, cross.d), d, a.edgeGrad + i);
  }
  a.Give(s, n, t.edgeGradient);
}

void SpanTapPositionsVectors(const float* fx, const float* fy, size_t n, const float* dx, const float* dy,
                             size_t taps, float* xs, float* ys) {
  const hn::ScalableTag<float> df;
  const size_t N = hn::Lanes(df);
  const size_t whole = n - n % N;
  for (size_t k = 0; k < taps; ++k) {
    const auto ox = hn::Set(df, dx[k]), oy = hn::Set(df, dy[k]);
    for (size_t i = 0; i < whole; i += N) {
      hn::StoreU(hn::Add(hn::LoadU(df, fx + i), ox), df, xs + k * n + i);
      hn::StoreU(hn::Add(hn::LoadU(df, fy + i), oy), df, ys + k * n + i);
    }
  }
  SpanTapPositionsFrom(whole, fx, fy, n, dx, dy, taps, xs, ys);
}

}  // namespace HWY_NAMESPACE
}  // namespace kova
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace kova {

HWY_EXPORT(SpanTapPositionsVectors);
HWY_EXPORT(BeamSkirtOverSpanVectors);
HWY_EXPORT(MixDiffusionOverSpanVectors);
HWY_EXPORT(RfColourOverSpanVectors);
HWY_EXPORT(SkirtDiffusionDefocusOverSpanVectors);

void SkirtDiffusionDefocusOverSpan(const SkirtDiffusionDefocus& t, PixelState* s, int32_t n) {
  HWY_DYNAMIC_DISPATCH(SkirtDiffusionDefocusOverSpanVectors)(t, s, n);
}

void RfColourOverSpan(const RfColourTerms& f, PixelState* s, int32_t n, bool byBaseTime) {
  HWY_DYNAMIC_DISPATCH(RfColourOverSpanVectors)(f, s, n, byBaseTime);
}

void MixDiffusionOverSpan(PixelState* s, int32_t n, float df, const float* reds, const float* greens,
                          const float* blues, size_t taps) {
  HWY_DYNAMIC_DISPATCH(MixDiffusionOverSpanVectors)(s, n, df, reds, greens, blues, taps);
}

void BeamSkirtOverSpan(const BeamSkirtFrameTerms& f, PixelState* s, int32_t n, const float* farR, const float* farG,
                       const float* farB) {
  HWY_DYNAMIC_DISPATCH(BeamSkirtOverSpanVectors)(f, s, n, farR, farG, farB);
}

void SpanTapPositions(const float* fx, const float* fy, size_t n, const float* dx, const float* dy, size_t taps,
                      float* xs, float* ys) {
  HWY_DYNAMIC_DISPATCH(SpanTapPositionsVectors)(fx, fy, n, dx, dy, taps, xs, ys);
}


}  // namespace kova
#endif  // HWY_ONCE
