/* The render kernel's scanlines and line modulations: the pattern coordinates in
   which the scanlines and the phosphor mask are drawn, and one brightness
   multiplier, scanMul, built from the beam's line profile and from everything
   that modulates whole lines or bands (RF bar, blanking, IF beat bars, dropouts,
   sparkles, flicker with supply ripple), applied to the colour at the end. */
#ifndef KOVA_RENDER_SCANLINES_H
#define KOVA_RENDER_SCANLINES_H

/* Screen space: the host renders a reduced frame whose pattern keeps the size of
   the full-resolution output. */
KOVA_DEVICE int crt_screen_space(KOVA_BLOCK p) { return p.screenSpaceEnabled > 0.5f && p.ssRenderScale > 0.001f; }

/* The pattern position of pixel (x, y) and the screen-space scale factor, as
   (patternX, patternY, ssScale, 0). */
KOVA_DEVICE float4 crt_pattern_position(KOVA_BLOCK p, uint x, uint y) {
  if (!crt_screen_space(p)) return KovaFloat4((float)x, (float)y, 1.0f, 0.0f);
  const float ssScale = 1.0f / p.ssRenderScale;
  return KovaFloat4((float)x * ssScale + p.ssOffsetX, (float)y * ssScale + p.ssOffsetY, ssScale, 0.0f);
}

/* A channel that is not a finite number, mapped as the 0..1 clamp maps it (NaN
   and minus infinity to 0, infinity to 1); finite values unchanged. */
KOVA_DEVICE float crt_finite_or_clamped(float v) { return KovaIsFinite(v) ? v : crt_clamp01_nan(v); }
KOVA_DEVICE float4 crt_finite_or_clamped4(float4 c) {
  return KovaFloat4(crt_finite_or_clamped(c.x), crt_finite_or_clamped(c.y), crt_finite_or_clamped(c.z),
                    crt_finite_or_clamped(c.w));
}

/* The beam's line profile as a multiplier: a Gaussian across each line, wider for
   bright and saturated colour, with bloom, dynamic focus towards the edges (r the
   unwarped radius) and motion blur; y0 is the line position in pixels. */
KOVA_DEVICE float crt_scan_beam(KOVA_BLOCK p, float4 col, float y0, float r) {
  const float l = crt_luma709(col);
  const float hi = KovaMax(KovaMax(col.x, col.y), col.z);
  const float lo = KovaMin(KovaMin(col.x, col.y), col.z);
  const float s = (hi - lo) / (KovaMax(hi, 0.0f) + 0.001f);
  const float b = p.bloom * 0.01f;
  const float mix = KovaMax(l, 0.8f * s);
  const float sag = (b > 0.01f) ? 0.08f * b * (l - 0.5f) : 0.0f;
  const float pos = (y0 + sag) / KovaMax(0.5f, p.scanThickness);
  const float d = pos - KovaFloor(pos + 0.5f);
  const float sigma = (0.25f + 0.005f * p.scanThickness) * (1.0f + 0.25f * r * r * p.dynamicFocus / 100.0f) +
                      (0.15f + 0.6f * b) * crt_colour_pow(mix, 1.5f) + 0.002f * p.motionBlur;
  const float beam = KovaColourExp(-(d * d) / (2.0f * sigma * sigma));
  const float opacity = KovaMax(p.scanOpacityN, p.scanOpacity) * p.scanStrength * (1.0f - 0.7f * mix * b);
  return 1.0f - opacity * (1.0f - beam);
}

/* The RF beat bar near the bottom of the picture (fy, fx in pixels). */
KOVA_DEVICE float crt_rf_bar(KOVA_BLOCK p, float fx, float fy, float height, float tRaw) {
  const float g = (fy - 0.92f * height) / (0.08f * height);
  const float gate = KovaColourExp(-(g * g));
  const float f = 1.0f + 0.25f * (p.rfStrength / 100.0f) * gate * KovaColourSin(6.28318f * (fx / 12.0f + 0.8f * tRaw));
  return KovaMin(KovaMax(f, 0.7f), 1.3f);
}

