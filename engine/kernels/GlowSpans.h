// The glows' source reads over a span, for the kernels whose source has a
// prepared view (8-bit and 16-bit): every pixel's taps listed first, then read
// together through the pixels' shared view (8-bit sources a vector of positions
// at a time, 16-bit ones a position at a time), then handed to the glow's
// formula, in lanes where it has a lane form, else pixel by pixel. Every pixel
// ends as its own glow leaves it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/SpanSourceReads.h"
#include "engine/stages/Glow16.h"
#include "engine/stages/NoiseGlow.h"
#include "engine/lanes/BlueScreenSpanLanes.h"
#if KOVA_HAVE_HWY
#include "engine/lanes/NoiseGlowLanes.h"
#endif

namespace kova {

// The span forms here are static: each kernel's file gets its own copy, which
// the compiler inlines as it would the file's own functions.

// The source reads of a span's pixels, kTaps a pixel, channel by channel: read
// k of the span in r[k], g[k], b[k] (the glows never use a read's alpha: it is
// not read).
template <int32_t kTaps>
struct GlowSpanReads {
  static constexpr int32_t kReads = kPixelSpanWidth * kTaps;
  alignas(64) float r[kReads], g[kReads], b[kReads];
};

// The positions of a span's reads: read i of pixel p at (x[k], y[k]), k =
// p × pixelStep + i × tapStep: pixel by pixel (the default: each pixel's taps
// together) or in tap blocks (Blocks(): pixelStep 1, tapStep the span's
// width, so that block i holds read i of every pixel and feeds the lanes
// directly).
template <int32_t kTaps>
struct GlowSpanPlaces {
  alignas(64) float x[GlowSpanReads<kTaps>::kReads];
  alignas(64) float y[GlowSpanReads<kTaps>::kReads];
  int32_t pixelStep = kTaps, tapStep = 1;
  size_t At(int32_t p, int32_t i) const { return size_t(p) * size_t(pixelStep) + size_t(i) * size_t(tapStep); }
  void Blocks() { pixelStep = 1, tapStep = kPixelSpanWidth; }
  bool InBlocks() const { return tapStep == kPixelSpanWidth; }
};

// The span's kTaps reads a pixel (read i of pixel p at at.At(p, i)) as the
// pixels' signal carries them, in reads at the same place: the source of
// depth D through the pixels' shared view, each pixel's reads under its blue
// screen (looked for only where blue: false where the caller knows that no
// pixel of the span is under it).
template <typename D, int32_t kTaps>
static void ReadGlowSpanTaps(const SamplerView& view, const PixelState* s, int32_t n, const GlowSpanPlaces<kTaps>& at,
                             GlowSpanReads<kTaps>& reads, bool blue = true) {
  // Tap blocks of a partial span: each block's n reads (the places past them unset).
  const bool partBlocks = at.InBlocks() && n < kPixelSpanWidth;
  if (partBlocks) {
    for (int32_t i = 0; i < kTaps; ++i) {
      const size_t k = size_t(i) * size_t(kPixelSpanWidth);
      ReadViewUnits<D>(view, at.x + k, at.y + k, size_t(n), nullptr, reads.r + k, reads.g + k, reads.b + k);
    }
  } else {
    ReadViewUnits<D>(view, at.x, at.y, size_t(n) * size_t(kTaps), nullptr, reads.r, reads.g, reads.b);
  }
  for (int32_t p = 0; blue && p < n; ++p) {
    if (!(s[p].blueWeight > 0.0f)) continue;
    for (int32_t i = 0; i < kTaps; ++i) {
      const size_t k = at.At(p, i);
      const WorkPixel c = UnderBlueScreen(s[p], WorkPixel{0.0f, reads.r[k], reads.g[k], reads.b[k]});
      reads.r[k] = c.r, reads.g[k] = c.g, reads.b[k] = c.b;
    }
  }
  if (!partBlocks) return;
  // The blocks' places past the span repeat its last pixel's read, so that
  // whole vectors of them are loaded.
  for (int32_t i = 0; i < kTaps; ++i) {
    const size_t last = at.At(n - 1, i);
    for (int32_t p = n; p < kPixelSpanWidth; ++p) {
      const size_t k = at.At(p, i);
      reads.r[k] = reads.r[last], reads.g[k] = reads.g[last], reads.b[k] = reads.b[last];
    }
  }
}

// use(p, taps) for each of the span's n pixels, taps[i] the signal (SampleSignal's
// value) at the pixel's read i of kTaps, at at.At(p, i): the source of depth D
// through the pixels' shared view.
template <typename D, int32_t kTaps, typename Use>
static void ReadGlowSpanSignal(const SamplerView& view, const PixelState* s, int32_t n,
                               const GlowSpanPlaces<kTaps>& at, Use use) {
  // One pixel's taps: tap i is read at.At(p, i). Local to this function (so
  // that the glows' formulas over them are this file's own and inline).
  struct Taps {
    const GlowSpanReads<kTaps>& reads;
    const GlowSpanPlaces<kTaps>& at;
    int32_t p;
    WorkPixel operator[](size_t i) const {
      const size_t k = at.At(p, int32_t(i));
      return WorkPixel{0.0f, reads.r[k], reads.g[k], reads.b[k]};
    }
  };
  GlowSpanReads<kTaps> reads;
  ReadGlowSpanTaps<D>(view, s, n, at, reads);
  for (int32_t p = 0; p < n; ++p) use(p, Taps{reads, at, p});
}

#if KOVA_HAVE_HWY
// The glow spread's reads of the span (d: GlowSpreadAmount, above its
// threshold) in tap blocks, their positions in lanes: hash, where given,
// holds each pixel's K::H(px, py, pf), else the hashes are drawn in the
// lanes and left in drawn (where given; 64-byte aligned, a span wide); blue
// as ReadGlowSpanTaps takes it.
template <typename K>
static void ReadGlowSpreadTaps(const KOVARenderContext& ctx, const SamplerView& view, const PixelState* s, int32_t n,
                               float d, const float* hash, float* drawn, GlowSpanReads<kGlowSpreadTaps>& reads,
                               bool blue = true) {
  GlowSpanPlaces<kGlowSpreadTaps> at;
  at.Blocks();
  if (hash) {
    GlowSpreadPlacesLanes(s, n, d, hash, at.x, at.y);
  } else {
    GlowSpreadPlacesHashedLanes(s, n, d, K::HashSeed(ctx), drawn, at.x, at.y);
  }
  ReadGlowSpanTaps<typename K::Depth>(view, s, n, at, reads, blue);
}
#endif

// The glow spread over the span (d: GlowSpreadAmount, above its threshold),
// its reads in tap blocks. hash, where given, holds each pixel's K::H(px, py,
// pf) (else drawn here). With vectors the positions and hashes are taken in
// lanes, and tieWires and gain (where given) go to GlowSpreadLanes: the tie
// wires and the refresh flicker's gain after the spread in the same pass.
template <typename K>
static void GlowSpreadOverSpan(const KOVARenderContext& ctx, const SamplerView& view, PixelState* s, int32_t n, float d,
                               const float* hash = nullptr, bool tieWires = false, const float* gain = nullptr) {
#if KOVA_HAVE_HWY
  GlowSpanReads<kGlowSpreadTaps> reads;
  ReadGlowSpreadTaps<K>(ctx, view, s, n, d, hash, nullptr, reads);
  GlowSpreadLanes(s, n, d, reads.r, reads.g, reads.b, tieWires ? &ctx : nullptr, gain);
#else
  GlowSpanPlaces<kGlowSpreadTaps> at;
  at.Blocks();
  int32_t p = 0;
  do {  // a span has at least one pixel
    float xs[kGlowSpreadTaps], ys[kGlowSpreadTaps];
    GlowSpreadTapPositions<K>(ctx, s[p], d, xs, ys);
    for (int32_t i = 0; i < kGlowSpreadTaps; ++i) at.x[at.At(p, i)] = xs[i], at.y[at.At(p, i)] = ys[i];
  } while (++p < n);
  ReadGlowSpanSignal<typename K::Depth>(view, s, n, at,
                                        [&](int32_t i, const auto& taps) { GlowSpreadFromTaps(s[i], d, taps); });
#endif
}

#if KOVA_HAVE_HWY
// A glow's places of a span, kTaps reads a pixel (the 8-bit kernel's
// kGlowTaps or the 16-bit kernel's kGlow16Taps): the read places in tap
// blocks, the skirt's side places (where the skirt is on), the radii and (8
// bits) the tube powers, and the terms by which the lanes fill them
// (GlowPlacesLanes).
template <int32_t kTaps>
struct GlowSpanPlacing {
  static constexpr bool kNine = kTaps == kGlow16Taps;
  static_assert(kTaps == kGlowTaps || kNine, "the 8-bit or the 16-bit glow");
  GlowSpanPlaces<kTaps> at;
  GlowSpanPlaces<2> side;
  alignas(64) float radius[kPixelSpanWidth];
  alignas(64) float tubePower[kPixelSpanWidth];
  float sk;
  bool skirt;
  GlowPlaces places;

