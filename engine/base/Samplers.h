// Reading an image at a fractional position: bilinear interpolation in the
// image's own depth, a box average of bilinear taps, and small Gaussians. The
// edge mode and the origin switch come from a SamplerThreadState: each sampler
// has a form that takes it as its first argument (a pixel kernel hands in the
// settings it read once for the pixel) and a form without, which reads the
// calling thread's settings once per call. Pixel centres sit at integer positions; x = width - 1
// exactly is inside. Nothing allocates, locks or fails.
//
// Every read is bounded by the image's own size: the width and height a caller
// passes are reduced to the image's width and height (and to the pixels its row
// pitch holds), so a caller that believes the image larger never reads outside
// it. A null image or pixel pointer, a NaN or infinite position, or an empty
// size gives the all-zero pixel whatever the edge mode.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "engine/base/FloatToInt.h"
#include "engine/formats/PixelDepth.h"
#include "engine/base/SamplerState.h"
#include "engine/base/SamplerView.h"
#include "engine/formats/WorldAccess.h"
#define KOVA_GAUSSIAN_TAPS_SCALAR
#include "engine/base/GaussianTapsForm-inl.h"
#undef KOVA_GAUSSIAN_TAPS_SCALAR

// The bilinear read's steps are small and run tens of times a pixel: their
// callers inline them whatever the compiler's size estimate says.
#if defined(__GNUC__)
#define KOVA_SAMPLER_INLINE inline __attribute__((always_inline))
#else
#define KOVA_SAMPLER_INLINE inline
#endif
// The few reads off the image's interior take a step of their own, kept out of
// the callers.
#if defined(__GNUC__)
#define KOVA_SAMPLER_OUTLINE inline __attribute__((noinline))
#else
#define KOVA_SAMPLER_OUTLINE inline
#endif

