/* The render kernel's reflections: the ghost image of a signal reflected along
   the cable, and the ringing around edges; with the circuit bending before them,
   the stage that follows the picture controls. */
#ifndef KOVA_RENDER_GHOST_H
#define KOVA_RENDER_GHOST_H

/* The ghost's colour at (gx, gy), by the pixel's own signal road: the composite
   decoder (unclamped), the defocused spot, or the bloomed beam spot. */
KOVA_DEVICE float4 crt_ghost_colour(KOVA_BLOCK p, KovaRenderPixel px, KOVA_FRAME_IN f, int pitch, uint w, uint h,
                                    float gx, float gy) {
  if (px.useNTSC)
    return crt_yiq_to_rgb(
        crt_composite_decode(f, pitch, w, h, gx, gy, px.tRaw, px.isPal, px.quality, px.scaleI, p.edgeMode));
  if (px.focusLoss > 0.05f) {
    const float2 stretch = crt_astigmatic_stretch(p.astigmatism);
    const float sigma = KovaMax(0.5f, 2.0f * px.focusLoss);
    return crt_focus_cross(px, f, pitch, w, h, gx, gy, px.focusLoss * stretch.x, px.focusLoss * stretch.y, 1, sigma,
                           px.scaleI, p.edgeMode, px.quality);
  }
  /* The beam spot grows with the drive on bright parts. */
  const float drive = 1.0f + 0.8f * (p.beamGain - 1.0f);
  const float4 centre = crt_signal_internal(px, f, pitch, w, h, gx, gy, px.scaleI, p.edgeMode);
  const float l = crt_pow(KovaMax(0.0f, crt_luma601(centre) * drive), 1.2f);
  float sigma = p.sigma * (1.0f + 2.5f * l * p.bloom / 100.0f);
  if (sigma < 0.1f) sigma = 0.5f;
  const float4 g = crt_signal_gaussian(px, f, pitch, w, h, gx, gy, sigma, px.scaleI, p.edgeMode, px.quality);
  return KovaFloat4(crt_colour_pow(KovaMax(0.0f, g.x * drive), 1.15f),
                    crt_colour_pow(KovaMax(0.0f, g.y * drive), 1.15f),
                    crt_colour_pow(KovaMax(0.0f, g.z * drive), 1.15f), 0.0f);
}

/* The ghost blended in with weight s, from (fx, fy) shifted by the offsets; none
   when that lies more than 8 pixels outside the frame, else held at its edge. */
KOVA_DEVICE float4 crt_ghost(KOVA_BLOCK p, KovaRenderPixel px, KOVA_FRAME_IN f, int pitch, uint w, uint h, float s) {
  const float maxX = (float)w - 1.0f;
  const float maxY = (float)h - 1.0f;
  float gx = px.fx + p.ghostOffX;
  float gy = px.fy + p.ghostOffY;
  if (gx < -8.0f || gx > maxX + 8.0f || gy < -8.0f || gy > maxY + 8.0f) return px.col;
  gx = KovaMin(KovaMax(gx, 0.0f), maxX);
  gy = KovaMin(KovaMax(gy, 0.0f), maxY);
  return crt_blend_rgb(px.col, crt_ghost_colour(p, px, f, pitch, w, h, gx, gy), s);
}

/* Ringing: each channel pushed away from its neighbours s pixels off and drawn
   back toward those 2s off (s the internal-resolution footprint). */
KOVA_DEVICE float4 crt_ringing(KOVA_BLOCK p, KovaRenderPixel px, KOVA_FRAME_IN f, int pitch, uint w, uint h) {
  const float r = p.ringing * 0.01f;
  const float s = (float)px.scaleI;
  const float4 L1 = crt_signal_internal(px, f, pitch, w, h, px.fx - s, px.fy, px.scaleI, p.edgeMode);
  const float4 R1 = crt_signal_internal(px, f, pitch, w, h, px.fx + s, px.fy, px.scaleI, p.edgeMode);
  const float4 L2 = crt_signal_internal(px, f, pitch, w, h, px.fx - 2.0f * s, px.fy, px.scaleI, p.edgeMode);
  const float4 R2 = crt_signal_internal(px, f, pitch, w, h, px.fx + 2.0f * s, px.fy, px.scaleI, p.edgeMode);
  const float4 c = px.col;
  const float4 inner = (c * 2.0f - L1 - R1) * (0.18f * r);
  const float4 outer = (c * 2.0f - L2 - R2) * (0.06f * r);
  return crt_clamp01_nan3(KovaFloat4(c.x + inner.x - outer.x, c.y + inner.y - outer.y, c.z + inner.z - outer.z, c.w));
}

/* Circuit bending, the ghost and the ringing. */
KOVA_DEVICE KovaRenderPixel crt_render_bend_ghost_ringing(KOVA_BLOCK p, KovaRenderPixel px, KOVA_FRAME_IN inSrc,
                                                          int inSrcPitch, uint x, uint y, uint inWidth, uint inHeight) {
  if (p.bendMode > 1.5f) px.col = crt_circuit_bend(p, px, inSrc, inSrcPitch, inWidth, inHeight);
  const float ghost = KovaMin(KovaMax(p.ghostStrength / 100.0f, 0.0f), 1.0f);
  if (p.ghostEnabled > 0.5f && ghost > 0.0001f) px.col = crt_ghost(p, px, inSrc, inSrcPitch, inWidth, inHeight, ghost);
  if (p.ringing > 0.001f) px.col = crt_ringing(p, px, inSrc, inSrcPitch, inWidth, inHeight);
  return px;
}

#endif /* KOVA_RENDER_GHOST_H */
