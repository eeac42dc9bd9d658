/* The render kernel's source sampling and signal decoding: the warped position
   becomes a sampling position, the source is read through a composite encoder
   and decoder or directly, and the faults of the decoded signal act on it (blue
   screen on signal loss, dot crawl, phase error). */
#ifndef KOVA_RENDER_DECODE_H
#define KOVA_RENDER_DECODE_H

/* The source at (fx, fy) encoded onto a composite line and demodulated again, as
   (Y, I, Q, 0): 3, 5 or 7 taps (quality 1, 2, 3) a quarter subcarrier period
   apart, Gaussian-weighted product detection of I and Q, the centre tap's
   composite value as Y. The subcarrier turns 60 times a second and flips by half
   a turn from line to line. */
KOVA_DEVICE float4 crt_composite_decode(KOVA_FRAME_IN f, int pitch, uint w, uint h, float fx, float fy, float tRaw,
                                        int isPal, int quality, int scaleI, float edgeMode) {
  const float cycles = isPal ? 283.75f : 227.5f;
  const float omega = 6.28318f * cycles / (float)w;
  const float period = (float)w / cycles;
  const float step = period / 4.0f;
  /* The line is the nearest one: sample points sit on whole rows, where a floor
     would flip the phase on the last bit of the position's rounding. */
  const float base = 6.28318f * 60.0f * tRaw + KovaFloor(fy + 0.5f) * 3.14159f;
  const int reach = (quality >= 3) ? 3 : ((quality == 2) ? 2 : 1);
  float accI = 0.0f;
  float accQ = 0.0f;
  float weights = 0.0f;
  float Y = 0.0f;
  for (int i = -reach; i <= reach; ++i) {
    const float offset = (float)i * step;
    const float4 s = crt_rgb_to_yiq(sample_internal(f, pitch, w, h, fx + offset, fy, scaleI, edgeMode));
    const float phase = omega * (fx + offset) + base;
    const float cp = KovaColourCos(phase);
    const float sp = KovaColourSin(phase);
    const float composite = s.x + s.y * cp + s.z * sp;
    const float wt = KovaColourExp(-2.0f * offset * offset / (period * period));
    accI = accI + 2.0f * composite * cp * wt;
    accQ = accQ + 2.0f * composite * sp * wt;
    weights = weights + wt;
    if (i == 0) Y = composite;
  }
  const float I = (weights > 0.0001f) ? accI / weights : 0.0f;
  const float Q = (weights > 0.0001f) ? accQ / weights : 0.0f;
  return KovaFloat4(Y, I, Q, 0.0f);
}

/* The blue screen of a lost signal, with snow, at tBase, as (R, G, B, weight):
   weight 1 where the screen is blue, 0 (and no colour) where the signal holds. */
KOVA_DEVICE float4 crt_blue_screen_field(KOVA_BLOCK p, uint x, uint y, float ny, float t, float badWire) {
  float wD = p.wireDropouts * 0.01f;
  float wN = p.wireNoise * 0.01f;
  const float wS = p.wireSpeed / 50.0f;
  const float wE = p.wireSeed / 1000.0f;
  /* An event of the wire. */
  const float E = KovaFloor(t * (0.8f + 2.2f * wS + 4.0f * wD));
  const float e = hash31(E, 21.0f, 100000.0f * wE);
  const int on = e < KovaMin(0.95f, 0.03f + 0.28f * wD + 0.18f * badWire);
  /* The wire's state; glitch mode 4 worsens it, 5 raises dropouts and noise. */
  float b = KovaMin(1.0f, badWire + (on ? 0.20f + 0.70f * e : 0.0f));
  const int mode = crt_round_mode(p.glitchMode);
  if (mode == 4) b = KovaMin(1.0f, b + 0.25f + 0.35f * hash31(KovaFloor(60.0f * t), 4.0f, 111.0f));
  if (mode == 5) {
    wD = KovaMin(1.0f, wD + 0.25f);
    wN = KovaMin(1.0f, wN + 0.20f);
  }
  /* Health against its threshold, and the hold that keeps the screen blue. */
  const float health = 1.0f - b + 0.08f * KovaSin(2.0f * t) + 0.12f * (hash31(E, 0.0f, 0.0f) - 0.5f);
  const float T = 0.06f + 0.05f * wD + (on ? 0.06f : 0.0f);
  const float k = KovaFloor(t * (0.25f + 0.45f * wS));
  const float holdChance = KovaMin(KovaMax((T + 0.10f - health) * (2.4f + 2.0f * wD), 0.0f), 0.90f);
  const int holding = hash31(k, 55.0f, 100000.0f * wE) < holdChance;
  if (!(health < T || (holding && health < T + 0.10f))) return KovaFloat4(0.0f, 0.0f, 0.0f, 0.0f);
  const float flicker = 0.75f + 0.20f * KovaColourSin(6.28318f * (0.9f * t + 0.05f * ny));
  const float fx = (float)x;
  const float fy = (float)y;
  if (hash31(fx, fy, 41.0f * E) > 0.82f - 0.30f * wN) {
    const float snow = hash31(fx, fy, 43.0f * E);
    return KovaFloat4(snow, snow, snow, 1.0f);
  }
  return KovaFloat4(0.02f * flicker, 0.05f * flicker, 0.78f * flicker, 1.0f);
}