namespace kova {

namespace sampler_detail {

// Reflects a position about the first and last pixel centres (0 and last);
// period 2 * last. A single pixel (last 0) always samples position 0.
inline float Mirror(float v, float last) {
  const float period = last + last;
  if (period <= 0.0f) return 0.0f;
  v = std::fmod(v, period);
  if (v < 0.0f) v += period;
  if (v > last) v = period - v;
  return v;
}

inline float Clamp(float v, float last) {
  v = v > 0.0f ? v : 0.0f;
  return v < last ? v : last;
}

template <typename D>
inline typename D::Pixel OpaqueBlack() {
  typename D::Pixel p{};
  p.alpha = D::kOpaque;
  return p;
}

}  // namespace sampler_detail

namespace sampler_detail {

// Where a bilinear read lands: nowhere (the all-zero pixel), outside the image
// with the opaque-black edge, or between four stored pixels.
enum class Landing : uint8_t { Zero, OpaqueBlack, Inside };

// The four stored pixels around a position and the fractions between them.
template <typename D>
struct Corners {
  const typename D::Channel *p00, *p10, *p01, *p11;
  float fx, fy;
};

template <typename D>
inline SamplerView ResolveView(const SamplerThreadState& state, const PF_EffectWorld* image, int32_t width,
                               int32_t height) {
  SamplerView v{};
  v.usable = false;
  if (!image || !image->data) return v;
  const int64_t pitchColumns = image->rowbytes > 0 ? int64_t(image->rowbytes) / D::kBytesPerPixel : 0;
  v.w = int32_t(std::min<int64_t>({int64_t(width), int64_t(image->width), pitchColumns}));
  v.h = std::min(height, image->height);
  if (v.w <= 0 || v.h <= 0) return v;
  v.data = static_cast<const uint8_t*>(image->data);
  v.rowbytes = int64_t(image->rowbytes);
  v.W = float(v.w - 1);
  v.H = float(v.h - 1);
  v.subtractOrigin = state.subtractOrigin;
  v.originX = float(image->origin_x);
  v.originY = float(image->origin_y);
  v.edgeMode = state.edgeMode;
  v.usable = true;
  return v;
}

// A position that is not strictly inside (0, W] x (0, H] (non-finite ones
// included): the mirror edge reflects it inside, another edge lands it on the
// edge's pixel, and a position on the left or top border stays where it is.
KOVA_SAMPLER_OUTLINE Landing PlaceOffInterior(const SamplerView& v, float& x, float& y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return Landing::Zero;
  if (v.edgeMode == kEdgeMirror) {
    x = Clamp(Mirror(x, v.W), v.W);
    y = Clamp(Mirror(y, v.H), v.H);
  } else if (x < 0.0f || x > v.W || y < 0.0f || y > v.H) {
    return v.edgeMode == kEdgeOpaqueBlack ? Landing::OpaqueBlack : Landing::Zero;
  }
  return Landing::Inside;
}

template <typename D>
KOVA_SAMPLER_INLINE Landing LocateIn(const SamplerView& v, float x, float y, Corners<D>& c) {
  using Channel = typename D::Channel;
  if (!v.usable) return Landing::Zero;
  if (v.subtractOrigin) {
    x = x - v.originX;
    y = y - v.originY;
  }
  // Most reads lie strictly inside, where every edge mode leaves the position
  // as it is (the mirror of a position in (0, W] is itself); the rest, NaN
  // included, take the long way.
  if (!(x > 0.0f && x <= v.W && y > 0.0f && y <= v.H)) {
    const Landing landing = PlaceOffInterior(v, x, y);
    if (landing != Landing::Inside) return landing == Landing::OpaqueBlack ? Landing::OpaqueBlack : Landing::Zero;
  }
  // Here x and y lie in 0..W and 0..H (the clamp would only turn −0 into +0,
  // which blends to the same values).

  const int32_t ix = TruncInRangeToInt32(x), iy = TruncInRangeToInt32(y);
  c.fx = x - float(ix);
  c.fy = y - float(iy);
  const int32_t ix1 = ix + 1 < v.w ? ix + 1 : ix;
  const int32_t iy1 = iy + 1 < v.h ? iy + 1 : iy;
  constexpr int64_t kPixelBytes = int64_t(4 * sizeof(Channel));
  const uint8_t* row0 = v.data + int64_t(iy) * v.rowbytes;
  const uint8_t* row1 = v.data + int64_t(iy1) * v.rowbytes;
  c.p00 = reinterpret_cast<const Channel*>(row0 + int64_t(ix) * kPixelBytes);
  c.p10 = reinterpret_cast<const Channel*>(row0 + int64_t(ix1) * kPixelBytes);
  c.p01 = reinterpret_cast<const Channel*>(row1 + int64_t(ix) * kPixelBytes);
  c.p11 = reinterpret_cast<const Channel*>(row1 + int64_t(ix1) * kPixelBytes);
  return Landing::Inside;
}

// Each channel: top = a + (b − a)·fx, bottom = c + (d − c)·fx, then
// top + (bottom − top)·fy, truncated into the depth's range.
template <typename D>
inline typename D::Pixel Blend(const Corners<D>& k) {
  using Channel = typename D::Channel;
  Channel out[4];
  for (int c = 0; c < 4; ++c) {
    const float a = float(k.p00[c]), b = float(k.p10[c]), cc = float(k.p01[c]), d = float(k.p11[c]);
    const float top = a + (b - a) * k.fx;
    const float bottom = cc + (d - cc) * k.fx;
    out[c] = D::FromScaled(top + (bottom - top) * k.fy);
  }
  return typename D::Pixel{out[0], out[1], out[2], out[3]};
}

#if defined(__SSE2__)
// The four 8-bit channels of a pixel as four floats, in memory order.
KOVA_SAMPLER_INLINE __m128 LoadChannels8(const uint8_t* p) {
  int32_t bits;
  std::memcpy(&bits, p, sizeof bits);
  const __m128i zero = _mm_setzero_si128();
  const __m128i bytes = _mm_cvtsi32_si128(bits);
  return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero));
}

// The four 16-bit and the four float channels of a pixel, in memory order.
KOVA_SAMPLER_INLINE __m128 LoadChannels16(const uint16_t* p) {
  const __m128i words = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
  return _mm_cvtepi32_ps(_mm_unpacklo_epi16(words, _mm_setzero_si128()));
}
KOVA_SAMPLER_INLINE __m128 LoadChannelsFloat(const float* p) { return _mm_loadu_ps(p); }

