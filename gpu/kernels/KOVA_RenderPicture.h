/* The render kernel's picture stages: signal noise with the hum and RF offsets,
   chromatic aberration and fringe, the filming camera's shutter, the aperture
   grille's tie wires, edge brightness, the colour controls, automatic gain with
   beam-current limiting, the vignette and tube outline, and the corner blur. */
#ifndef KOVA_RENDER_PICTURE_H
#define KOVA_RENDER_PICTURE_H

/* The colour channels of c times k; alpha kept. */
KOVA_DEVICE float4 crt_scale_rgb(float4 c, float k) { return KovaFloat4(c.x * k, c.y * k, c.z * k, c.w); }

/* Signal noise in YIQ, heavier in the dark and with the gain, plus the hum and RF
   offsets, clamped. Without noise the offsets alone are added, unclamped. */
KOVA_DEVICE float4 crt_signal_noise(KOVA_BLOCK p, KovaRenderPixel px, uint x, uint y) {
  const float offset = px.humN + px.nRF;
  if (!(p.noise > 0.0001f)) {
    if (offset != 0.0f) px.col = KovaFloat4(px.col.x + offset, px.col.y + offset, px.col.z + offset, px.col.w);
    return px.col;
  }
  const float n = p.noise * 0.01f * KovaMin(KovaMax(p.gainMul, 1.0f), 3.0f);
  const float w = 0.4f + 0.6f * (1.0f - crt_luma709(px.col));
  const float fx = (float)x;
  const float fy = (float)y;
  const float Y = 2.0f * (hash31(fx, fy, px.tRaw) - 0.5f) * 0.12f * n * w;
  const float I = 2.0f * (hash31(fx + 17.0f, fy - 11.0f, px.tRaw) - 0.5f) * 0.06f * n;
  const float Q = 2.0f * (hash31(fx - 12.0f, fy + 9.0f, px.tRaw) - 0.5f) * 0.05f * n;
  const float4 grain = crt_yiq_to_rgb(KovaFloat4(Y, I, Q, 0.0f));
  return crt_clamp01_nan3(
      KovaFloat4(px.col.x + grain.x + offset, px.col.y + grain.y + offset, px.col.z + grain.z + offset, px.col.w));
}

/* Red and blue from fresh source reads shifted apart, more toward the edges and
   on a curved tube. */
KOVA_DEVICE float4 crt_chromatic_aberration(KOVA_BLOCK p, KovaRenderPixel px, KOVA_FRAME_IN f, int pitch, uint w,
                                            uint h) {
  const float r2 = px.nx * px.nx + px.ny * px.ny;
  const float g = (0.5f + 0.5f * r2) * (1.0f + 1.5f * 0.0015f * KovaAbs(p.curvature));
  const float ox = p.chromAberr * g;
  const float oy = p.chromAberr * p.verticalCA * g * KovaAbs(px.ny);
  float4 col = px.col;
  col.x = crt_signal_internal(px, f, pitch, w, h, px.fx + ox, px.fy + oy, px.scaleI, p.edgeMode).x;
  col.z = crt_signal_internal(px, f, pitch, w, h, px.fx - ox, px.fy - oy, px.scaleI, p.edgeMode).z;
  return col;
}

/* Colour fringes on horizontal steps: red pushed by the red step, blue pulled by
   the blue one. */
KOVA_DEVICE float4 crt_fringe(KOVA_BLOCK p, KovaRenderPixel px, KOVA_FRAME_IN f, int pitch, uint w, uint h) {
  const float k = 2.0f * p.fringeStrength * 0.01f;
  const float4 left = crt_signal_internal(px, f, pitch, w, h, px.fx - 1.0f, px.fy, px.scaleI, p.edgeMode);
  const float4 right = crt_signal_internal(px, f, pitch, w, h, px.fx + 1.0f, px.fy, px.scaleI, p.edgeMode);
  float4 col = px.col;
  col.x = col.x + k * (right.x - left.x);
  col.z = col.z - k * (right.z - left.z);
  return col;
}