/* Horizontal blanking: a smoothstep ramp over hBlankPercent of the width at each side. */
KOVA_DEVICE float crt_hblank(KOVA_BLOCK p, uint x, float width) {
  const float e = ((float)x + 0.5f) / width;
  const float t = KovaMin(KovaMax(KovaMin(e, 1.0f - e) / KovaMax(0.0001f, p.hBlankPercent / 100.0f), 0.0f), 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

/* Vertical blanking: a linear ramp over the first and the last vBlankLines lines. */
KOVA_DEVICE float crt_vblank(KOVA_BLOCK p, uint y, float height) {
  const float v = p.vBlankLines;
  const float yc = (float)y + 0.5f;
  float f = 1.0f;
  if (yc < v) f = yc / KovaMax(1.0f, v);
  else if (yc > height - v) f = (height - yc) / KovaMax(1.0f, v);
  return KovaMin(KovaMax(f, 0.0f), 1.0f);
}

/* IF beat bars rolling down the warped picture. */
KOVA_DEVICE float crt_if_bars(KOVA_BLOCK p, float ny, float tRaw) {
  const float f = 1.0f + 0.6f * (p.ifBarStrength / 100.0f) *
                             KovaColourSin(6.28318f * (ny * p.ifBarFreq + 0.2f * tRaw * p.ifBarSpeed));
  return KovaMin(KovaMax(f, 0.3f), 1.8f);
}

/* Line dropouts: a line struck by the hash darkens within a band that wanders
   up and down the frame. */
KOVA_DEVICE float crt_dropouts(KOVA_BLOCK p, uint y, float fy, float height, float tRaw) {
  const float rate = p.dropoutRate * 0.01f + 0.5f * p.wireDropouts * 0.01f;
  if (!(rate > 0.000001f) || !(hash31((float)y, KovaFloor(100.0f * tRaw), 17.0f) < rate)) return 1.0f;
  const float c = height * (0.5f + 0.48f * KovaColourSin(6.28318f * 0.08f * tRaw));
  const float g = (fy - c) / (0.15f * height);
  return 1.0f - p.dropoutDarken * 0.01f * KovaColourExp(-(g * g));
}

/* Sparkles: a struck line brightens or darkens by the gain, and its near
   neighbours' strikes spill half and a quarter of it (rows 2 .. height - 3). */
KOVA_DEVICE float crt_sparkles(KOVA_BLOCK p, uint y, float height, float t) {
  const float R = p.sparkleRate;
  const float G = p.sparkleGain;
  const float row = (float)y;
  if (!(hash31(row, KovaFloor(83.0f * t), 101.0f) < 0.15f * R)) return 1.0f;
  const float dir = (hash31(row, KovaFloor(41.0f * t), 7.0f) < 0.5f) ? -1.0f : 1.0f;
  float f = 1.0f + dir * G;
  if (row > 1.0f && row < height - 2.0f) {
    if (hash31(row - 1.0f, KovaFloor(39.0f * t), 13.0f) < 0.10f * R) f = f * (1.0f + 0.5f * dir * G);
    if (hash31(row + 1.0f, KovaFloor(45.0f * t), 17.0f) < 0.10f * R) f = f * (1.0f + 0.5f * dir * G);
    if (hash31(row - 2.0f, KovaFloor(31.0f * t), 19.0f) < 0.06f * R) f = f * (1.0f + 0.25f * dir * G);
    if (hash31(row + 2.0f, KovaFloor(27.0f * t), 23.0f) < 0.06f * R) f = f * (1.0f + 0.25f * dir * G);
  }
  return f;
}

/* The luminance flicker with the supply ripple and the beam-current droop, for a
   colour already clamped to 0..1. */
KOVA_DEVICE float crt_flicker(KOVA_BLOCK p, float4 col, float ny, float tBase) {
  const float l = crt_luma709(col);
  float f = 1.0f + 0.02f * KovaColourSin(6.28318f * (0.6f * tBase + 1.3f * ny)) * l;
  const float v = p.voltageRippleStrength / 100.0f;
  if (v > 0.0001f)
    f = f * (1.0f + v * KovaColourSin(6.28318f * (tBase * p.voltageRippleFreq + 0.15f * ny)) *
                        (0.3f + 0.7f * (p.voltageSagCoupling / 100.0f) * (0.5f + 0.5f * p.apl)));
  return f * (1.0f - KovaMin(0.05f, 0.02f * p.beamGain) * crt_colour_pow(l, 1.5f));
}

/* The pattern position, then scanMul from the line profile and the line
   modulations, applied to the colour. A channel that arrives not finite is taken
   as the clamp takes it, so that the multiplier stays finite. */
KOVA_DEVICE KovaRenderPixel crt_render_scanlines(KOVA_BLOCK p, KovaRenderPixel px, uint x, uint y, uint inWidth,
                                                 uint inHeight) {
  const float width = (float)inWidth;
  const float height = (float)inHeight;
  const float4 pattern = crt_pattern_position(p, x, y);
  px.patternX = pattern.x;
  px.patternY = pattern.y;
  px.ssScale = pattern.z;
  px.col = crt_finite_or_clamped4(px.col);
  float scanMul = 1.0f;
  if (p.scanOpacityN > 0.0f) {
    const float y0 = crt_screen_space(p) ? px.patternY : px.fyScan;
    const float r = KovaColourSqrt(px.origNX * px.origNX + px.origNY * px.origNY);
    scanMul = crt_scan_beam(p, px.col, y0, r);
  }
  if (p.rfEnabled > 0.5f && p.rfStrength > 0.0001f) scanMul = scanMul * crt_rf_bar(p, px.fx, px.fy, height, px.tRaw);
  if (p.hBlankPercent > 0.0001f) scanMul = scanMul * crt_hblank(p, x, width);
  if (p.vBlankLines > 0.5f) scanMul = scanMul * crt_vblank(p, y, height);
  if (p.ifBarStrength > 0.0001f) scanMul = scanMul * crt_if_bars(p, px.ny, px.tRaw);
  scanMul = scanMul * crt_dropouts(p, y, px.fy, height, px.tRaw);
  if (p.sparkleEnabled > 0.5f && p.sparkleRate > 0.0001f && p.sparkleGain > 0.0001f)
    scanMul = scanMul * crt_sparkles(p, y, height, px.tRaw);
  px.col = crt_clamp01_nan3(px.col);
  scanMul = scanMul * crt_flicker(p, px.col, px.ny, px.tBase);
  if (scanMul != 1.0f) {
    px.col.x = px.col.x * scanMul;
    px.col.y = px.col.y * scanMul;
    px.col.z = px.col.z * scanMul;
  }
  return px;
}

#endif /* KOVA_RENDER_SCANLINES_H */
