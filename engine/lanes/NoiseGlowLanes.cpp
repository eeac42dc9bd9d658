#include "engine/lanes/NoiseGlowLanes.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/base/HashNoise.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/stages/Glow16.h"
#include "engine/stages/NoiseGlow.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/lanes/NoiseGlowLanes.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

#include "engine/lanes/SeededHashLanes-inl.h"
#include "engine/lanes/VectorMath-inl.h"

HWY_BEFORE_NAMESPACE();
#include "engine/stages/NoiseGlowForm-inl.h"
namespace kova {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// At most a span's width of lanes: whole vectors fit the span's tap blocks.
using GlowTag = hn::CappedTag<float, kPixelSpanWidth>;

#include "engine/lanes/LaneTypes-inl.h"

// The vector lane of the group's formulas.
using GlowVectorLane = VectorLane<GlowTag>;
using GlowV = GlowVectorLane::V;
using GlowLaneColour = GlowColourOf<GlowVectorLane>;

// A vector of the span's pixels from pixel i on (lanes past the span repeat
// its last pixel): fields of the states, entries of per-pixel arrays, and the
// colours of the states and their samples.
struct GlowSpanVector : SpanStateLanes<GlowTag> {
  GlowSpanVector(const PixelState* states, int32_t n, size_t i);
  // Entries of a per-pixel array: a plain load where the vector's lanes are
  // all the span's (the same values the gather would take), else gathered.
  HWY_INLINE GlowV Entry(const float* a) const {
    return whole ? hn::LoadU(GlowTag(), a + first) : SpanStateLanes<GlowTag>::Entry(a);
  }
  // The colour of the sample (a WorkPixel) at offset, its words taken together.
  HWY_INLINE GlowLaneColour Sample(size_t offset) const {
    static_assert(offsetof(WorkPixel, a) == 0 && offsetof(WorkPixel, r) == sizeof(float) &&
                      offsetof(WorkPixel, g) == 2 * sizeof(float) && offsetof(WorkPixel, b) == 3 * sizeof(float),
                  "a sample is its a, r, g, b words");
    GlowV w[4];
    Quad(offset, w);
    return GlowLaneColour{w[1], w[2], w[3]};
  }
  // The colour R, G, B, taken together with the word after it.
  HWY_INLINE GlowLaneColour State() const {
    static_assert(offsetof(PixelState, G) == offsetof(PixelState, R) + sizeof(float) &&
                      offsetof(PixelState, B) == offsetof(PixelState, R) + 2 * sizeof(float) &&
                      offsetof(PixelState, B) + 2 * sizeof(float) <= sizeof(PixelState),
                  "R, G, B neighbouring words with a word after them");
    GlowV w[4];
    Quad(offsetof(PixelState, R), w);
    return GlowLaneColour{w[0], w[1], w[2]};
  }
  // The four words from offset (bytes into a PixelState), taken together.
  HWY_INLINE void Quad(size_t offset, GlowV (&w)[4]) const { StateQuadOf(*this, n, offset, w); }
  // The source position (fx, fy), its words taken together.
  HWY_INLINE void SourcePlace(GlowV& fx, GlowV& fy) const {
    static_assert(offsetof(PixelState, fy) == offsetof(PixelState, fx) + sizeof(float) &&
                      offsetof(PixelState, fx) + 4 * sizeof(float) <= sizeof(PixelState),
                  "fx, fy neighbouring words");
    GlowV w[4];
    Quad(offsetof(PixelState, fx), w);
    fx = w[0];
    fy = w[1];
  }
  int32_t n;   // the span's pixels
  bool whole;  // every lane one of the span's pixels
};

HWY_INLINE GlowSpanVector::GlowSpanVector(const PixelState* states, int32_t n, size_t i)
    : SpanStateLanes<GlowTag>(states, n, i), n(n), whole(i + hn::Lanes(GlowTag()) <= size_t(n)) {}

// draw(pixels, colour) on s[0 .. n − 1] a vector of pixels at a time, the
// colour taken from the states, or from arrays from where given; afterwards
// written back to the states (the lanes past the span not), or left in arrays
// keep (whole vectors) where given.
template <class Draw>
HWY_INLINE void OverGlowSpan(PixelState* s, int32_t n, Draw draw, const GlowSpanColour* from = nullptr,
                             GlowSpanColour* keep = nullptr) {
  const GlowTag df;
  LaneColourArrays out;
  for (size_t i = 0; i < size_t(n); i += hn::Lanes(df)) {
    const GlowSpanVector p(s, n, i);
    GlowLaneColour c = from ? GlowLaneColour{hn::Load(df, from->r + i), hn::Load(df, from->g + i),
                                             hn::Load(df, from->b + i)}
                            : p.State();
    draw(p, c);
    if (keep) {
      hn::Store(c.r, df, keep->r + i);
      hn::Store(c.g, df, keep->g + i);
      hn::Store(c.b, df, keep->b + i);
    } else {
      StoreLaneColour(out, df, i, c.r, c.g, c.b);
    }
  }
  if (!keep) GiveSpanColour(out, s, n);
}

using GlowHashTag = hn::RebindToUnsigned<GlowTag>;
using GlowHashV = hn::Vec<GlowHashTag>;

// HashNoiseWithSeed(seed, a, b, c) in every lane.
HWY_INLINE GlowV SeededHashLanes(int32_t seed, GlowHashV a, GlowHashV b, GlowHashV c) {
  return hash_lanes::SeededHash(GlowHashTag(), seed, a, b, c);
}

// The pixels' column, row and posterised time as unsigned lanes, each moved by
// a wrapping offset.
struct GlowHashPlace {
  GlowHashV px, py, pf;
  HWY_INLINE GlowHashV X(int32_t dx) const { return hn::Add(px, hn::Set(GlowHashTag(), uint32_t(dx))); }
  HWY_INLINE GlowHashV Y(int32_t dy) const { return hn::Add(py, hn::Set(GlowHashTag(), uint32_t(dy))); }
};
using GlowColumnV = hn::Vec<hn::RebindToSigned<GlowTag>>;
// The pixels' column, row and posterised time (px, py, pf) and field rate, the
// words of px, py and of t .. fieldRate each taken together.
struct GlowPlaceWords {
  GlowColumnV px, py, pf;
  GlowV fieldRate;
};
HWY_INLINE GlowPlaceWords PlaceWordsOf(const GlowSpanVector& p) {
  static_assert(offsetof(PixelState, py) == offsetof(PixelState, px) + sizeof(int32_t) &&
                    offsetof(PixelState, pf) == offsetof(PixelState, t) + 2 * sizeof(float) &&
                    offsetof(PixelState, fieldRate) == offsetof(PixelState, t) + 3 * sizeof(float) &&
                    offsetof(PixelState, px) + 4 * sizeof(float) <= sizeof(PixelState),
                "px, py and t .. fieldRate neighbouring words");
  const hn::RebindToSigned<GlowTag> di;
  GlowV place[4], time[4];
  p.Quad(offsetof(PixelState, px), place);
  p.Quad(offsetof(PixelState, t), time);
  return GlowPlaceWords{hn::BitCast(di, place[0]), hn::BitCast(di, place[1]), hn::BitCast(di, time[2]), time[3]};
}
HWY_INLINE GlowHashPlace HashPlaceOf(const GlowPlaceWords& w) {
  const GlowHashTag du;
  return GlowHashPlace{hn::BitCast(du, w.px), hn::BitCast(du, w.py), hn::BitCast(du, w.pf)};
}

void GlowSpreadPlacesVectors(const PixelState* s, int32_t n, float d, const float* hash, int32_t seed, float* drawn,
                             float* xs, float* ys) {
  const GlowTag df;
  const size_t N = hn::Lanes(df);
  constexpr size_t W = kPixelSpanWidth;
  for (size_t i = 0; i < size_t(n); i += N) {
    const GlowSpanVector p(s, n, i);
    GlowV h;
    if (hash) {
      h = p.Entry(hash);
    } else {
      const GlowHashPlace at = HashPlaceOf(PlaceWordsOf(p));
      h = SeededHashLanes(seed, at.px, at.py, at.pf);
      if (drawn) hn::Store(h, df, drawn + i);
    }
    GlowV px[kGlowSpreadTaps], py[kGlowSpreadTaps];
    GlowV fx, fy;
    p.SourcePlace(fx, fy);
    GlowSpreadPlacesOf<GlowVectorLane>(fx, fy, h, d, px, py);
    HWY_UNROLL(16)  // whole: the places stay in registers
    for (size_t k = 0; k < size_t(kGlowSpreadTaps); ++k) {
      hn::Store(px[k], df, xs + k * W + i);
      hn::Store(py[k], df, ys + k * W + i);
    }
  }
}

// The kTaps read places px, py of a vector of pixels into tap blocks xs, ys
// (from the vector's first pixel i on).
template <size_t kTaps>
HWY_INLINE void StoreGlowPlaces(const GlowV* px, const GlowV* py, float* xs, float* ys, size_t i) {
  const GlowTag df;
  constexpr size_t W = kPixelSpanWidth;
  HWY_UNROLL(16)  // whole: the places stay in registers
  for (size_t k = 0; k < kTaps; ++k) {
    hn::Store(px[k], df, xs + k * W + i);
    hn::Store(py[k], df, ys + k * W + i);
  }
}

// The glow's radius and read places of a vector of pixels of colour c
// (GlowPlacesLanes' arrays, from the vector's first pixel on).
HWY_INLINE void GlowPlacesLane(const GlowPlaces& t, const GlowSpanVector& p, const GlowLaneColour& c) {
  const GlowTag df;
  constexpr size_t W = kPixelSpanWidth;
  const size_t i = p.first;
  const GlowV rv = t.nineTaps ? Glow16RadiusOf<GlowVectorLane>(c, t.bg, t.scale)
                              : GlowRadiusOf<GlowVectorLane>(p.Entry(t.tubePower), c, t.bg, t.scale);
  GlowV fx, fy;
  p.SourcePlace(fx, fy);
  if (t.nineTaps) {
    GlowV px[kGlow16Taps], py[kGlow16Taps];
    Glow16PlacesOf<GlowVectorLane>(fx, fy, rv, px, py);
    StoreGlowPlaces<size_t(kGlow16Taps)>(px, py, t.xs, t.ys, i);
  } else {
    GlowV px[kGlowTaps], py[kGlowTaps];
    GlowPlacesOf<GlowVectorLane>(fx, fy, rv, px, py);
    StoreGlowPlaces<size_t(kGlowTaps)>(px, py, t.xs, t.ys, i);
  }
  hn::Store(rv, df, t.radius + i);
  if (t.skirtX) {
    GlowV l, rt;
    GlowSkirtPlacesOf<GlowVectorLane>(fx, rv, l, rt);
    hn::Store(l, df, t.skirtX + i);
    hn::Store(rt, df, t.skirtX + W + i);
    hn::Store(fy, df, t.skirtY + i);
    hn::Store(fy, df, t.skirtY + W + i);
  }
}

void GlowPlacesVectors(const GlowPlaces& t, const PixelState* s, int32_t n) {
  const GlowTag df;
  for (size_t i = 0; i < size_t(n); i += hn::Lanes(df)) {
    const GlowSpanVector p(s, n, i);
    GlowPlacesLane(t, p, p.State());
  }
}

// The hashed signal noise's terms: the wire seed, the amount, the hashes'
// offsets, the sync chew's terms (where given).
struct GlowNoiseTerms {
  int32_t seed;
  float k;
  const SignalNoiseHashes& h;
  const SignalNoiseChewTerms* chew;
};

// The chroma comb on a vector of pixels (place words w), its centre cr, cg, cb
// where given, else the pixels' own colour.
HWY_INLINE void ChromaCombLane(const ChromaCombFrame& f, float width, const GlowSpanVector& p,
                               const GlowPlaceWords& w, GlowLaneColour& c, const float* cr, const float* cg,
                               const float* cb) {
  const GlowTag df;
  const GlowV phase = ChromaCombPhaseOf<GlowVectorLane>(hn::ConvertTo(df, w.px), p.At(offsetof(PixelState, tubeY)),
                                                        w.fieldRate, width);
  const GlowLaneColour centre = cr ? GlowLaneColour{p.Entry(cr), p.Entry(cg), p.Entry(cb)} : c;
  ChromaCombOf<GlowVectorLane>(f, c, p.Sample(offsetof(PixelState, nL)), p.Sample(offsetof(PixelState, nR)),
                               p.Sample(offsetof(PixelState, nU)), p.Sample(offsetof(PixelState, nD)), centre,
                               vmath::Sin(df, phase));
}

// The signal noise on a vector of pixels (place words w), its hashes drawn in
// lanes (the luma's taken from given where given, else drawn and stored at
// luma + the vector's first pixel).
HWY_INLINE void SignalNoiseHashedLane(const GlowNoiseTerms& t, const GlowSpanVector& p, const GlowPlaceWords& w,
                                      GlowLaneColour& c, const float* given, float* luma) {
  const GlowTag df;
  const GlowHashPlace at = HashPlaceOf(w);
  const GlowV zero = hn::Zero(df);
  GlowV h1;
  if (given) {
    h1 = hn::Load(df, given + p.first);
  } else {
    h1 = SeededHashLanes(t.seed, at.px, at.py, at.pf);
    hn::Store(h1, df, luma + p.first);
  }
  const auto chew = t.chew ? hn::Gt(p.Entry(t.chew->on), zero) : hn::Lt(zero, zero);
  const GlowV chewI = t.chew ? p.Entry(t.chew->chewI) : zero;
  const GlowV chewQ = t.chew ? p.Entry(t.chew->chewQ) : zero;
  static_assert(offsetof(PixelState, rfPattern) == offsetof(PixelState, noiseFlicker) + sizeof(float) &&
                    offsetof(PixelState, noiseFlicker) + 4 * sizeof(float) <= sizeof(PixelState),
                "noiseFlicker and rfPattern neighbouring words");
  GlowV flicker[4];
  p.Quad(offsetof(PixelState, noiseFlicker), flicker);
  SignalNoiseOf<GlowVectorLane>(c, t.k, h1, SeededHashLanes(t.seed, at.X(t.h.iDx), at.Y(t.h.iDy), at.pf),
                                SeededHashLanes(t.seed, at.X(t.h.qDx), at.Y(t.h.qDy), at.pf), chew, chewI, chewQ,
                                flicker[0], flicker[1]);
}

// Read k of the vector's pixels, straight from tap block k of r, g, b.
HWY_INLINE GlowLaneColour TapBlockColour(const float* r, const float* g, const float* b, size_t k, size_t first) {
  const GlowTag df;
  const size_t at = k * size_t(kPixelSpanWidth) + first;
  return GlowLaneColour{hn::Load(df, r + at), hn::Load(df, g + at), hn::Load(df, b + at)};
}

// The reads of a vector of pixels as the formulas take them (reads[k]: read
// k), each loaded from its tap block where the formula uses it (no copy).
struct GlowTapBlocks {
  const float *r, *g, *b;
  size_t first;
  HWY_INLINE GlowLaneColour operator[](size_t k) const { return TapBlockColour(r, g, b, k, first); }
};

// On a vector of pixels: the glow spread from its reads' tap blocks (where
// given), the tie wires (where given, of frame wires), the refresh flicker's
// gain (where given).
HWY_INLINE void SpreadWiresGainLane(const SpreadWiresGain& t, const TieWireFrame& wires, const GlowSpanVector& p,
                                    GlowLaneColour& c) {
  if (t.r) GlowSpreadLightOf<GlowVectorLane>(c, t.d, GlowTapBlocks{t.r, t.g, t.b, p.first});
  if (t.tieWires) {
    const GlowV m = TieWireFactorOf<GlowVectorLane>(wires, p.At(offsetof(PixelState, fy)));
    c = GlowLaneColour{hn::Mul(c.r, m), hn::Mul(c.g, m), hn::Mul(c.b, m)};
  }
  if (t.gain) {
    const GlowV m = p.Entry(t.gain);
    c = GlowLaneColour{hn::Mul(c.r, m), hn::Mul(c.g, m), hn::Mul(c.b, m)};
  }
}

// In one pass over the colour: the chroma comb of context comb (where given;
// centre cr, cg, cb where given, else the pixel's own), then the signal noise
// with hashes drawn in lanes of offsets h, seed and amount k (where h is
// given; the luma's from given where given, else drawn into lumaHash), then
// the glow spread, tie wires and gain of after (where given).
void CombNoiseVectors(const KOVARenderContext* comb, PixelState* s, int32_t n, const float* cr, const float* cg,
                      const float* cb, const SignalNoiseHashes* h, int32_t seed, float k, const float* given,
                      float* lumaHash, const SpreadWiresGain* after, const GlowPlaces* places,
                      GlowSpanColour* keep, const SignalNoiseChewTerms* chew) {
  const ChromaCombFrame f = comb ? ChromaCombFrameOf(*comb) : ChromaCombFrame{};
  const float width = comb ? float(comb->width) : 0.0f;
  const TieWireFrame wires = after && after->tieWires ? TieWireFrameOf(*after->tieWires) : TieWireFrame{};
  HWY_ALIGN float luma[kLaneArray];
  OverGlowSpan(s, n, [&](const GlowSpanVector& p, GlowLaneColour& c) {
    if (comb || h) {
      // The place words taken once for the comb and the noise.
      const GlowPlaceWords w = PlaceWordsOf(p);
      if (comb) ChromaCombLane(f, width, p, w, c, cr, cg, cb);
      if (h) SignalNoiseHashedLane(GlowNoiseTerms{seed, k, *h, chew}, p, w, c, given, luma);
    }
    if (after) SpreadWiresGainLane(*after, wires, p, c);
    if (places) GlowPlacesLane(*places, p, c);
  }, nullptr, keep);
  if (h && !given && lumaHash) std::memcpy(lumaHash, luma, size_t(n) * sizeof(float));
}

void SignalNoiseVectors(PixelState* s, int32_t n, float k, const float* h1, const float* h2, const float* h3,
                        const float* chew, const float* chewI, const float* chewQ) {
  OverGlowSpan(s, n, [&](const GlowSpanVector& p, GlowLaneColour& c) {
    SignalNoiseOf<GlowVectorLane>(c, k, p.Entry(h1), p.Entry(h2), p.Entry(h3),
                                  hn::Gt(p.Entry(chew), hn::Zero(GlowTag())), p.Entry(chewI), p.Entry(chewQ),
                                  p.At(offsetof(PixelState, noiseFlicker)),
                                  p.At(offsetof(PixelState, rfPattern)));
  });
}

// In one pass over the colour: the glow's light (where glow is given), the
// curvature shading of strength k (where CurvatureShadingOn(k)), the warm-up
// hue drift of sizes e (where given), the voltage ripple of context ripple
// (where given).
void LightShadeVectors(PixelState* s, int32_t n, const GlowLight* glow, float k, const float* e,
                       const KOVARenderContext* ripple, const GlowSpanColour* from) {
  const GlowTag df;
  const bool shade = CurvatureShadingOn(k);
  const VoltageRippleFrame f = ripple ? VoltageRippleFrameOf(*ripple) : VoltageRippleFrame{};
  OverGlowSpan(s, n, [&](const GlowSpanVector& p, GlowLaneColour& c) {
    if (glow) {
      const GlowTapBlocks t{glow->r, glow->gr, glow->b, p.first};
      const GlowLaneColour gc = glow->nineTaps ? Glow16ColourFromReadsOf<GlowVectorLane>(t)
                                               : GlowColourFromReadsOf<GlowVectorLane>(t);
      const GlowV v = GlowLightAmountOf<GlowVectorLane>(gc, glow->bg, glow->g);
      if (glow->skirtR) {
        AddGlowSkirtOf<GlowVectorLane>(c, TapBlockColour(glow->skirtR, glow->skirtG, glow->skirtB, 0, p.first),
                                       TapBlockColour(glow->skirtR, glow->skirtG, glow->skirtB, 1, p.first), glow->sk,
                                       v);
      }
      AddGlowColourOf<GlowVectorLane>(c, v, gc);
    }
    // The states' words taken four at a time: the tube radius, the tube
    // position and the time.
    static_assert(offsetof(PixelState, tubeR) == offsetof(PixelState, tubeR2) + sizeof(float) &&
                      offsetof(PixelState, tubeY) == offsetof(PixelState, tubeX) + sizeof(float) &&
                      offsetof(PixelState, tubeR2) + 4 * sizeof(float) <= sizeof(PixelState) &&
                      offsetof(PixelState, tubeX) + 4 * sizeof(float) <= sizeof(PixelState) &&
                      offsetof(PixelState, t) + 4 * sizeof(float) <= sizeof(PixelState),
                  "the words taken together neighbour");
    GlowV unused;
    if (shade) {
      GlowV tubeR;
      StateQuadOf(p, n, offsetof(PixelState, tubeR2), unused, tubeR, unused, unused);
      const GlowV base = MinOf<GlowVectorLane>(hn::Set(df, 1.0f), tubeR);
      CurvatureShadingOf<GlowVectorLane>(c, k, vmath::PowFixed(df, base, kCurvatureShadingPower));
    }
    if (e) {
      const GlowV size = p.Entry(e);
      GlowV tubeX, tubeY, t;
      StateQuadOf(p, n, offsetof(PixelState, tubeX), tubeX, tubeY, unused, unused);
      StateQuadOf(p, n, offsetof(PixelState, t), t, unused, unused, unused);
      const GlowV a = hn::Mul(vmath::Sin(df, WarmupHueDriftPhaseOf<GlowVectorLane>(tubeX, tubeY, t)), size);
      GlowV sa, ca;
      vmath::SinCos(df, a, sa, ca);
      GlowLaneColour turned = c;
      WarmupRotateOf<GlowVectorLane>(turned, sa, ca);
      const auto on = hn::Gt(size, hn::Set(df, kWarmupHueDriftLeast));
      c = GlowLaneColour{hn::IfThenElse(on, turned.r, c.r), hn::IfThenElse(on, turned.g, c.g),
                         hn::IfThenElse(on, turned.b, c.b)};
    }
    if (ripple) {
      static_assert(offsetof(PixelState, tBase) == offsetof(PixelState, t) + sizeof(float), "t, then tBase");
      GlowV tBase, tubeY;
      StateQuadOf(p, n, offsetof(PixelState, t), unused, tBase, unused, unused);
      StateQuadOf(p, n, offsetof(PixelState, tubeX), unused, tubeY, unused, unused);
      const GlowV phase = VoltageRipplePhaseOf<GlowVectorLane>(f, tBase, tubeY);
      VoltageRippleOf<GlowVectorLane>(f, c, vmath::Sin(df, phase));
    }
  }, from);
}

// Whether every pixel's t, tBase and fieldRate have the first pixel's bits.
bool SameRefreshTimesVectors(const PixelState* s, int32_t n) {
  const GlowTag df;
  const hn::RebindToSigned<GlowTag> di;
  const auto t0 = hn::Set(di, std::bit_cast<int32_t>(s[0].t));
  const auto tBase0 = hn::Set(di, std::bit_cast<int32_t>(s[0].tBase));
  const auto rate0 = hn::Set(di, std::bit_cast<int32_t>(s[0].fieldRate));
  auto differ = hn::Lt(hn::Zero(di), hn::Zero(di));
  static_assert(offsetof(PixelState, tBase) == offsetof(PixelState, t) + sizeof(float) &&
                    offsetof(PixelState, fieldRate) == offsetof(PixelState, t) + 3 * sizeof(float),
                "t, tBase, pf and fieldRate neighbour");
  for (size_t i = 0; i < size_t(n); i += hn::Lanes(df)) {
    const GlowSpanVector p(s, n, i);
    GlowV t, tBase, pf, rate;
    StateQuadOf(p, n, offsetof(PixelState, t), t, tBase, pf, rate);
    differ = hn::Or(differ, hn::Ne(hn::BitCast(di, t), t0));
    differ = hn::Or(differ, hn::Ne(hn::BitCast(di, tBase), tBase0));
    differ = hn::Or(differ, hn::Ne(hn::BitCast(di, rate), rate0));
  }
  return hn::AllFalse(di, differ);
}

}  // namespace HWY_NAMESPACE
}  // namespace kova
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace kova {

HWY_EXPORT(CombNoiseVectors);
HWY_EXPORT(SignalNoiseVectors);
HWY_EXPORT(LightShadeVectors);
HWY_EXPORT(GlowPlacesVectors);
HWY_EXPORT(GlowSpreadPlacesVectors);
HWY_EXPORT(SameRefreshTimesVectors);

bool SameRefreshTimesLanes(const PixelState* s, int32_t n) {
  return HWY_DYNAMIC_DISPATCH(SameRefreshTimesVectors)(s, n);
}

void ChromaCombLanes(const KOVARenderContext& ctx, PixelState* s, int32_t n, const float* cr, const float* cg,
                     const float* cb) {
  HWY_DYNAMIC_DISPATCH(CombNoiseVectors)(&ctx, s, n, cr, cg, cb, nullptr, 0, 0.0f, nullptr, nullptr, nullptr, nullptr,
                                         nullptr, nullptr);
}

void SignalNoiseLanes(PixelState* s, int32_t n, float k, const float* h1, const float* h2, const float* h3,
                      const float* chew, const float* chewI, const float* chewQ) {
  HWY_DYNAMIC_DISPATCH(SignalNoiseVectors)(s, n, k, h1, h2, h3, chew, chewI, chewQ);
}

void GlowSpreadLanes(PixelState* s, int32_t n, float d, const float* r, const float* g, const float* b,
                     const KOVARenderContext* tieWires, const float* gain) {
  const SpreadWiresGain after{d, r, g, b, tieWires, gain};
  HWY_DYNAMIC_DISPATCH(CombNoiseVectors)(nullptr, s, n, nullptr, nullptr, nullptr, nullptr, 0, 0.0f, nullptr, nullptr,
                                         &after, nullptr, nullptr, nullptr);
}

void GlowLanes(PixelState* s, int32_t n, float bg, float g, const float* r, const float* gr, const float* b, float sk,
               const float* skirtR, const float* skirtG, const float* skirtB) {
  const GlowLight glow{bg, g, r, gr, b, sk, skirtR, skirtG, skirtB, false};
  HWY_DYNAMIC_DISPATCH(LightShadeVectors)(s, n, &glow, 0.0f, nullptr, nullptr, nullptr);
}

void GlowShadeLanes(PixelState* s, int32_t n, const GlowLight* glow, float k, const float* e,
                    const KOVARenderContext* ripple, const GlowSpanColour* from) {
  HWY_DYNAMIC_DISPATCH(LightShadeVectors)(s, n, glow, k, e, ripple, from);
}

void WarmupHueDriftLanes(PixelState* s, int32_t n, const float* e) {
  HWY_DYNAMIC_DISPATCH(LightShadeVectors)(s, n, nullptr, 0.0f, e, nullptr, nullptr);
}

void CurvatureShadingLanes(PixelState* s, int32_t n, float k) {
  HWY_DYNAMIC_DISPATCH(LightShadeVectors)(s, n, nullptr, k, nullptr, nullptr, nullptr);
}

void ShadingDriftLanes(PixelState* s, int32_t n, float k, const float* e) {
  HWY_DYNAMIC_DISPATCH(LightShadeVectors)(s, n, nullptr, k, e, nullptr, nullptr);
}

void TieWiresLanes(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  GlowSpreadLanes(s, n, 0.0f, nullptr, nullptr, nullptr, &ctx, nullptr);
}

void SignalNoiseHashedLanes(PixelState* s, int32_t n, int32_t seed, float k, const SignalNoiseHashes& h,
                            float* lumaHash) {
  HWY_DYNAMIC_DISPATCH(CombNoiseVectors)(nullptr, s, n, nullptr, nullptr, nullptr, &h, seed, k, nullptr, lumaHash,
                                         nullptr, nullptr, nullptr, nullptr);
}

void ChromaCombNoiseLanes(const KOVARenderContext& ctx, PixelState* s, int32_t n, const float* cr, const float* cg,
                          const float* cb, int32_t seed, float k, const SignalNoiseHashes& h, float* lumaHash) {
  HWY_DYNAMIC_DISPATCH(CombNoiseVectors)(&ctx, s, n, cr, cg, cb, &h, seed, k, nullptr, lumaHash, nullptr, nullptr,
                                         nullptr, nullptr);
}

void CombNoiseSpreadLanes(const KOVARenderContext& ctx, PixelState* s, int32_t n, const float* cr, const float* cg,
                          const float* cb, int32_t seed, float k, const SignalNoiseHashes& h, const float* lumaHash,
                          const SpreadWiresGain& after, const GlowPlaces* places, GlowSpanColour* keep,
                          const SignalNoiseChewTerms* chew) {
  HWY_DYNAMIC_DISPATCH(CombNoiseVectors)(&ctx, s, n, cr, cg, cb, &h, seed, k, lumaHash, nullptr, &after, places, keep,
                                         chew);
}

void GlowSpreadPlacesLanes(const PixelState* s, int32_t n, float d, const float* hash, float* xs, float* ys) {
  HWY_DYNAMIC_DISPATCH(GlowSpreadPlacesVectors)(s, n, d, hash, 0, nullptr, xs, ys);
}

void GlowSpreadPlacesHashedLanes(const PixelState* s, int32_t n, float d, int32_t seed, float* hash, float* xs,
                                 float* ys) {
  HWY_DYNAMIC_DISPATCH(GlowSpreadPlacesVectors)(s, n, d, nullptr, seed, hash, xs, ys);
}

void GlowPlacesLanes(const PixelState* s, int32_t n, const GlowPlaces& t) {
  HWY_DYNAMIC_DISPATCH(GlowPlacesVectors)(t, s, n);
}

void VoltageRippleLanes(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  HWY_DYNAMIC_DISPATCH(LightShadeVectors)(s, n, nullptr, 0.0f, nullptr, &ctx, nullptr);
}

}  // namespace kova
#endif  // HWY_ONCE