/* The blue screen field (R, G, B, weight) covers the pixel: it replaces the
   signal, so the colour and the neighbours already read become the field blended
   in by the weight, and every later read goes through crt_signal_*. */
KOVA_DEVICE KovaRenderPixel crt_cover_with_blue_screen(KovaRenderPixel px, float4 field) {
  if (!(field.w > 0.0f)) return px;
  px.blueField = KovaFloat4(field.x, field.y, field.z, 1.0f);
  px.blueWeight = field.w;
  px.col = crt_under_blue_screen(px, px.col);
  px.nL = crt_under_blue_screen(px, px.nL);
  px.nR = crt_under_blue_screen(px, px.nR);
  px.nU = crt_under_blue_screen(px, px.nU);
  px.nD = crt_under_blue_screen(px, px.nD);
  px.lumNL = crt_luma709(px.nL);
  px.lumNR = crt_luma709(px.nR);
  px.lumNU = crt_luma709(px.nU);
  px.lumND = crt_luma709(px.nD);
  return px;
}

/* The chroma crawl along colour edges of a composite signal. */
KOVA_DEVICE float4 crt_dot_crawl(KOVA_BLOCK p, KovaRenderPixel px, uint inWidth) {
  float d = p.dotCrawlStrength / 100.0f;
  if (p.connType < 1.5f) d = KovaMax(d, 0.25f);
  const float edge =
      KovaMin(1.0f, KovaAbs(px.nR.x - px.nL.x) + KovaAbs(px.nR.y - px.nL.y) + KovaAbs(px.nR.z - px.nL.z));
  const float c = crt_subcarrier_cycles_per_line(px.isPal);
  const float phase = 6.28318f * ((px.fx / (float)inWidth) * c + px.tRaw * p.dotCrawlSpeed * 0.25f);
  const float k = KovaColourSin(phase) * d * edge;
  float4 yiq = crt_rgb_to_yiq(px.col);
  yiq.y = yiq.y + 0.20f * k;
  yiq.z = yiq.z - 0.16f * k;
  const float f = KovaMax(0.1f, p.dotCrawlFreq);
  const float dd = d * (0.2f + 0.8f * KovaMin(1.0f, 4.0f * edge));
  const float kk = KovaColourSin(3.14159f * (0.5f * f * (px.fx + px.fy) + 6.0f * px.tRaw * p.dotCrawlSpeed));
  yiq.y = yiq.y + 0.15f * kk * dd;
  yiq.z = yiq.z - 0.15f * kk * dd;
  yiq.x = yiq.x + 0.08f * kk * dd;
  return crt_clamp01_nan3(crt_yiq_to_rgb(yiq));
}

/* The chroma turned by the block's phase error in degrees. */
KOVA_DEVICE float4 crt_phase_error(KOVA_BLOCK p, float4 col) {
  const float a = p.phaseError * 3.14159f / 180.0f;
  return crt_clamp01_nan3(crt_yiq_to_rgb(crt_rotate_chroma(crt_rgb_to_yiq(col), a)));
}

/* Sampling and decoding: from the warped position to the working colour and the
   values the later stages read. */
