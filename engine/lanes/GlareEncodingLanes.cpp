/*
 * Runs the colour, gain and noise steps of a pixel span several pixels at a time, compiled once
 * per Highway target and picked for the CPU at run time. Each step loads a vector of inputs,
 * passes it through formulas shared with the one-float path, and stores the result, mostly through
 * OverColourVectors or OverTwoWaveVectors, which own the loop while a lambda supplies the maths.
 * The loops advance by whole vectors, so a count that is not a multiple of the vector length also
 * reads and writes lanes past it, and arrays need room for that. The Lanes functions after
 * HWY_ONCE are the entry points and do nothing but dispatch.
 */
#include "engine/lanes/GlareEncodingLanes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/kernels/PixelSpans.h"

#undef HWY_TARGET_INCLUDE
// foreach_target.h includes this path again for each further target, so it has to name this very
// file; after a move or rename the old path would no longer find it.
#define HWY_TARGET_INCLUDE "engine/lanes/GlareEncodingLanes.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

#include "engine/lanes/SeededHashLanes-inl.h"
#include "engine/lanes/VectorMath-inl.h"

// From here to HWY_AFTER_NAMESPACE functions are compiled with the current target's instruction
// set. The formula headers are included inside this region so that they are built per target too;
// ordinary headers stay above it.
HWY_BEFORE_NAMESPACE();
namespace kova {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#include "engine/lanes/LaneTypes-inl.h"

// The formulas' value (a vector of floats with + − × ÷), and their lane: every
// operation lane by lane as GlareEncodingScalarLane does it.
using GlareEncodingTag = SpanLaneTag;
using GlareEncodingValue = SpanLanes;
using GlareEncodingVectorLane = SpanLaneOps;

// The written-once formulas, compiled here for this target (the copies in
// namespace kova are the one-float ones).
#include "engine/base/YiqLaneFormulas-inl.h"
#include "engine/base/YiqTurnLaneFormulas-inl.h"
#include "engine/stages/ColourEncodingLaneFormulas-inl.h"
#include "engine/stages/GlassGlareLaneFormulas-inl.h"
#include "engine/stages/GrainToGammaLaneFormulas-inl.h"
#include "engine/stages/LineBlendLaneFormulas-inl.h"
#include "engine/stages/RfPatternLaneFormulas-inl.h"
#include "engine/stages/ScanlineProfileLaneFormulas-inl.h"
#include "engine/stages/TubePowerLaneFormulas-inl.h"

// RotatePixelChromaBy over the lanes: to YIQ, the turn, back, each channel clamped.
HWY_INLINE void ChromaTurnClamped(GlareEncodingValue ca, GlareEncodingValue sa, GlareEncodingValue& r,
                                  GlareEncodingValue& g, GlareEncodingValue& b) {
  // The turned chroma gets its own i2 and q2, so the rotation reads i and q unchanged while it
  // writes its results.
  GlareEncodingValue y = 0.0f, i = 0.0f, q = 0.0f, i2 = 0.0f, q2 = 0.0f;
  // Calls to the formulas name HWY_NAMESPACE outright, which picks this target's copy and keeps
  // argument-dependent lookup from bringing in the one-float copy in kova.
  HWY_NAMESPACE::ToYIQOf(r, g, b, y, i, q);
  HWY_NAMESPACE::RotateChromaByOf(i, q, ca, sa, i2, q2);
  // y goes back in as it came out, so the turn itself changes chroma alone; luma can shift only
  // through the clamps that follow.
  HWY_NAMESPACE::FromYIQOf(y, i2, q2, r, g, b);
  r = TubePowerClamp01<GlareEncodingVectorLane>(r);
  g = TubePowerClamp01<GlareEncodingVectorLane>(g);
  b = TubePowerClamp01<GlareEncodingVectorLane>(b);
}

// step(at, r, g, b) on the colours (r, g, b)[0 .. n) a vector at a time (at(x)
// loads array x at the vector's pixels), the colours stored back.
template <class Step>
HWY_INLINE void OverColourVectors(float* r, float* g, float* b, size_t n, Step step) {
  const GlareEncodingTag d;
  const size_t N = hn::Lanes(d);  // a power of two up to kPixelSpanWidth: it divides the arrays' length
  // With n = 13 and 8 lanes, i takes 0 and 8, so pixels 13 to 15 are loaded, worked out and stored
  // as well. With n = 0 nothing is touched.
  for (size_t i = 0; i < n; i += N) {
    // The load is unaligned because some callers pass plain colour pointers. HWY_ATTR has to be
    // repeated on each lambda, since lambdas do not reliably inherit the target's attributes.
    const auto at = [&](const float* x) HWY_ATTR { return GlareEncodingValue(hn::LoadU(d, x + i)); };
    GlareEncodingValue vr = at(r), vg = at(g), vb = at(b);
    // The step changes the three values in place. The arrays are not written until it returns, so
    // leaving it early still stores whatever the values hold by then.
    step(at, i, vr, vg, vb);
    hn::StoreU(vr.v, d, r + i);
    hn::StoreU(vg.v, d, g + i);
    hn::StoreU(vb.v, d, b + i);
  }
}

using Lane = GlareEncodingVectorLane;
using Value = GlareEncodingValue;

void GrainToGammaVectors(const GrainToGammaSteps& steps, GrainToGammaSpan& s, size_t n) {
  // The integer tag has as many lanes as the float one, so lane k of a column, row or hash belongs
  // to the same pixel as lane k of the colour.
  const hn::RebindToSigned<GlareEncodingTag> di;
  using I = hn::Vec<decltype(di)>;
  // Serves the hashes whose last argument is one number for the whole vector, spreading it over
  // the lanes. The time slot differs by pixel, so g1 calls SeededHash directly.
  const auto hash = [&](int32_t seed, I a, I b, int32_t c) HWY_ATTR {
    return Value(hash_lanes::SeededHash(di, seed, a, b, hn::Set(di, c)));
  };
  OverColourVectors(s.r, s.g, s.b, n, [&](auto at, size_t i, Value& r, Value& g, Value& b) HWY_ATTR {
    const I x = hn::LoadU(di, s.px + i), y = hn::LoadU(di, s.py + i);
    // Hashes of a step that is off stay 0 and are still handed to GrainToGammaOf, matching
    // GrainToGammaHashesAt in the one-pixel path.
    Value g1 = 0.0f, g2 = 0.0f, h[3] = {0.0f, 0.0f, 0.0f};
    if (steps.grain) {  // FilmGrainHashes: the slot of the time, the stretched column and row
      // Truncation holds the grain still within a slot: scaled times of 7.2 and 7.9 both give slot
      // 7 and so the same g1 for a pixel.
      const I slot = Lane::Trunc(at(s.t) * kFilmGrainSlotRate + kFilmGrainSlotStart);
      g1 = Value(hash_lanes::SeededHash(di, s.grainSeed, x, y, slot));
      const I column = Lane::Trunc(Lane::ToFloat(x) * kFilmGrainColumnStretch);
      const I row = Lane::Trunc(Lane::ToFloat(y) * kFilmGrainRowStretch);
      // The fixed salt stands where g1 has its time slot, so g2 depends on position and seed but
      // not on time. Pixels whose stretched column and row truncate to the same pair share one
      // value.
      g2 = hash(s.grainSeed, column, row, kFilmGrainStaticSalt);
    }
    if (steps.camera.noise) {
      // Each colour channel shifts the position by its own offsets and also hashes its index c,
      // which keeps the three noises apart.
      for (int32_t c = 0; c < 3; ++c)
        h[c] = hash(s.cameraSeed, hn::Add(x, hn::Set(di, kCameraNoiseOffsets[c][0])),
                    hn::Add(y, hn::Set(di, kCameraNoiseOffsets[c][1])), c);
    }
    // The hashes above depend on position and time, not colour, so the roll-off changes none of
    // them. It has to precede GrainToGammaOf, and the desaturation needs all three channels
    // already compressed.
    if (s.rolloff) {
      r = HWY_NAMESPACE::CompressHighlightOf<Lane>(s.rolloffK, r);
      g = HWY_NAMESPACE::CompressHighlightOf<Lane>(s.rolloffK, g);
      b = HWY_NAMESPACE::CompressHighlightOf<Lane>(s.rolloffK, b);
      HWY_NAMESPACE::DesaturateHighlightsOf<Lane>(s.rolloffK, r, g, b);
    }
    HWY_NAMESPACE::GrainToGammaOf<Lane>(steps, g1, g2, h[0], h[1], h[2], r, g, b);
  });
}

// The encoding e (not SECAM) of the colour (r, g, b) with the inputs of s at
// the vector's pixels (at as OverColourVectors gives it).
template <class At>
HWY_INLINE void EncodeDecodeAt(const EncodeDecodeTerms& e, const EncodeDecodeSpan& s, At at, Value& r, Value& g,
                               Value& b) {
  // The odd flags become a lane mask by testing 0 < odd: 1 gives true, 0 gives false. The lambda
  // fills the place of the per-pixel hash that the SECAM flare wants, and returns 0 because SECAM
  // does not come this way.
  HWY_NAMESPACE::EncodeDecodeOf<Lane>(
      e, at(s.wave), at(s.rightY), at(s.leftY), at(s.rf), hn::Lt(hn::Zero(GlareEncodingTag()), at(s.odd).v),
      [](Value, Value) HWY_ATTR { return Value(0.0f); }, r, g, b);
}

void EncodeDecodeVectors(const EncodeDecodeTerms& e, EncodeDecodeSpan& s, size_t n) {
  OverColourVectors(s.r, s.g, s.b, n, [&](auto at, size_t, Value& r, Value& g, Value& b) HWY_ATTR {
    EncodeDecodeAt(e, s, at, r, g, b);
  });
}

void BleedTurnVectors(float gain, BleedTurnSpan& s, size_t n) {
  OverColourVectors(s.r, s.g, s.b, n, [&](auto at, size_t, Value& r, Value& g, Value& b) HWY_ATTR {
    // The head switch's turn comes before the bleed, which then mixes in the neighbouring lines.
    // Both turns clamp, so folding them into one angle would change the result. switchCa and
    // switchSa are read only when the flag is set.
    if (s.switchTurn) ChromaTurnClamped(at(s.switchCa), at(s.switchSa), r, g, b);
    HWY_NAMESPACE::VerticalBleedOf<Lane>(gain, at(s.upR), at(s.upG), at(s.upB), at(s.dnR), at(s.dnG), at(s.dnB), r,
                                         g, b);
    ChromaTurnClamped(at(s.ca), at(s.sa), r, g, b);
  });
}

void EncodingSidesVectors(const float* r, const float* g, const float* b, float* rightY, float* leftY,
                          float* grad) {
  const GlareEncodingTag d;
  constexpr size_t W = size_t(kPixelSpanWidth);
  const size_t N = hn::Lanes(d);  // a power of two up to kPixelSpanWidth: it divides the blocks' length
  for (size_t i = 0; i < W; i += N) {
    // Each channel array holds four blocks of W samples: left, right, above, below. Were W 16,
    // pixel 5's right sample would be at 16 + 5 = 21. The loads are aligned, so the array starts
    // must be; later blocks stay aligned because N divides W.
    const auto at = [&](const float* x, size_t block) HWY_ATTR { return Value(hn::Load(d, x + block * W + i)); };
    const Value lR = at(r, 0), lG = at(g, 0), lB = at(b, 0), rR = at(r, 1), rG = at(g, 1), rB = at(b, 1);
    hn::Store(HWY_NAMESPACE::L601Of(rR, rG, rB).v, d, rightY + i);
    hn::Store(HWY_NAMESPACE::L601Of(lR, lG, lB).v, d, leftY + i);
    // Each channel goes in as right, left, below, above, which is why block 3 comes before block
    // 2.
    const Value gradient = HWY_NAMESPACE::CrossGradientLaneOf<Lane>(rR, lR, at(r, 3), at(r, 2), rG, lG, at(g, 3),
                                                                    at(g, 2), rB, lB, at(b, 3), at(b, 2));
    hn::Store(gradient.v, d, grad + i);
  }
}

void HeadSwitchTurnsVectors(const HeadSwitchSpan& s, float* lineGain, float* turnCos, float* turnSin, size_t n) {
  const GlareEncodingTag d;
  const size_t N = hn::Lanes(d);
  for (size_t i = 0; i < n; i += N) {
    Value phase, exponent;
    // The formula hands back the arguments of the sine and the exponential rather than their
    // values, so that both can be taken with the vector maths below.
    HWY_NAMESPACE::HeadSwitchArgsOf<Lane>(s.hgt, s.bh, hn::LoadU(d, s.fy + i), hn::LoadU(d, s.tubeX + i),
                                          hn::LoadU(d, s.time + i), phase, exponent);
    const Value a = HWY_NAMESPACE::HeadSwitchAmountOf<Lane>(s.strength, Lane::Sin(phase), Lane::Exp(exponent));
    hn::Vec<GlareEncodingTag> sa, ca;
    // One amount a drives both the chroma turn and the gain. SinCos gives the sine first, while
    // the parameters list turnCos first.
    vmath::SinCos(d, HWY_NAMESPACE::HeadSwitchTurnOf<Lane>(a).v, sa, ca);
    hn::StoreU(sa, d, turnSin + i);
    hn::StoreU(ca, d, turnCos + i);
    // lineGain is read and rewritten in place, so a second call on the same span would apply the
    // head switch twice.
    hn::StoreU(HWY_NAMESPACE::HeadSwitchGainOf<Lane>(hn::LoadU(d, lineGain + i), a).v, d, lineGain + i);
  }
}

// Two crossing waves over the first n pixels a vector at a time: phases(at,
// first, second) gives their phases (at(x) loads array x at the vector's
// pixels), done(at, i, firstSine, secondSine) takes their sines (the vector's
// first pixel i).
template <class Phases, class Done>
HWY_INLINE void OverTwoWaveVectors(size_t n, Phases phases, Done done) {
  const GlareEncodingTag d;
  const size_t N = hn::Lanes(d);
  for (size_t i = 0; i < n; i += N) {
    // These are aligned loads, unlike those of OverColourVectors, so an array read through at must
    // start on a vector boundary. That includes the lineGain given to HumBarsVectors.
    const auto at = [&](const float* x) HWY_ATTR { return Value(hn::Load(d, x + i)); };
    Value first, second;
    phases(at, first, second);
    // Nothing is stored here; done has to write its own result, using i as the offset.
    done(at, i, Lane::Sin(first), Lane::Sin(second));
  }
}

void RfPatternAmountsVectors(const RfPatternSpan& s, float* amounts, size_t n) {
  OverTwoWaveVectors(
      n,
      [&](auto at, Value& first, Value& second) HWY_ATTR {
        HWY_NAMESPACE::RfPatternPhasesOf<Lane>(s.freq, at(s.sa), at(s.ca), at(s.nx), at(s.ny), at(s.tb), first,
                                               second);
      },
      [&](auto at, size_t i, Value firstSine, Value secondSine) HWY_ATTR {
        hn::StoreU(HWY_NAMESPACE::RfPatternAmountOf<Lane>(s.rf, at(s.c), firstSine, secondSine).v, GlareEncodingTag(),
                   amounts + i);
      });
}

void RfChromaNoisesVectors(int32_t seed, float a, const int32_t* px, const int32_t* py, const float* t, float* rf,
                           size_t n) {
  const GlareEncodingTag d;
  const hn::RebindToSigned<GlareEncodingTag> di;
  const size_t N = hn::Lanes(d);
  for (size_t i = 0; i < n; i += N) {
    // The slot is the truncated scaled time, so a pixel keeps its noise until the scaled time
    // reaches the next whole number. All the arrays here are loaded or stored aligned.
    const auto slot = Lane::Trunc(Value(hn::Load(d, t + i)) * kRfChromaNoiseSlotRate);
    const Value h(hash_lanes::SeededHash(di, seed, hn::Load(di, px + i), hn::Load(di, py + i), slot));
    hn::Store(HWY_NAMESPACE::RfChromaNoiseOf<Lane>(h, a).v, d, rf + i);
  }
}

void HumBarsVectors(const HumBarsSpan& s, float* lineGain, size_t n) {
  OverTwoWaveVectors(
      n,
      [&](auto at, Value& first, Value& second) HWY_ATTR {
        HWY_NAMESPACE::HumBarPhasesOf<Lane>(s.freq, s.speed, at(s.c), at(s.tBase), at(s.tubeY), first, second);
      },
      [&](auto at, size_t i, Value firstSine, Value secondSine) HWY_ATTR {
        // The current line gain is an input to the formula, so the bars build on what earlier
        // steps left there.
        const Value gain = HWY_NAMESPACE::HumBarsGainOf<Lane>(s.a, firstSine, secondSine, at(lineGain));
        hn::Store(gain.v, GlareEncodingTag(), lineGain + i);
      });
}

// The tube power faults at row of rows (TubePowerRowFraction over the lanes),
// with the colour's Rec. 709 luma.
HWY_INLINE void TubePowerAtRow(const TubePowerTerms& p, float rows, Value row, Value& r, Value& g, Value& b) {
  // Maps the row to 0 at the top and 1 at the bottom: with 480 rows, row 239.5 gives 239.5 / 479 =
  // 0.5, and row 600 clamps to 1. A picture of one row or less gives 0, and the max keeps the
  // divisor from falling below 1.
  const Value y = rows <= 1.0f ? Value(0.0f) : TubePowerClamp01<Lane>(row / std::max(1.0f, rows - 1.0f));
  // The luma is worked out before the call, so it stays that of the incoming colour while r, g and
  // b are being rewritten.
  HWY_NAMESPACE::TubePowerEffectsOf<Lane>(p, y, 0.2126f * r + 0.7152f * g + 0.0722f * b, r, g, b);
}

void TubePowerEffectsVectors(const TubePowerTerms& p, float rows, const float* row, float* r, float* g, float* b,
                             size_t n) {
  OverColourVectors(r, g, b, n, [&](auto at, size_t, Value& vr, Value& vg, Value& vb) HWY_ATTR {
    TubePowerAtRow(p, rows, at(row), vr, vg, vb);
  });
}

void EncodingColourStepsVectors(const EncodeDecodeTerms* encode, const TubePowerTerms& p, float rows,
                                const ScanlineProfileConsts* profile, EncodingColourSpan& s, size_t n) {
  OverColourVectors(s.enc.r, s.enc.g, s.enc.b, n, [&](auto at, size_t i, Value& r, Value& g, Value& b) HWY_ATTR {
    // A null encode skips the encoding and leaves its inputs, such as wave and rf, unread. The
    // order below matters, as each step works on the colour the one before it left.
    if (encode) EncodeDecodeAt(*encode, s.enc, at, r, g, b);
    ChromaTurnClamped(at(s.ca), at(s.sa), r, g, b);
    const Value row = at(s.row);
    TubePowerAtRow(p, rows, row, r, g, b);
    Value gain = 1.0f;
    // The profile sees the colour after the tube power faults, with a half-line of 0. Without a
    // profile the relief starts from a gain of 1.
    if (profile) gain = HWY_NAMESPACE::ScanlineProfileFactorOf<Lane>(*profile, row, r, g, b, 0.0f);
    gain = HWY_NAMESPACE::EdgeReliefOf<Lane>(gain, at(s.grad), r, g, b);
    // This overwrites lineGain without reading it, whereas the hum bars and head switch modify
    // what is there, so on a shared array they have to run afterwards.
    hn::StoreU(gain.v, GlareEncodingTag(), s.lineGain + i);
  });
}

void ScanlineProfileFactorsVectors(const ScanlineProfileConsts& k, const float* row, const float* r, const float* g,
                                   const float* b, const float* halfLine, size_t n, float* factor) {
  const GlareEncodingTag d;
  const size_t N = hn::Lanes(d);
  for (size_t i = 0; i < n; i += N) {
    // Here the half-line varies by pixel, unlike the constant 0 in EncodingColourStepsVectors.
    const Value f = HWY_NAMESPACE::ScanlineProfileFactorOf<Lane>(k, hn::LoadU(d, row + i), hn::LoadU(d, r + i),
                                                                 hn::LoadU(d, g + i), hn::LoadU(d, b + i),
                                                                 hn::LoadU(d, halfLine + i));
    hn::StoreU(f.v, d, factor + i);
  }
}

void GlassGlareVectors(const GlassGlareSpan& s, float a, bool flicker, float* r, float* g, float* b, size_t n) {
  OverColourVectors(r, g, b, n, [&](auto at, size_t, Value& vr, Value& vg, Value& vb) HWY_ATTR {
    const Value nx = at(s.nx);
    const Value base = HWY_NAMESPACE::GlassGlareHotspotBaseOf<Lane>(nx, at(s.ny));
    const Value wave = Lane::Sin(HWY_NAMESPACE::GlassGlarePhaseOf<Lane>(at(s.time), nx));
    const Value contrast = at(s.contrast);
    HWY_NAMESPACE::GlassGlareAddOf<Lane>(a, flicker, at(s.fl), wave, Lane::Pow(base, 5.0f), contrast, vr, vg, vb);
    // Returns from the lambda for this vector alone; OverColourVectors still stores the glare just
    // added.
    if (!s.twist) return;
    Value angle;
    // The twist is judged on the colour with the glare already in it. The result is a mask of the
    // lanes to turn, with their angles in angle.
    const auto twisted =
        HWY_NAMESPACE::EdgeHueTwistAngleOf<Lane>(s.twistStrength, at(s.tubeY), contrast, vr, vg, vb, angle);
    // Skips the sine, cosine and YIQ round trip when no pixel of the vector twists.
    if (!Lane::AnyTrue(twisted)) return;
    hn::Vec<GlareEncodingTag> sa, ca;
    vmath::SinCos(GlareEncodingTag(), angle.v, sa, ca);
    // The turn runs on copies because it converts and clamps every lane. If lane 2 alone twists,
    // the selects below take its turned colour and leave the other lanes exactly as they were,
    // even above 1.
    Value tr = vr, tg = vg, tb = vb;
    ChromaTurnClamped(ca, sa, tr, tg, tb);
    vr = Lane::Select(twisted, tr, vr);
    vg = Lane::Select(twisted, tg, vg);
    vb = Lane::Select(twisted, tb, vb);
  });
}

void HighlightRolloffVectors(float k, float* r, float* g, float* b, size_t n) {
  OverColourVectors(r, g, b, n, [&](auto, size_t, Value& vr, Value& vg, Value& vb) HWY_ATTR {
    // Same order as the roll-off in GrainToGammaVectors: the channels are compressed one by one,
    // then the desaturation works on the three results together.
    vr = HWY_NAMESPACE::CompressHighlightOf<Lane>(k, vr);
    vg = HWY_NAMESPACE::CompressHighlightOf<Lane>(k, vg);
    vb = HWY_NAMESPACE::CompressHighlightOf<Lane>(k, vb);
    HWY_NAMESPACE::DesaturateHighlightsOf<Lane>(k, vr, vg, vb);
  });
}

}  // namespace HWY_NAMESPACE
}  // namespace kova
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace kova {

// Each export builds a table with one function pointer per compiled target. It belongs in the
// HWY_ONCE part, which is compiled a single time, and in the namespace that encloses the
// per-target ones.
HWY_EXPORT(GrainToGammaVectors);
HWY_EXPORT(EncodeDecodeVectors);
HWY_EXPORT(EncodingSidesVectors);
HWY_EXPORT(BleedTurnVectors);
HWY_EXPORT(HumBarsVectors);
HWY_EXPORT(RfChromaNoisesVectors);
HWY_EXPORT(RfPatternAmountsVectors);
HWY_EXPORT(HeadSwitchTurnsVectors);
HWY_EXPORT(EncodingColourStepsVectors);
HWY_EXPORT(TubePowerEffectsVectors);
HWY_EXPORT(ScanlineProfileFactorsVectors);
HWY_EXPORT(GlassGlareVectors);
HWY_EXPORT(HighlightRolloffVectors);

void GrainToGammaLanes(const GrainToGammaSteps& steps, GrainToGammaSpan& span, size_t n) {
  // The dispatch calls the table's entry for the best target this CPU supports. A new step needs
  // its per-target function, an export and a wrapper like this one.
  HWY_DYNAMIC_DISPATCH(GrainToGammaVectors)(steps, span, n);
}

void EncodeDecodeLanes(const EncodeDecodeTerms& e, EncodeDecodeSpan& span, size_t n) {
  HWY_DYNAMIC_DISPATCH(EncodeDecodeVectors)(e, span, n);
}

void EncodingSidesLanes(const float* r, const float* g, const float* b, float* rightY, float* leftY, float* grad) {
  // No count is passed: this step covers the full span width whatever number of pixels is in use.
  HWY_DYNAMIC_DISPATCH(EncodingSidesVectors)(r, g, b, rightY, leftY, grad);
}

void HeadSwitchTurnsLanes(const HeadSwitchSpan& span, float* lineGain, float* turnCos, float* turnSin, size_t n) {
  HWY_DYNAMIC_DISPATCH(HeadSwitchTurnsVectors)(span, lineGain, turnCos, turnSin, n);
}

void RfPatternAmountsLanes(const RfPatternSpan& span, float* amounts, size_t n) {
  HWY_DYNAMIC_DISPATCH(RfPatternAmountsVectors)(span, amounts, n);
}

void RfChromaNoisesLanes(int32_t seed, float a, const int32_t* px, const int32_t* py, const float* t, float* rf,
                         size_t n) {
  HWY_DYNAMIC_DISPATCH(RfChromaNoisesVectors)(seed, a, px, py, t, rf, n);
}

void HumBarsLanes(const HumBarsSpan& span, float* lineGain, size_t n) {
  HWY_DYNAMIC_DISPATCH(HumBarsVectors)(span, lineGain, n);
}

void BleedTurnLanes(float gain, BleedTurnSpan& span, size_t n) { HWY_DYNAMIC_DISPATCH(BleedTurnVectors)(gain, span, n); }

void EncodingColourStepsLanes(const EncodeDecodeTerms* encode, const TubePowerTerms& p, float rows,
                              const ScanlineProfileConsts* profile, EncodingColourSpan& span, size_t n) {
  // encode and profile may be null and are passed on as they are; the per-target code tests them.
  HWY_DYNAMIC_DISPATCH(EncodingColourStepsVectors)(encode, p, rows, profile, span, n);
}

void ScanlineProfileFactorsLanes(const ScanlineProfileConsts& k, const float* row, const float* r, const float* g,
                                 const float* b, const float* halfLine, size_t n, float* factor) {
  HWY_DYNAMIC_DISPATCH(ScanlineProfileFactorsVectors)(k, row, r, g, b, halfLine, n, factor);
}

void GlassGlareLanes(const GlassGlareSpan& span, float a, bool flicker, float* r, float* g, float* b, size_t n) {
  HWY_DYNAMIC_DISPATCH(GlassGlareVectors)(span, a, flicker, r, g, b, n);
}

void TubePowerEffectsLanes(const TubePowerTerms& p, float rows, const float* row, float* r, float* g, float* b,
                           size_t n) {
  HWY_DYNAMIC_DISPATCH(TubePowerEffectsVectors)(p, rows, row, r, g, b, n);
}

void HighlightRolloffLanes(float k, float* r, float* g, float* b, size_t n) {
  HWY_DYNAMIC_DISPATCH(HighlightRolloffVectors)(k, r, g, b, n);
}

}  // namespace kova
#endif  // HWY_ONCE