  // The tube powers of the span's pixels (8 bits) and the terms, for the
  // lanes to fill the places from the pixels' colour.
  GlowSpanPlacing(const KOVARenderContext& ctx, const PixelState* s, int32_t n) {
    sk = GlowSkirtShare(ctx);
    skirt = GlowSkirtOn(sk);
    if (!kNine) {
      int32_t p = 0;
      do {  // a span has at least one pixel
        tubePower[p] = GlowTubePower(s[p]);
      } while (++p < n);
    }
    at.Blocks();
    side.Blocks();
    places = GlowPlaces{kNine ? nullptr : tubePower,
                        float(ctx.beamGain),
                        kNine ? Glow16RadiusScale(ctx) : GlowRadiusScale(ctx),
                        radius,
                        at.x,
                        at.y,
                        skirt ? side.x : nullptr,
                        skirt ? side.y : nullptr,
                        kNine};
  }
  GlowSpanPlacing(const GlowSpanPlacing&) = delete;
  GlowSpanPlacing& operator=(const GlowSpanPlacing&) = delete;
};

// A glow (g: its amount, above its threshold) from its places (filled), its
// reads taken here, and in the light's pass (GlowShadeLanes) the curvature
// shading of strength shadeK (where CurvatureShadingOn), the warm-up hue drift
// of sizes drift (where given) and the voltage ripple of context ripple
// (where given); the colour from from where given, else the states'; blue as
// ReadGlowSpanTaps takes it.
template <typename K, int32_t kTaps>
static void GlowLightFromPlaces(const KOVARenderContext& ctx, const SamplerView& view, PixelState* s, int32_t n,
                                float g, GlowSpanPlacing<kTaps>& placing, float shadeK = 0.0f,
                                const float* drift = nullptr, const KOVARenderContext* ripple = nullptr,
                                const GlowSpanColour* from = nullptr, bool blue = true) {
  GlowSpanReads<kTaps> reads;
  ReadGlowSpanTaps<typename K::Depth>(view, s, n, placing.at, reads, blue);
  GlowLight light{float(ctx.beamGain), g,       reads.r, reads.g, reads.b, placing.sk,
                  nullptr,             nullptr, nullptr, placing.kNine};
  if (!placing.skirt) {
    GlowShadeLanes(s, n, &light, shadeK, drift, ripple, from);
    return;
  }
  GlowSpanReads<2> sideReads;
  ReadGlowSpanTaps<typename K::Depth>(view, s, n, placing.side, sideReads, blue);
  light.skirtR = sideReads.r, light.skirtG = sideReads.g, light.skirtB = sideReads.b;
  GlowShadeLanes(s, n, &light, shadeK, drift, ripple, from);
}

// A glow's places (filled in lanes from the states' colour), then its light.
template <typename K, int32_t kTaps>
static void GlowLightOverSpan(const KOVARenderContext& ctx, const SamplerView& view, PixelState* s, int32_t n, float g,
                              float shadeK = 0.0f, const float* drift = nullptr,
                              const KOVARenderContext* ripple = nullptr) {
  GlowSpanPlacing<kTaps> placing(ctx, s, n);
  GlowPlacesLanes(s, n, placing.places);
  GlowLightFromPlaces<K>(ctx, view, s, n, g, placing, shadeK, drift, ripple);
}
#endif

// The 16-bit kernel's glow over the span (g: glow / 100, above its threshold,
// fast mode off).
template <typename K>
static void Glow16OverSpan(const KOVARenderContext& ctx, const SamplerView& view, PixelState* s, int32_t n, float g) {
#if KOVA_HAVE_HWY
  // In lanes: the radii and positions, the light; the reads in tap blocks.
  GlowLightOverSpan<K, kGlow16Taps>(ctx, view, s, n, g);
  return;
#endif
  float radius[kPixelSpanWidth];
  GlowSpanPlaces<kGlow16Taps> at;
  int32_t p = 0;
  do {  // a span has at least one pixel
    radius[p] = Glow16Radius(ctx, s[p]);
    Glow16TapPositions(s[p], radius[p], at.x + p * kGlow16Taps, at.y + p * kGlow16Taps);
  } while (++p < n);
  ReadGlowSpanSignal<typename K::Depth>(view, s, n, at, [&](int32_t i, const auto& taps) {
    const WorkPixel gc = Glow16ColourFromTaps(taps);
    AddGlowLight<K>(ctx, s[i], radius[i], gc.r, gc.g, gc.b, g);
  });
}

}  // namespace kova