// The blend on all four channels at once, before the depth's truncation: the
// same operations in the same order on each lane, so the same values.
template <typename D>
KOVA_SAMPLER_INLINE __m128 BlendLanes(const Corners<D>& k) {
  auto load = [](const typename D::Channel* p) {
    if constexpr (std::is_same_v<D, Depth8>) return LoadChannels8(p);
    else if constexpr (std::is_same_v<D, Depth16>) return LoadChannels16(p);
    else return LoadChannelsFloat(p);
  };
  const __m128 a = load(k.p00), b = load(k.p10), c = load(k.p01), d = load(k.p11);
  const __m128 fx = _mm_set1_ps(k.fx), fy = _mm_set1_ps(k.fy);
  const __m128 top = _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), fx));
  const __m128 bottom = _mm_add_ps(c, _mm_mul_ps(_mm_sub_ps(d, c), fx));
  return _mm_add_ps(top, _mm_mul_ps(_mm_sub_ps(bottom, top), fy));
}

// The 8-bit blend truncated, the channels as int32 lanes. Each interpolation of
// values in 0..255 by a fraction in 0..1 stays within them (rounding is
// monotonic), so the truncation needs no bounds.
KOVA_SAMPLER_INLINE __m128i BlendLanes8(const Corners<Depth8>& k) { return TruncInRange4(BlendLanes<Depth8>(k)); }

// The 16-bit blend truncated into 0..32768 (a stored value may lie above it).
KOVA_SAMPLER_INLINE __m128i BlendLanes16(const Corners<Depth16>& k) {
  return TruncClamped4(BlendLanes<Depth16>(k), kFull16);
}

template <>
inline PF_Pixel8 Blend<Depth8>(const Corners<Depth8>& k) {
  const __m128i lanes = BlendLanes8(k);
  const __m128i words = _mm_packs_epi32(lanes, lanes);
  const int32_t bits = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
  PF_Pixel8 p;
  std::memcpy(&p, &bits, sizeof p);
  return p;
}
#endif

}  // namespace sampler_detail

// A bilinear read through a resolved view.
template <typename D>
inline typename D::Pixel SampleViewPixel(const SamplerView& view, float x, float y) {
  sampler_detail::Corners<D> corners;
  switch (sampler_detail::LocateIn<D>(view, x, y, corners)) {
    case sampler_detail::Landing::Zero:
      return typename D::Pixel{};
    case sampler_detail::Landing::OpaqueBlack:
      return sampler_detail::OpaqueBlack<D>();
    case sampler_detail::Landing::Inside:
      break;
  }
  return sampler_detail::Blend<D>(corners);
}

// A bilinear read through a resolved view with its four channels (A, R, G, B)
// on the 0..1 scale: the same values as D::ToUnit of SampleViewPixel's channels
// (the 8-bit read goes from the blend to the 0..1 scale without packing to
// bytes in between; every depth blends its four channels at once).
template <typename D>
KOVA_SAMPLER_INLINE void SampleViewUnits(const SamplerView& view, float x, float y, float out[4]) {
  sampler_detail::Corners<D> corners;
  typename D::Pixel p;
  switch (sampler_detail::LocateIn<D>(view, x, y, corners)) {
    case sampler_detail::Landing::Zero:
      p = typename D::Pixel{};
      break;
    case sampler_detail::Landing::OpaqueBlack:
      p = sampler_detail::OpaqueBlack<D>();
      break;
    case sampler_detail::Landing::Inside:
#if defined(__SSE2__)
      if constexpr (std::is_same_v<D, Depth8>) {
        _mm_storeu_ps(out, Expand8x4(sampler_detail::BlendLanes8(corners)));
      } else if constexpr (std::is_same_v<D, Depth16>) {
        _mm_storeu_ps(out, Expand16x4(sampler_detail::BlendLanes16(corners)));
      } else {
        _mm_storeu_ps(out, sampler_detail::BlendLanes<D>(corners));
      }
      return;
#endif
      p = sampler_detail::Blend<D>(corners);
      break;
  }
  out[0] = D::ToUnit(p.alpha);
  out[1] = D::ToUnit(p.red);
  out[2] = D::ToUnit(p.green);
  out[3] = D::ToUnit(p.blue);
}

