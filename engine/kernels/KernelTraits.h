// What differs between the three CPU pixel kernels where their stages share a
// formula: the depth the source is fetched in and whether the hash noise is
// seeded with the context's wire seed (the 8-bit kernel) or not (the 16-bit
// and float kernels). A stage formula written once is a template over one of
// these traits and calls K::H, SampleSource<K> and SaltedHashNoise<K>; it sees
// source samples only as working values (WorkPixel, channels on the 0..1 scale).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/base/HashNoise.h"
#include "engine/frame/KOVARenderContext.h"
#include "engine/formats/PixelDepth.h"
#include "engine/kernels/PixelState.h"
#include "engine/frame/PreparedSource.h"
#include "engine/base/Samplers.h"
#if KOVA_HAVE_HWY
#include "engine/lanes/BilinearLanes.h"
#endif

namespace kova {

struct Kernel8 {
  using Depth = Depth8;
  // HashNoiseSeeded: the context's wire seed folded into the third input.
  static float H(const KOVARenderContext& ctx, int32_t a, int32_t b, int32_t c) {
    return HashNoiseWithSeed(ctx.wireSeed, a, b, c);
  }
  // The seed H folds in (the lane hashes take it as a value).
  static int32_t HashSeed(const KOVARenderContext& ctx) { return ctx.wireSeed; }
};

struct Kernel16 {
  using Depth = Depth16;
  static float H(const KOVARenderContext&, int32_t a, int32_t b, int32_t c) { return HashNoise(a, b, c); }
  static int32_t HashSeed(const KOVARenderContext&) { return 0; }  // unseeded
};

// The float kernel: unseeded like the 16-bit kernel (the wire seed reaches it
// only through the wiring state's wSeed); its samples are the stored floats as
// they are, over-range, negative and NaN values included.
struct KernelFloat {
  using Depth = DepthFloat;
  static float H(const KOVARenderContext&, int32_t a, int32_t b, int32_t c) { return HashNoise(a, b, c); }
  static int32_t HashSeed(const KOVARenderContext&) { return 0; }  // unseeded
};

// A pixel of depth D as working values.
template <typename D>
inline WorkPixel ToWork(const typename D::Pixel& p) {
  return WorkPixel{D::ToUnit(p.alpha), D::ToUnit(p.red), D::ToUnit(p.green), D::ToUnit(p.blue)};
}

// A bilinear sample of depth D through a resolved view, as working values: the
// same values as ToWork of SampleBilinear's pixel (the 8-bit sample goes from
// the blend to the working values without packing to bytes in between).
template <typename D>
KOVA_SAMPLER_INLINE WorkPixel SampleViewWork(const SamplerView& view, float x, float y) {
  float u[4];
  SampleViewUnits<D>(view, x, y, u);
  return WorkPixel{u[0], u[1], u[2], u[3]};
}

// The sampler settings every pixel kernel sets for its thread at the start of a
// pixel, taken from the context they come from: the edge mode clamped to 1..3
// and the origin switch from useWorldOrigin.
inline SamplerThreadState KernelSamplerState(const KOVARenderContext& ctx) {
  return SamplerThreadState{ctx.useWorldOrigin, ClampedEdgeMode(ctx.edgeMode)};
}

// sample(x, y): the bilinear source sample of srcWorld at the kernel's depth,
// with the kernel's sampler settings (no thread-local look-up), through the
// context's prepared source view when it has one.
template <typename K>
inline WorkPixel SampleSource(const KOVARenderContext& ctx, float x, float y) {
  using D = typename K::Depth;
  if (const SamplerView* view = PreparedSourceViewOf<D>(ctx)) return SampleViewWork<D>(*view, x, y);
  return SampleViewWork<D>(sampler_detail::ResolveView<D>(KernelSamplerState(ctx), ctx.srcWorld, ctx.width, ctx.height),
                           x, y);
}

// The pixel's source view: the context's prepared view at the kernel's depth
// when it matches the context (looked up once a pixel, not on every read).
template <typename K>
inline void SettleSourceView(const KOVARenderContext& ctx, PixelState& s) {
  s.sourceView = PreparedSourceViewOf<typename K::Depth>(ctx);
}

// sample(x, y) for a pixel: through the view it settled on, else as
// SampleSource. The same values either way.
template <typename K>
KOVA_SAMPLER_INLINE WorkPixel SamplePixelSource(const KOVARenderContext& ctx, const PixelState& s, float x, float y) {
  if (s.sourceView) return SampleViewWork<typename K::Depth>(*s.sourceView, x, y);
  return SampleSource<K>(ctx, x, y);
}

// A source sample as the pixel's signal carries it: under the blue screen the
// blue field blended in by its weight (the source's alpha kept), else the sample.
// A full cover is the field itself (a not-a-number source does not show through).
inline float BlueScreenBlend(float source, float field, float w) {
  return w >= 1.0f ? field : source * (1.0f - w) + field * w;
}
inline WorkPixel UnderBlueScreen(const PixelState& s, const WorkPixel& p) {
  if (!(s.blueWeight > 0.0f)) return p;
  const float w = s.blueWeight;
  return WorkPixel{p.a, BlueScreenBlend(p.r, s.blueField.r, w), BlueScreenBlend(p.g, s.blueField.g, w),
                   BlueScreenBlend(p.b, s.blueField.b, w)};
}

// The sampler the stages call: sample(x, y) of the pixel's signal, the source
// (SampleSource) as the blue screen leaves it.
template <typename K>
inline WorkPixel SampleSignal(const KOVARenderContext& ctx, const PixelState& s, float x, float y) {
  return UnderBlueScreen(s, SamplePixelSource<K>(ctx, s, x, y));
}

// take(SampleSignal(ctx, s, x, y)) at the positions place(i, x, y) gives for
// i = 0 .. n - 1, in order (n at most kSignalBatchMax): the same values, the
// 8-bit source reads of a pixel with a prepared view taken a vector of
// positions at a time where the lane-wide read is built in.
inline constexpr size_t kSignalBatchMax = 16;
template <typename K, typename Place, typename Take>
inline void ForEachSignalSample(const KOVARenderContext& ctx, const PixelState& s, size_t n, Place place, Take take) {
#if KOVA_HAVE_HWY
  if constexpr (std::is_same_v<typename K::Depth, Depth8>) {
    if (s.sourceView && n <= kSignalBatchMax) {
      float xs[kSignalBatchMax], ys[kSignalBatchMax];
      for (size_t i = 0; i < n; ++i) place(i, xs[i], ys[i]);
      float a[kSignalBatchMax], r[kSignalBatchMax], g[kSignalBatchMax], b[kSignalBatchMax];
      SampleUnits8Lanes(*s.sourceView, xs, ys, n, a, r, g, b);
      for (size_t i = 0; i < n; ++i) take(UnderBlueScreen(s, WorkPixel{a[i], r[i], g[i], b[i]}));
      return;
    }
  }
#endif
  for (size_t i = 0; i < n; ++i) {
    float x, y;
    place(i, x, y);
    take(SampleSignal<K>(ctx, s, x, y));
  }
}

// The blue screen covers the pixel with weight w: the colour becomes the blue
// field (r, g, b) blended in by w, and every later read of the source for this
// pixel reads the field in the same blend (the kept source cross is dropped).
inline void CoverWithBlueScreen(PixelState& s, float r, float g, float b, float w) {
  s.blueField = WorkPixel{1.0f, r, g, b};
  s.blueWeight = w;
  s.R = BlueScreenBlend(s.R, r, w);
  s.G = BlueScreenBlend(s.G, g, w);
  s.B = BlueScreenBlend(s.B, b, w);
  s.crossTaken = false;
}

// H(a + 10007, b + 7001, 501), the sums wrapping at 32 bits.
template <typename K>
inline float SaltedHashNoise(const KOVARenderContext& ctx, int32_t a, int32_t b) {
  return K::H(ctx, int32_t(uint32_t(a) + 10007u), int32_t(uint32_t(b) + 7001u), 501);
}

}  // namespace kova