/* The light a filming camera catches from each phosphor at this line. */
KOVA_DEVICE float4 crt_camera_shutter(KOVA_BLOCK p, float4 col, float tRaw, float yFrac) {
  const int own = p.phosphorEnable > 0.5f;
  col.x = col.x * crt_shutter_curve(p, tRaw, yFrac, own ? p.phosphorDecayR : 0.5f);
  col.y = col.y * crt_shutter_curve(p, tRaw, yFrac, own ? p.phosphorDecayG : 0.5f);
  col.z = col.z * crt_shutter_curve(p, tRaw, yFrac, own ? p.phosphorDecayB : 0.5f);
  return col;
}

/* How much of a tie wire covers the line at sv: wires at the middle (count 1 and
   more), at +-1/6 (2 and more) and at +-1/4 (3), each 6 lines wide. */
KOVA_DEVICE float crt_tie_wire_cover(float sv, int count, uint inHeight) {
  const float d = sv - 0.5f;
  const float h = 6.0f / (float)inHeight;
  float a = 0.0f;
  if (count >= 1) a = KovaMax(a, 1.0f - KovaAbs(d) / h);
  if (count >= 2) a = KovaMax(a, KovaMax(1.0f - KovaAbs(d - 0.1666667f) / h, 1.0f - KovaAbs(d + 0.1666667f) / h));
  if (count >= 3) a = KovaMax(a, KovaMax(1.0f - KovaAbs(d - 0.25f) / h, 1.0f - KovaAbs(d + 0.25f) / h));
  return a;
}

/* The picture brightened where it rises from the left and dimmed before a rise. */
KOVA_DEVICE float4 crt_edge_brightness(KOVA_BLOCK p, KovaRenderPixel px, KOVA_FRAME_IN f, int pitch, uint w, uint h) {
  const float e = p.edgeBrightness * 0.01f;
  const float Lc = crt_luma709(crt_signal_internal(px, f, pitch, w, h, px.fx, px.fy, px.scaleI, p.edgeMode));
  const float Ll = crt_luma709(crt_signal_internal(px, f, pitch, w, h, px.fx - 1.5f, px.fy, px.scaleI, p.edgeMode));
  const float Lr = crt_luma709(crt_signal_internal(px, f, pitch, w, h, px.fx + 2.0f, px.fy, px.scaleI, p.edgeMode));
  return crt_add_clamped(px.col, 5.0f * e * (Lc - Ll) - 1.5f * e * (Lr - Lc));
}

/* Automatic gain toward a mid picture level, and the beam-current limiter that
   compresses bright pixels of a bright picture; then the gain, clamped. */
KOVA_DEVICE float4 crt_gain_control(KOVA_BLOCK p, float4 col) {
  const float L = crt_luma709(col);
  const float a = KovaMin(KovaMax(p.apl, 0.0f), 1.0f);
  const float b = p.signalLoss * 0.01f;
  const float err = 0.48f - (0.9f * a + 0.1f * L);
  float agc = KovaMin(KovaMax(1.0f + KovaMin(0.35f, 0.08f + 0.32f * b) * err, 0.88f - 0.22f * b), 1.12f + 0.35f * b);
  if (p.beamCurrentLimit > 0.0001f) {
    const float k = p.beamCurrentLimit * 0.01f;
    const float knee = 0.7f - 0.2f * k;
    if (L > knee) {
      const float e = (L - knee) / (1.0f - knee);
      col = crt_scale_rgb(col, (knee + (1.0f - knee) * e / (1.0f + 2.0f * e * k)) / KovaMax(0.001f, L));
      agc = agc * KovaMax(0.05f, 1.0f - 0.6f * a * k);
    }
  }
  return crt_clamp01_nan3(crt_scale_rgb(col, p.gainMul * agc));
}

/* (inside, fall): inside is 1 within the tube's outline and 0 outside (a
   cylinder's outline is narrower across its curved axis); fall is the vignette's
   fall-off inside, 1 elsewhere. */
KOVA_DEVICE float2 crt_tube_outline(KOVA_BLOCK p, float origNX, float origNY) {
  const float2 a = crt_tube_outline_axes(p, origNX, origNY);
  const float vx = a.x;
  const float vy = a.y;
  const float inside = (vx <= 1.0f && vy <= 1.0f) ? 1.0f : 0.0f;
  const float v = p.vignette * 0.01f;
  const float fall = (v > 0.0001f && inside > 0.0f) ? KovaMax(0.0f, 1.0f - 0.35f * v * (vx * vx + vy * vy)) : 1.0f;
  return KovaFloat2(inside, fall);
}