// SampleViewUnits at (xs[i], ys[i]) for i in 0 .. n - 1, one position at a time,
// the channels into a[i], r[i], g[i], b[i].
template <typename D>
inline void SampleViewUnitsAt(const SamplerView& view, const float* xs, const float* ys, size_t n, float* a, float* r,
                              float* g, float* b) {
  for (size_t i = 0; i < n; ++i) {
    float u[4];
    SampleViewUnits<D>(view, xs[i], ys[i], u);
    a[i] = u[0];
    r[i] = u[1];
    g[i] = u[2];
    b[i] = u[3];
  }
}

template <typename D>
inline typename D::Pixel SampleBilinear(const SamplerThreadState& state, const PF_EffectWorld* image, int32_t width,
                                        int32_t height, float x, float y) {
  return SampleViewPixel<D>(sampler_detail::ResolveView<D>(state, image, width, height), x, y);
}

template <typename D>
inline typename D::Pixel SampleBilinear(const PF_EffectWorld* image, int32_t width, int32_t height, float x, float y) {
  return SampleBilinear<D>(CurrentSamplerState(), image, width, height, x, y);
}

// The mean of count x count bilinear taps one pixel apart, centred on (x, y);
// each channel truncated. A count of 0 or less gives the all-zero pixel. The
// image is resolved once for all the taps.
template <typename D>
inline typename D::Pixel SampleBoxIn(const SamplerView& view, float x, float y, int32_t count) {
  if (count <= 0) return typename D::Pixel{};
  const float d = -(float(count - 1) * 0.5f);
  float sum[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  for (int32_t i = 0; i < count; ++i)
    for (int32_t j = 0; j < count; ++j) {
      const typename D::Pixel p = SampleViewPixel<D>(view, float(j) + (d + x), float(i) + (d + y));
      sum[0] += float(p.alpha);
      sum[1] += float(p.red);
      sum[2] += float(p.green);
      sum[3] += float(p.blue);
    }
  const float scale = 1.0f / float(int64_t(count) * int64_t(count));
  return typename D::Pixel{D::FromScaled(sum[0] * scale), D::FromScaled(sum[1] * scale),
                           D::FromScaled(sum[2] * scale), D::FromScaled(sum[3] * scale)};
}

template <typename D>
inline typename D::Pixel SampleBox(const SamplerThreadState& state, const PF_EffectWorld* image, int32_t width,
                                   int32_t height, float x, float y, int32_t count) {
  if (count <= 0) return typename D::Pixel{};
  return SampleBoxIn<D>(sampler_detail::ResolveView<D>(state, image, width, height), x, y, count);
}

template <typename D>
inline typename D::Pixel SampleBox(const PF_EffectWorld* image, int32_t width, int32_t height, float x, float y,
                                   int32_t count) {
  return SampleBox<D>(CurrentSamplerState(), image, width, height, x, y, count);
}

// A 3 x 3 Gaussian of bilinear taps 0.8 pixel apart, colour on the 0..1 scale,
// normalised by the weight sum. Below sigma 0.5 a single fetch (a box of count
// when count > 1, else bilinear). Alpha is not returned. The image is resolved
// once for all the taps.
// exp(-(i² + j²) / 2σ²) of the 3 x 3 Gaussian takes three values over the nine
// taps (i² + j² = 0, 1, 2): worked out once.
struct GaussianWeights {
  float w[3];
};
inline GaussianWeights GaussianWeightsOf(float sigma) {
  const float spread = (sigma + sigma) * sigma;
  return GaussianWeights{{std::exp(-0.0f / spread), std::exp(-1.0f / spread), std::exp(-2.0f / spread)}};
}

template <typename D>
inline void SampleGaussianWeighted(const SamplerView& view, float x, float y, const GaussianWeights& weights,
                                   float* r, float* g, float* b);

template <typename D>
inline void SampleGaussianIn(const SamplerView& view, float x, float y, float sigma, int32_t count, float* r,
                             float* g, float* b) {
  if (sigma < 0.5f) {
    const typename D::Pixel p = count > 1 ? SampleBoxIn<D>(view, x, y, count) : SampleViewPixel<D>(view, x, y);
    *r = D::ToUnit(p.red);
    *g = D::ToUnit(p.green);
    *b = D::ToUnit(p.blue);
    return;
  }
  const GaussianWeights weights = GaussianWeightsOf(sigma);
  SampleGaussianWeighted<D>(view, x, y, weights, r, g, b);
}

// The Gaussian of sigma 0.5 or more with its weights worked out already (the
// same sigma for several reads: the weights once).
// The nine taps of the Gaussian around (x, y), row by row: tap (i + 1)·3 + (j + 1)
// at (0.8·j + x, 0.8·i + y) for i, j in −1..1.
inline constexpr int32_t kGaussianTaps = 9;
// The taps of n Gaussians around (x[p], y[p]) in blocks: tap t of Gaussian p at
// (xs[t·n + p], ys[t·n + p]).
inline void GaussianTapPositionsInBlocks(const float* x, const float* y, size_t n, float* xs, float* ys) {
  for (int32_t i = -1; i <= 1; ++i)
    for (int32_t j = -1; j <= 1; ++j) {
      const size_t at = size_t((i + 1) * 3 + (j + 1)) * n;
      for (size_t p = 0; p < n; ++p) {
        xs[at + p] = 0.8f * float(j) + x[p];
        ys[at + p] = 0.8f * float(i) + y[p];
      }
    }
}
inline void GaussianTapPositions(float x, float y, float* xs, float* ys) {
  GaussianTapPositionsInBlocks(&x, &y, 1, xs, ys);
}

// The one-float lane of the Gaussian's sum (GaussianTapsForm-inl.h).
struct GaussianScalarLane {
  using V = float;
  using M = bool;
  static V C(float c) { return c; }
  static M Gt(V a, V b) { return a > b; }
  static V Select(M m, V yes, V no) { return m ? yes : no; }
};

// The Gaussian from its nine taps' channels (tr, tg, tb on 0..1, in the order of
// GaussianTapPositions).
inline void GaussianFromTaps(const GaussianWeights& weights, const float* tr, const float* tg, const float* tb,
                             float* r, float* g, float* b) {
  scalar_form::GaussianFromTapsOf<GaussianScalarLane>(
      weights.w,
      [&](int32_t t, float& tapR, float& tapG, float& tapB) {
        tapR = tr[t];
        tapG = tg[t];
        tapB = tb[t];
      },
      *r, *g, *b);
}

template <typename D>
inline void SampleGaussianWeighted(const SamplerView& view, float x, float y, const GaussianWeights& weights,
                                   float* r, float* g, float* b) {
  float xs[kGaussianTaps], ys[kGaussianTaps];
  float ta[kGaussianTaps], tr[kGaussianTaps], tg[kGaussianTaps], tb[kGaussianTaps];
  GaussianTapPositions(x, y, xs, ys);
  SampleViewUnitsAt<D>(view, xs, ys, kGaussianTaps, ta, tr, tg, tb);
  GaussianFromTaps(weights, tr, tg, tb, r, g, b);
}

template <typename D>
inline void SampleGaussian(const SamplerThreadState& state, const PF_EffectWorld* image, int32_t width,
                           int32_t height, float x, float y, float sigma, int32_t count, float* r, float* g,
                           float* b) {
  SampleGaussianIn<D>(sampler_detail::ResolveView<D>(state, image, width, height), x, y, sigma, count, r, g, b);
}

template <typename D>
inline void SampleGaussian(const PF_EffectWorld* image, int32_t width, int32_t height, float x, float y, float sigma,
                           int32_t count, float* r, float* g, float* b) {
  SampleGaussian<D>(CurrentSamplerState(), image, width, height, x, y, sigma, count, r, g, b);
}

// The named forms by depth, with and without explicit settings.
inline PF_Pixel8 SampleBilinear8(const SamplerThreadState& st, const PF_EffectWorld* image, int32_t width,
                                 int32_t height, float x, float y) {
  return SampleBilinear<Depth8>(st, image, width, height, x, y);
}
inline PF_Pixel16 SampleBilinear16(const SamplerThreadState& st, const PF_EffectWorld* image, int32_t width,
                                   int32_t height, float x, float y) {
  return SampleBilinear<Depth16>(st, image, width, height, x, y);
}
inline PF_PixelFloat SampleBilinearFloat(const SamplerThreadState& st, const PF_EffectWorld* image, int32_t width,
                                         int32_t height, float x, float y) {
  return SampleBilinear<DepthFloat>(st, image, width, height, x, y);
}
inline PF_Pixel8 SampleBox8(const SamplerThreadState& st, const PF_EffectWorld* image, int32_t width, int32_t height,
                            float x, float y, int32_t count) {
  return SampleBox<Depth8>(st, image, width, height, x, y, count);
}
inline PF_Pixel16 SampleBox16(const SamplerThreadState& st, const PF_EffectWorld* image, int32_t width,
                              int32_t height, float x, float y, int32_t count) {
  return SampleBox<Depth16>(st, image, width, height, x, y, count);
}
inline void SampleGaussian8(const SamplerThreadState& st, const PF_EffectWorld* image, int32_t width, int32_t height,
                            float x, float y, float sigma, int32_t count, float* r, float* g, float* b) {
  SampleGaussian<Depth8>(st, image, width, height, x, y, sigma, count, r, g, b);
}
inline void SampleGaussian16(const SamplerThreadState& st, const PF_EffectWorld* image, int32_t width,
                             int32_t height, float x, float y, float sigma, int32_t count, float* r, float* g,
                             float* b) {
  SampleGaussian<Depth16>(st, image, width, height, x, y, sigma, count, r, g, b);
}

inline PF_Pixel8 SampleBilinear8(const PF_EffectWorld* image, int32_t width, int32_t height, float x, float y) {
  return SampleBilinear<Depth8>(image, width, height, x, y);
}
inline PF_Pixel16 SampleBilinear16(const PF_EffectWorld* image, int32_t width, int32_t height, float x, float y) {
  return SampleBilinear<Depth16>(image, width, height, x, y);
}
inline PF_PixelFloat SampleBilinearFloat(const PF_EffectWorld* image, int32_t width, int32_t height, float x,
                                         float y) {
  return SampleBilinear<DepthFloat>(image, width, height, x, y);
}

inline PF_Pixel8 SampleBox8(const PF_EffectWorld* image, int32_t width, int32_t height, float x, float y,
                            int32_t count) {
  return SampleBox<Depth8>(image, width, height, x, y, count);
}
inline PF_Pixel16 SampleBox16(const PF_EffectWorld* image, int32_t width, int32_t height, float x, float y,
                              int32_t count) {
  return SampleBox<Depth16>(image, width, height, x, y, count);
}

inline void SampleGaussian8(const PF_EffectWorld* image, int32_t width, int32_t height, float x, float y, float sigma,
                            int32_t count, float* r, float* g, float* b) {
  SampleGaussian<Depth8>(image, width, height, x, y, sigma, count, r, g, b);
}
inline void SampleGaussian16(const PF_EffectWorld* image, int32_t width, int32_t height, float x, float y,
                             float sigma, int32_t count, float* r, float* g, float* b) {
  SampleGaussian<Depth16>(image, width, height, x, y, sigma, count, r, g, b);
}

// Five taps: the centre x 0.36 and the four diagonal neighbours max(0.5, sigma)
// away x 0.16 each (weights adding up to 1; no normalisation), colour as stored.
inline void SampleGaussianFloat(const SamplerThreadState& st, const PF_EffectWorld* image, int32_t width,
                                int32_t height, float x, float y, float sigma, float* r, float* g, float* b) {
  const float d = std::max(0.5f, sigma);
  const PF_PixelFloat c = SampleBilinearFloat(st, image, width, height, x, y);
  const PF_PixelFloat t0 = SampleBilinearFloat(st, image, width, height, x - d, y - d);
  const PF_PixelFloat t1 = SampleBilinearFloat(st, image, width, height, x + d, y - d);
  const PF_PixelFloat t2 = SampleBilinearFloat(st, image, width, height, x - d, y + d);
  const PF_PixelFloat t3 = SampleBilinearFloat(st, image, width, height, x + d, y + d);
  *r = c.red * 0.36f + (t0.red + t1.red + t2.red + t3.red) * 0.16f;
  *g = c.green * 0.36f + (t0.green + t1.green + t2.green + t3.green) * 0.16f;
  *b = c.blue * 0.36f + (t0.blue + t1.blue + t2.blue + t3.blue) * 0.16f;
}

inline void SampleGaussianFloat(const PF_EffectWorld* image, int32_t width, int32_t height, float x, float y,
                                float sigma, float* r, float* g, float* b) {
  SampleGaussianFloat(CurrentSamplerState(), image, width, height, x, y, sigma, r, g, b);
}

}  // namespace kova
