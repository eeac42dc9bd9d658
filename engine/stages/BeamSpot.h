// Turning the sample position into a colour: the beam spot for the RGB-like
// connections (a Gaussian spot that grows with brightness, or five astigmatic
// spots when the beam is defocused) and the composite decode for RF and
// composite. Built from small steps that every CPU kernel reuses: the kernels differ
// in which spot they pick, whether the focused spot shapes its gain, and how
// they fetch the spot's first sample.
#pragma once
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "engine/stages/CompositeDecode.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/base/PixelShared.h"

namespace kova {

// A colour on the working 0..1 scale (not clamped).
struct BeamColour {
  float r = 0.0f, g = 0.0f, b = 0.0f;
};

// The source at (x, y) at the kernel's depth: the mean of d × d taps when d > 1,
// else the bilinear sample (through the context's prepared source view when it
// has one, like every source sample of the kernels).
template <typename K>
inline WorkPixel SampleSourceCovering(const KOVARenderContext& ctx, float x, float y, int32_t d) {
  using D = typename K::Depth;
  if (d > 1) {
    if (const SamplerView* view = PreparedSourceViewOf<D>(ctx)) return ToWork<D>(SampleBoxIn<D>(*view, x, y, d));
    return ToWork<D>(SampleBox<D>(ctx.srcWorld, ctx.width, ctx.height, x, y, d));
  }
  return SampleSource<K>(ctx, x, y);
}

// The source through a Gaussian of sigma at the kernel's depth (the float
// kernel's own five-tap Gaussian takes no tap count).
template <typename K>
inline BeamColour SpotGaussian(const KOVARenderContext& ctx, float x, float y, float sigma, int32_t d) {
  BeamColour c;
  if constexpr (std::is_same_v<typename K::Depth, DepthFloat>)
    SampleGaussianFloat(ctx.srcWorld, ctx.width, ctx.height, x, y, sigma, &c.r, &c.g, &c.b);
  else if (const SamplerView* view = PreparedSourceViewOf<typename K::Depth>(ctx))
    SampleGaussianIn<typename K::Depth>(*view, x, y, sigma, d, &c.r, &c.g, &c.b);
  else
    SampleGaussian<typename K::Depth>(ctx.srcWorld, ctx.width, ctx.height, x, y, sigma, d, &c.r, &c.g, &c.b);
  return c;
}

// Horizontal and vertical offsets of the astigmatic side spots.
struct AstigmaticOffsets {
  float hx = 0.0f, hy = 0.0f;
};

// a = astigmatism/100. For a ≥ 0: hx = (2a + 1)·r, hy = (1 − a/2)·r; for a < 0:
// hx = (1 + a/2)·r, hy = (1 − 2a)·r (the 8-bit kernel's rule). The factors of
// r hang on the frame alone: AstigmaticFactorsBySign gives them.
inline AstigmaticOffsets AstigmaticFactorsBySign(float a) {
  if (a >= 0.0f) return {2.0f * a + 1.0f, 1.0f - a / 2.0f};
  return {1.0f + a / 2.0f, 1.0f - 2.0f * a};
}
inline AstigmaticOffsets AstigmaticOffsetsBySign(float a, float focusRadius) {
  const AstigmaticOffsets k = AstigmaticFactorsBySign(a);
  return {k.hx * focusRadius, k.hy * focusRadius};
}

// hx = (2a + 1)·r, hy = (1 − a/2)·r for either sign of a (the 16-bit and float kernels).
inline AstigmaticOffsets AstigmaticOffsetsOneRule(float a, float focusRadius) {
  return {(2.0f * a + 1.0f) * focusRadius, (1.0f - a / 2.0f) * focusRadius};
}

// The five spots of a defocused beam, σ = max(0.5, 2·focusRadius), at (x, y),
// (x ∓ hx, y) and (x, y ∓ hy).
struct DefocusedTaps {
  BeamColour centre, left, right, top, bottom;
};

// The spots' sigma, and their centres in the order centre, left, right, top, bottom.
inline constexpr int32_t kDefocusedSpots = 5;
inline float DefocusedSpotSigma(float focusRadius) { return std::max(0.5f, 2.0f * focusRadius); }
// GaussianWeightsOf(sigma) for a sigma of 0.5 or more (a spot drawn as a
// Gaussian), whose centre tap's weight, exp(−0/spread), is exactly 1.
inline GaussianWeights SpotGaussianWeights(float sigma) {
  const float spread = (sigma + sigma) * sigma;
  return GaussianWeights{{1.0f, std::exp(-1.0f / spread), std::exp(-2.0f / spread)}};
}
// The defocused spots' Gaussian weights.
inline GaussianWeights DefocusedSpotWeights(float focusRadius) {
  return SpotGaussianWeights(DefocusedSpotSigma(focusRadius));
}
inline void DefocusedSpotCentres(float x, float y, AstigmaticOffsets h, float* cx, float* cy) {
  const float xs[kDefocusedSpots] = {x, x - h.hx, x + h.hx, x, x};
  const float ys[kDefocusedSpots] = {y, y, y, y - h.hy, y + h.hy};
  for (int32_t k = 0; k < kDefocusedSpots; ++k) {
    cx[k] = xs[k];
    cy[k] = ys[k];
  }
}
// Spot k of the five (in that order).
inline BeamColour& DefocusedSpot(DefocusedTaps& t, int32_t k) {
  BeamColour* spots[kDefocusedSpots] = {&t.centre, &t.left, &t.right, &t.top, &t.bottom};
  return *spots[k];
}

template <typename K>
inline DefocusedTaps DefocusedSpotTaps(const KOVARenderContext& ctx, float x, float y, float focusRadius,
                                       AstigmaticOffsets h, int32_t d) {
  const float sigma = DefocusedSpotSigma(focusRadius);
  float cx[kDefocusedSpots], cy[kDefocusedSpots];
  DefocusedSpotCentres(x, y, h, cx, cy);
  DefocusedTaps t;
  using D = typename K::Depth;
  if constexpr (!std::is_same_v<D, DepthFloat>) {
    // sigma is 0.5 or more: five Gaussians of one sigma, its weights worked out once.
    if (const SamplerView* view = PreparedSourceViewOf<D>(ctx)) {
      const GaussianWeights w = DefocusedSpotWeights(focusRadius);
      for (int32_t k = 0; k < kDefocusedSpots; ++k) {
        BeamColour& c = DefocusedSpot(t, k);
        SampleGaussianWeighted<D>(*view, cx[k], cy[k], w, &c.r, &c.g, &c.b);
      }
      return t;
    }
  }
  for (int32_t k = 0; k < kDefocusedSpots; ++k) DefocusedSpot(t, k) = SpotGaussian<K>(ctx, cx[k], cy[k], sigma, d);
  return t;
}

// How a kernel sums the five defocused taps: the centre, then the four sides
// together (the 8-bit and 16-bit kernels), or the horizontal pair, the centre
// and the vertical pair (the float kernel). The weights are the same.
enum class DefocusTapSum { kCentreThenSides, kPairs };

// kCentreThenSides: each channel = 0.4 × centre + 0.15 × (left + right + top + bottom);
// kPairs: each channel = (left + right) × 0.15 + centre × 0.4 + (top + bottom) × 0.15.
#include "engine/stages/DefocusedMixLaneFormula-inl.h"
inline BeamColour MixDefocusedTaps(const DefocusedTaps& t, DefocusTapSum sum = DefocusTapSum::kCentreThenSides) {
  auto mix = [sum](float c, float l, float r, float u, float d) {
    if (sum == DefocusTapSum::kPairs) return (l + r) * 0.15f + c * 0.4f + (u + d) * 0.15f;
    return MixCentreThenSides(c, l, r, u, d);
  };
  return {mix(t.centre.r, t.left.r, t.right.r, t.top.r, t.bottom.r),
          mix(t.centre.g, t.left.g, t.right.g, t.top.g, t.bottom.g),
          mix(t.centre.b, t.left.b, t.right.b, t.top.b, t.bottom.b)};
}

// The focused spot's size: lum = (L601(c0) × gain)^1.2; σ = (lum × bloom/100 ×
// 2.5 + 1) × spotSigma, replaced by 0.5 when below 0.1 (not clamped to 0.1).
inline float FocusedSpotSigma(const KOVARenderContext& ctx, const WorkPixel& c0, float gain) {
  const float lum = std::pow(L601(c0.r, c0.g, c0.b) * gain, 1.2f);
  const float sigma = (lum * (float(ctx.bloom) / 100.0f) * 2.5f + 1.0f) * float(ctx.spotSigma);
  return sigma < 0.1f ? 0.5f : sigma;
}

// The focused spot's gain shaping: each channel becomes (c × gain)^1.15.
inline BeamColour ShapeSpotGain(const BeamColour& c, float gain) {
  return {std::pow(c.r * gain, 1.15f), std::pow(c.g * gain, 1.15f), std::pow(c.b * gain, 1.15f)};
}

// The focused spot without gain shaping; c0 is the spot's first sample at (x, y).
template <typename K>
inline BeamColour FocusedSpot(const KOVARenderContext& ctx, float x, float y, const WorkPixel& c0, float gain,
                              int32_t d) {
  return SpotGaussian<K>(ctx, x, y, FocusedSpotSigma(ctx, c0, gain), d);
}

// The 8-bit kernel's spot at (x, y): the five astigmatic spots when the beam is
// defocused (focusRadius > 0.05; no gain), else the focused spot with the spot
// gain and its shaping. c0 is the covering sample at (x, y) when the caller has
// it already, else null.
template <typename K>
inline BeamColour BeamSpotShaped(const KOVARenderContext& ctx, const PixelState& s, float x, float y,
                                 const WorkPixel* c0) {
  if (s.focusRadius > 0.05f) {
    const AstigmaticOffsets h = AstigmaticOffsetsBySign(float(ctx.astigmatism) / 100.0f, s.focusRadius);
    return MixDefocusedTaps(DefocusedSpotTaps<K>(ctx, x, y, s.focusRadius, h, s.d));
  }
  const WorkPixel first = c0 ? *c0 : SampleSourceCovering<K>(ctx, x, y, s.d);
  return ShapeSpotGain(FocusedSpot<K>(ctx, x, y, first, s.spotGain, s.d), s.spotGain);
}

// Which gain sizes the focused spot of the 16-bit and float kernels: the
// unclamped (beamGain − 1) × 0.8 + 1 of their main spots, or the clamped
// spotGain of the float kernel's ghost.
enum class FocusedSpotGain { kUnclamped, kClamped };

inline float FocusedSpotGainOf(const KOVARenderContext& ctx, const PixelState& s, FocusedSpotGain g) {
  return g == FocusedSpotGain::kClamped ? s.spotGain : (float(ctx.beamGain) - 1.0f) * 0.8f + 1.0f;
}

// The spot of the 16-bit and float kernels at (x, y): the five astigmatic
// spots when the beam is defocused (focusRadius > 0.05 or astigmatism > 0.0001;
// one offset rule for either sign), summed as `sum` says, else the focused spot
// with the chosen gain in its size and no gain shaping of its colour. c0 is the
// covering sample at (x, y) when the caller has it already, else null.
template <typename K>
inline BeamColour BeamSpotPlain(const KOVARenderContext& ctx, const PixelState& s, float x, float y,
                                const WorkPixel* c0 = nullptr,
                                DefocusTapSum sum = DefocusTapSum::kCentreThenSides,
                                FocusedSpotGain gain = FocusedSpotGain::kUnclamped) {
  if (s.focusRadius > 0.05f || ctx.astigmatism > 0.0001) {
    const AstigmaticOffsets h = AstigmaticOffsetsOneRule(float(ctx.astigmatism) / 100.0f, s.focusRadius);
    return MixDefocusedTaps(DefocusedSpotTaps<K>(ctx, x, y, s.focusRadius, h, s.d), sum);
  }
  const WorkPixel first = c0 ? *c0 : SampleSourceCovering<K>(ctx, x, y, s.d);
  return FocusedSpot<K>(ctx, x, y, first, FocusedSpotGainOf(ctx, s, gain), s.d);
}

// The subcarrier phase of the pixel's line: t × 2π × 60 + py × π, with 2π as
// 6.283 and t unposterised.
inline float CompositeLinePhase(const PixelState& s) { return CompositeLinePhaseOf(s.t, float(s.py)); }

// The carrier of a line W pixels wide: the context's prepared one when it was
// made for W, else the thread's own.
inline const CompositeCarrier& ContextCarrier(const KOVARenderContext& ctx, int32_t W, bool pal) {
  const PreparedCarriers& p = ctx.preparedCarriers;
  if (p.ready && p.width == W) return pal ? p.pal : p.ntsc;
  return CompositeCarrierOf(W, pal);
}

// The composite decode at (x, y) of the kernel's source samples, PAL carrier at
// 50 Hz, reading its taps through read(j, sx, sy): the j-th fetch of the decode
// (0..6 the taps in order, 7 the centre when the centre tap is off it), as
// SampleSignal would give it. c0, when not null, is the bilinear source sample at
// (x, y) the caller has already; a tap at bit-identical x and y takes it instead
// of reading.
template <typename Read>
inline BeamColour CompositeColourReading(const KOVARenderContext& ctx, const PixelState& s, float x, float y,
                                         float phase, const WorkPixel* c0, Read&& read) {
  BeamColour c;
  int32_t fetches = 0;
  auto fetch = [&](float sx, float sy) {
    const int32_t j = fetches++;
    const bool atCentre = c0 && std::bit_cast<uint32_t>(sx) == std::bit_cast<uint32_t>(x) &&
                          std::bit_cast<uint32_t>(sy) == std::bit_cast<uint32_t>(y);
    const WorkPixel p = atCentre ? *c0 : read(j, sx, sy);
    return ToYIQ(p.r, p.g, p.b);
  };
  auto carrier = [&](int32_t W, bool pal) -> const CompositeCarrier& { return ContextCarrier(ctx, W, pal); };
  CompositeDecodeWith(fetch, carrier, ctx.width, x, y, phase, s.fieldRate == 50.0f, &c.r, &c.g, &c.b);
  return c;
}

// The composite decode at (x, y) of the kernel's source samples (each tap a
// SampleSignal read), c0 as for CompositeColourReading.
template <typename K>
inline BeamColour CompositeColour(const KOVARenderContext& ctx, const PixelState& s, float x, float y, float phase,
                                  const WorkPixel* c0 = nullptr) {
  return CompositeColourReading(ctx, s, x, y, phase, c0,
                                [&](int32_t, float sx, float sy) { return SampleSignal<K>(ctx, s, sx, sy); });
}

// The 8-bit kernel's main path at (x, y): the beam spot for S-Video and RGB
// (connType > 2), else the composite decode with the given phase.
template <typename K>
inline BeamColour MainPathColour(const KOVARenderContext& ctx, const PixelState& s, float x, float y, float phase,
                                 const WorkPixel* c0) {
  if (ctx.connType > 2) return BeamSpotShaped<K>(ctx, s, x, y, c0);
  // The covering sample is the bilinear one when the reduction d is 1.
  return CompositeColour<K>(ctx, s, x, y, phase, s.d <= 1 ? c0 : nullptr);
}

// The main path of the 16-bit and float kernels at (x, y): their spot for
// S-Video and RGB (connType > 2), else the composite decode with the given
// phase. c0, sum and gain as for BeamSpotPlain (the composite decode takes c0
// only when the reduction d is 1, where it is the bilinear sample).
template <typename K>
inline BeamColour MainPathColourPlain(const KOVARenderContext& ctx, const PixelState& s, float x, float y,
                                      float phase, const WorkPixel* c0 = nullptr,
                                      DefocusTapSum sum = DefocusTapSum::kCentreThenSides,
                                      FocusedSpotGain gain = FocusedSpotGain::kUnclamped) {
  if (ctx.connType > 2) return BeamSpotPlain<K>(ctx, s, x, y, c0, sum, gain);
  return CompositeColour<K>(ctx, s, x, y, phase, s.d <= 1 ? c0 : nullptr);
}

// The 16-bit kernel's centre sample: the covering sample for the composite path
// and the defocused spot, the bilinear sample for the focused spot.
template <typename K>
inline WorkPixel CenterSamplePlain(const KOVARenderContext& ctx, const PixelState& s) {
  const bool focused = ctx.connType > 2 && !(s.focusRadius > 0.05f || ctx.astigmatism > 0.0001);
  return focused ? SampleSignal<K>(ctx, s, s.fx, s.fy) : SampleSourceCovering<K>(ctx, s.fx, s.fy, s.d);
}

}  // namespace kova