/* Toward the corners the picture softens: the mean of the pixel and four reads r
   away is blended in. */
KOVA_DEVICE float4 crt_corner_blur(KOVA_BLOCK p, KovaRenderPixel px, KOVA_FRAME_IN f, int pitch, uint w, uint h) {
  const float m = crt_smoothstep(0.4f, 1.0f, KovaMax(KovaAbs(px.origNX), KovaAbs(px.origNY))) * p.cornerBlur * 0.01f;
  if (!(m > 0.001f)) return px.col;
  const float r = 3.0f * m * (float)px.scaleI;
  const float4 sum = px.col + crt_signal_internal(px, f, pitch, w, h, px.fx - r, px.fy, px.scaleI, p.edgeMode) +
                     crt_signal_internal(px, f, pitch, w, h, px.fx + r, px.fy, px.scaleI, p.edgeMode) +
                     crt_signal_internal(px, f, pitch, w, h, px.fx, px.fy - r, px.scaleI, p.edgeMode) +
                     crt_signal_internal(px, f, pitch, w, h, px.fx, px.fy + r, px.scaleI, p.edgeMode);
  const float4 mean = sum * 0.2f;
  return KovaFloat4(px.col.x + (mean.x - px.col.x) * m, px.col.y + (mean.y - px.col.y) * m,
                    px.col.z + (mean.z - px.col.z) * m, px.col.w);
}

/* Noise, aberration, the camera, tie wires, edge brightness, the colour controls,
   gain, the tube outline and the corner blur. */
KOVA_DEVICE KovaRenderPixel crt_render_noise_camera_picture(KOVA_BLOCK p, KovaRenderPixel px, KOVA_FRAME_IN inSrc,
                                                            int inSrcPitch, uint x, uint y, uint inWidth,
                                                            uint inHeight) {
  px.col = crt_signal_noise(p, px, x, y);
  if (p.chromAberr > 0.0001f) px.col = crt_chromatic_aberration(p, px, inSrc, inSrcPitch, inWidth, inHeight);
  if (p.fringeStrength > 0.0001f) px.col = crt_fringe(p, px, inSrc, inSrcPitch, inWidth, inHeight);
  if (p.shutterEnabled > 0.5f) px.col = crt_camera_shutter(p, px.col, px.tRaw, px.fy / (float)inHeight);
  if (p.maskType > 1.5f && p.tieWireCount > 0.5f && p.tieWireDark > 0.0001f) {
    const float a = crt_tie_wire_cover(px.sv, crt_round_mode(p.tieWireCount), inHeight);
    if (a > 0.0f)
      px.col =
          crt_scale_rgb(px.col, KovaMax(0.0f, 1.0f - p.tieWireDark / 100.0f * 3.0f * (0.8f + 0.2f * p.beamGain) * a));
  }
  if (p.edgeBrightness > 0.0001f) px.col = crt_edge_brightness(p, px, inSrc, inSrcPitch, inWidth, inHeight);
  px.col.x = px.col.x * p.ctR * p.red * p.tintR;
  px.col.y = px.col.y * p.ctG * p.green * p.tintG;
  px.col.z = px.col.z * p.ctB * p.blue * p.tintB;
  if (KovaAbs(p.sat - 1.0f) > 0.001f) {
    const float l = crt_luma601(px.col);
    px.col = KovaFloat4(l + (px.col.x - l) * p.sat, l + (px.col.y - l) * p.sat, l + (px.col.z - l) * p.sat, px.col.w);
  }
  px.col = crt_gain_control(p, px.col);
  const float2 outline = crt_tube_outline(p, px.origNX, px.origNY);
  px.hardTubeMask = outline.x;
  px.col = crt_scale_rgb(px.col, outline.x * outline.y);
  if (p.cornerBlur > 0.001f) px.col = crt_corner_blur(p, px, inSrc, inSrcPitch, inWidth, inHeight);
  return px;
}

#endif /* KOVA_RENDER_PICTURE_H */