KOVA_DEVICE KovaRenderPixel crt_render_sample(KOVA_BLOCK p, KovaRenderPixel px, KOVA_FRAME_IN inSrc, int inSrcPitch,
                                              uint x, uint y, uint inWidth, uint inHeight) {
  const float width = (float)inWidth;
  const float height = (float)inHeight;
  px.scale = crt_internal_scale(p);
  px.scaleI = crt_internal_scale_i(p);
  px.quality = crt_quality_level(p);
  px.su = 0.5f * px.nx + 0.5f;
  px.sv = 0.5f * px.ny + 0.5f;
  if (KovaAbs(p.rollSpeed) > 0.0001f) px.sv = px.sv - KovaFloor(px.sv);
  if (p.jitter > 0.0f) {
    const float r = 2.0f * crt_rand(KovaFloat2(KovaHold(13.0f * px.tRaw), KovaHold(0.1f * px.sv))) - 1.0f;
    const float w = (p.jitterFreq > 0.0f) ? KovaSin(10.0f * px.sv * p.jitterFreq + 15.0f * px.tRaw) : 0.0f;
    px.su = px.su + (0.3f * r + 0.7f * w) * p.jitter * 0.001f;
  }
  px.fyScan = px.sv * height;
  px.su = KovaMin(KovaMax(px.su, 0.0f), 1.0f);
  px.sv = KovaMin(KovaMax(px.sv, 0.0f), 1.0f);
  px.fx = crt_at_most_last_centre(px.su * width, inWidth);
  px.fy = crt_at_most_last_centre(px.sv * height, inHeight);
  /* Scan-velocity modulation: the beam slows on rising luma, by connection. */
  if (p.svmStrength > 0.0001f) {
    const float factor =
        (p.connType < 1.5f) ? 2.5f : ((p.connType < 2.5f) ? 1.5f : ((p.connType < 3.5f) ? 0.5f : 0.0f));
    const float s = KovaMin(KovaMax(p.svmStrength / 100.0f * factor, 0.0f), 1.0f);
    if (s > 0.0001f) {
      const float right =
          crt_luma601(sample_internal(inSrc, inSrcPitch, inWidth, inHeight, px.fx + 1.0f, px.fy, px.scaleI, p.edgeMode));
      const float left =
          crt_luma601(sample_internal(inSrc, inSrcPitch, inWidth, inHeight, px.fx - 1.0f, px.fy, px.scaleI, p.edgeMode));
      float d = 2.0f * s * (right - left);
      if (KovaIsNaN(d)) d = 0.0f;
      px.fx = px.fx - KovaMin(KovaMax(d, -8.0f), 8.0f);
    }
  }
  px.nL = sample_internal(inSrc, inSrcPitch, inWidth, inHeight, px.fx - 1.0f, px.fy, px.scaleI, p.edgeMode);
  px.nR = sample_internal(inSrc, inSrcPitch, inWidth, inHeight, px.fx + 1.0f, px.fy, px.scaleI, p.edgeMode);
  px.nU = sample_internal(inSrc, inSrcPitch, inWidth, inHeight, px.fx, px.fy - 1.0f, px.scaleI, p.edgeMode);
  px.nD = sample_internal(inSrc, inSrcPitch, inWidth, inHeight, px.fx, px.fy + 1.0f, px.scaleI, p.edgeMode);
  px.lumNL = crt_luma709(px.nL);
  px.lumNR = crt_luma709(px.nR);
  px.lumNU = crt_luma709(px.nU);
  px.lumND = crt_luma709(px.nD);
  int signalType = crt_round_mode(p.signalType);
  signalType = (signalType < 1) ? 1 : ((signalType > 4) ? 4 : signalType);
  px.isPal = signalType == 2 || signalType == 3;
  px.useNTSC = p.connType <= 2.0f && signalType != 4;
  if (px.useNTSC) {
    const float4 yiq = crt_composite_decode(inSrc, inSrcPitch, inWidth, inHeight, px.fx, px.fy, px.tRaw, px.isPal,
                                            px.quality, px.scaleI, p.edgeMode);
    px.col = crt_clamp01_nan3(crt_yiq_to_rgb(KovaFloat4(yiq.x, yiq.y, yiq.z, 1.0f)));
  } else {
    px.col = sample_bilinear(inSrc, inSrcPitch, inWidth, inHeight, px.fx, px.fy, p.edgeMode);
    if (p.sharpness > 0.0001f) {
      const float g = p.sharpness * 0.01f;
      px.col.x = crt_clamp01_nan(px.col.x + (2.0f * px.col.x - px.nL.x - px.nR.x) * g);
      px.col.y = crt_clamp01_nan(px.col.y + (2.0f * px.col.y - px.nL.y - px.nR.y) * g);
      px.col.z = crt_clamp01_nan(px.col.z + (2.0f * px.col.z - px.nL.z - px.nR.z) * g);
    }
  }
  if (p.blueScreenEnable > 0.5f)
    px = crt_cover_with_blue_screen(px, crt_blue_screen_field(p, x, y, px.ny, px.tBase, px.badWire));
  if (px.useNTSC && p.dotCrawlStrength > 0.0001f) px.col = crt_dot_crawl(p, px, inWidth);
  if (KovaAbs(p.phaseError) > 0.0001f) px.col = crt_phase_error(p, px.col);
  px.hardTubeMask = 1.0f;
  return px;
}

#endif /* KOVA_RENDER_DECODE_H */
