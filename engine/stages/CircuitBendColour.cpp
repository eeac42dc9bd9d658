/*
 * Changes a pixel's colour in place, each step reading what the one before left in s.R, s.G and
 * s.B: the trail feedback, the offset and texture, then one of two colour-mode tables. Both tables
 * try the shared Invert and Solarize first and switch on the mode only when those decline. Results
 * may leave 0..1 here, because ApplyBendScrambleAndClamp clamps them at the end.
 */
#include "engine/stages/CircuitBendColour.h"

#include <cmath>

#include "engine/base/FloatToInt.h"
#include "engine/base/TrailSampler.h"

namespace kova {

BendAmounts BendAmountsOf(const KOVARenderContext& ctx) {
  return BendAmounts{float(ctx.bendAmount) / 100.0f, float(ctx.bendDCOffset) / 100.0f,
                     float(ctx.bendTexture) / 100.0f, float(ctx.bendScramble) / 100.0f};
}

void ApplyBendFeedback(const KOVARenderContext& ctx, PixelState& s, const BendAmounts& b) {
  if (ctx.bendMode != kBendFeedback || !ctx.trailValid) return;
  const float hw = float(ctx.width) / 2.0f, hh = float(ctx.height) / 2.0f;
  const float a = b.scr * 0.1f;
  const float m0 = 1.0f - b.amount * 0.1f;
  const float dx = s.fx - hw, dy = s.fy - hh;
  const float ca = std::cos(a), sa = std::sin(a);
  float fr = 0.0f, fg = 0.0f, fb = 0.0f;
  // The offset from the centre is turned and shrunk before sampling, so the trail appears
  // enlarged: at amount 1 and scr 0, a pixel 100 right of centre reads the trail 90 right of it.
  SampleLayer(&ctx, (dx * ca - dy * sa) * m0 + hw, (dy * ca + dx * sa) * m0 + hh, &fr, &fg, &fb);
  const float k = float(ctx.bendDecay) / 100.0f;
  s.R = fr * k + s.R * (1.0f - k);
  s.G = fg * k + s.G * (1.0f - k);
  s.B = fb * k + s.B * (1.0f - k);
  if (b.amount > 0.5f) {
    const float r = s.R;
    s.R = s.G;
    s.G = s.B;
    s.B = r;
  }
}

void ApplyBendOffsetAndTexture(PixelState& s, const BendAmounts& b) {
  BendOffsetAndTextureOf<ScalarLane>(b.dc, b.tex, s.fx, s.fy, s.R, s.G, s.B);
}

namespace {

// Chroma Warp: the chroma (V, U) turned by Y × amount × amountK + scr × scrK.
void WarpBendChroma(PixelState& s, const BendAmounts& b, float amountK, float scrK) {
  // A grey has V = U = 0 and keeps its colour at any angle. Brighter pixels turn further: Y 0.5 at
  // amount 0.2, scr 0 and amountK 10 turns by 1 radian.
  const float Y = 0.299f * s.R + 0.587f * s.G + 0.114f * s.B;
  const float V = (s.R - Y) * 0.877f, U = (s.B - Y) * 0.492f;
  const float a = Y * b.amount * amountK + b.scr * scrK;
  const float ca = std::cos(a), sa = std::sin(a);
  const float V2 = V * ca + U * sa, U2 = U * ca - V * sa;
  s.R = Y + 1.14f * V2;
  s.G = Y - 0.395f * U2 - 0.581f * V2;
  s.B = Y + 2.032f * U2;
}

// Invert, and Solarize above 0.5 − dc × 0.2, mixed in by amount (both tables).
// False, leaving the colour, for every other mode.
bool InvertOrSolarize(PixelState& s, int32_t mode, const BendAmounts& b) {
  if (mode != kBendInvert && mode != kBendSolarize) return false;
  const float amount = b.amount, o = 1.0f - amount;
  const bool invert = mode == kBendInvert;
  const float th = 0.5f - b.dc * 0.2f;
  for (float* c : {&s.R, &s.G, &s.B}) *c = (invert || *c > th ? 1.0f - *c : *c) * amount + o * *c;
  return true;
}

}  // namespace

void ApplyBendColourMode8(const KOVARenderContext& ctx, PixelState& s, int32_t mode, const BendAmounts& b) {
  const float amount = b.amount, e = amount * 5.0f + 1.0f;
  float* const ch[3] = {&s.R, &s.G, &s.B};
  if (InvertOrSolarize(s, mode, b)) return;
  switch (mode) {
    case kBendSyncMash: {
      const float m = ((s.R + s.G + s.B) / 3.0f - 0.5f) * amount;
      s.R = std::fabs(s.R + m);
      s.G = std::fabs(s.G - m);
      s.B = std::fabs(s.B + 2.0f * m);
      break;
    }
    case kBendLumaFold:
      for (float* c : ch) {
        // Values past 1 fold back: at amount 0.5, e is 3.5, so 0.4 goes to 1.4 and then 0.6.
        float f = e * *c;
        if (f > 1.0f) f = 2.0f - f;
        *c = std::fabs(f);
      }
      break;
    case kBendChromaWarp:
      WarpBendChroma(s, b, 10.0f, 20.0f);
      break;
    case kBendDigitalTrash:
      // The time picks which pixels are replaced; their noise colours use the fixed slots 1, 2 and
      // 3 instead.
      if (amount > Kernel8::H(ctx, s.px, s.py, ctx.timeValue)) {
        s.R = Kernel8::H(ctx, s.px, s.py, 1);
        s.G = Kernel8::H(ctx, s.px, s.py, 2);
        s.B = Kernel8::H(ctx, s.px, s.py, 3);
      }
      break;
    case kBendAnalogShred: {
      const float m = b.dc * 0.5f + 0.5f;
      for (float* c : ch) *c = std::fabs((*c - m) * e);
      break;
    }
    default:
      break;
  }
}

void ApplyBendColourMode16(PixelState& s, int32_t mode, const BendAmounts& b) {
  const float amount = b.amount, k = amount * 10.0f + 1.0f;
  float* const ch[3] = {&s.R, &s.G, &s.B};
  if (InvertOrSolarize(s, mode, b)) return;
  switch (mode) {
    case kBendSyncMash: {
      const float m = std::sin(s.R * 10.0f + b.scr * 20.0f) * amount;
      for (float* c : ch) *c += m;
      break;
    }
    case kBendFeedback: {
      // Taken before the loop, which overwrites the channels it reads. A grey of 0.8 at amount 0.5
      // gives n = 0.8, and 1.6 wraps to 0.6.
      const float n = (0.3f * s.R + 0.6f * s.G + 0.1f * s.B) * amount * 2.0f;
      for (float* c : ch) *c = std::fmod(n + *c, 1.0f);
      break;
    }
    case kBendLumaFold:
      for (float* c : ch) *c = std::fabs(std::sin(*c * 3.14159f * k));
      break;
    case kBendChromaWarp:
      WarpBendChroma(s, b, 6.283f, 10.0f);
      break;
    case kBendDigitalTrash: {
      auto bits = [](float v) { return TruncToInt32(Clamp01(v) * 65535.0f); };
      // The clamp keeps each value within 16 bits, as the offset step can push channels outside
      // 0..1. At amount 1, a16 is 65535 and blue comes out inverted; at amount 0 blue keeps its
      // bits.
      const int32_t r16 = bits(s.R), g16 = bits(s.G), b16 = bits(s.B), a16 = bits(amount);
      s.R = float((r16 & 0xff00) | ((r16 << 4) & a16)) / 65535.0f;
      s.G = float((g16 & 0xff00) | (a16 ^ (g16 >> 4))) / 65535.0f;
      s.B = float(a16 ^ b16) / 65535.0f;
      break;
    }
    case kBendAnalogShred:
      // Wraps where the 8-bit form mirrors: at amount 0.1, k is 2, so 0.9 goes to 1.3 and then
      // 0.3.
      for (float* c : ch) *c = std::fmod(std::fabs((*c - 0.5f) * k + 0.5f), 1.0f);
      break;
    default:
      break;
  }
}

}  // namespace kova
