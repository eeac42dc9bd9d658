/* The render kernel's last stages before the write: interlacing, the supply sag
   and the retrace faults of the tube, the phosphor mask with its convergence
   errors and moire, and the mask's aliasing against a viewer's display when the
   host renders in screen space. */
#ifndef KOVA_RENDER_MASK_H
#define KOVA_RENDER_MASK_H

/* Interlace by round(interlaceMode): 1 field flicker dims the inactive field,
   2 combing blends it from the lines above and below, 3 bob shifts every line
   half a line by field. The field changes 60 times a second of tBase; source
   reads are bilinear, one internal line (scaleI) apart. */
KOVA_DEVICE float4 crt_interlace(KOVA_BLOCK p, KovaRenderPixel px, KOVA_FRAME_IN inSrc, int inSrcPitch, uint y,
                                 uint inWidth, uint inHeight) {
  float4 col = px.col;
  const int mode = crt_round_mode(p.interlaceMode);
  const int field = KovaTruncToInt(60.0f * px.tBase) & 1;
  const int odd = (int)(y & 1u);
  const int inactive = odd != field;
  const float lineStep = (float)px.scaleI;
  if (mode == 1 && inactive) {
    const float dim = 0.55f + 0.20f * p.apl;
    col.x = col.x * dim;
    col.y = col.y * dim;
    col.z = col.z * dim;
  } else if (mode == 2 && inactive) {
    const float4 above = crt_finite_or_clamped4(
        crt_signal_bilinear(px, inSrc, inSrcPitch, inWidth, inHeight, px.fx, px.fy - lineStep, p.edgeMode));
    const float4 below = crt_finite_or_clamped4(
        crt_signal_bilinear(px, inSrc, inSrcPitch, inWidth, inHeight, px.fx, px.fy + lineStep, p.edgeMode));
    col.x = (0.55f * col.x + 0.45f * (above.x + below.x) * 0.5f) * 0.85f;
    col.y = (0.55f * col.y + 0.45f * (above.y + below.y) * 0.5f) * 0.85f;
    col.z = (0.55f * col.z + 0.45f * (above.z + below.z) * 0.5f) * 0.85f;
  } else if (mode == 3) {
    float o = odd ? 0.5f : -0.5f;
    if (field == 1) o = -o;
    const float4 s = crt_finite_or_clamped4(
        crt_signal_bilinear(px, inSrc, inSrcPitch, inWidth, inHeight, px.fx, px.fy + o * lineStep, p.edgeMode));
    col.x = 0.4f * col.x + 0.6f * s.x;
    col.y = 0.4f * col.y + 0.6f * s.y;
    col.z = 0.4f * col.z + 0.6f * s.z;
  }
  return col;
}

/* The retrace faults below the vertical blanking (V = vBlankLines lines): a thin
   bright line just under it, and the leak of the retrace into the bands at the
   top and the bottom, continuous and in bursts. */
KOVA_DEVICE float4 crt_retrace_line(KOVA_BLOCK p, float4 col, uint y, float tBase) {
  const float d = KovaAbs((float)y - (p.vBlankLines + 1.0f));
  if (!(d < 3.0f)) return col;
  const float b = KovaColourExp(-0.5f * d * d) * 0.15f * p.hRetraceLine * 0.01f *
                  (0.7f + 0.3f * KovaColourSin(6.28318f * 30.0f * tBase));
  return KovaFloat4(KovaMin(1.0f, col.x + b), KovaMin(1.0f, col.y + b), KovaMin(1.0f, col.z + b), col.w);
}
KOVA_DEVICE float4 crt_retrace_leak(KOVA_BLOCK p, KovaRenderPixel px, float4 col, uint y, uint inWidth,
                                    float height) {
  const float R = p.retraceLeakRate / 100.0f;
  const float G = p.retraceLeakGain / 100.0f;
  const float V = p.vBlankLines;
  const float yRef = ((float)y < V) ? 0.5f * V : height - 0.5f * V;
  const float g = (px.fy - yRef) / (0.45f * KovaMax(1.0f, V));
  const float band = KovaColourExp(-(g * g));
  const float steady =
      1.0f + 0.18f * R * G * band * KovaColourSin(6.28318f * (3.0f * px.fx / (float)inWidth + 0.25f * px.tBase));
  float burst = 1.0f;
  if (hash31(KovaFloor(59.0f * px.tRaw), (float)y, (float)inWidth) < R)
    burst = 1.0f + G * band * (0.6f + 0.4f * KovaColourSin(6.28318f * (2.0f * px.su + 0.4f * px.tRaw)));
  const float f = steady * burst;
  return KovaFloat4(KovaMin(1.0f, col.x * f), KovaMin(1.0f, col.y * f), KovaMin(1.0f, col.z * f), col.w);
}

/* The mask's strength by internal scale: full, half above 1.5, none above 2.5. */
KOVA_DEVICE float crt_mask_strength(float scale) { return (scale > 2.5f) ? 0.0f : ((scale > 1.5f) ? 0.5f : 1.0f); }

/* The mask's pitch: at least 1.5 internal pixels, widened towards the edges of a
   curved tube (r the unwarped radius). */
KOVA_DEVICE float crt_mask_pitch(KOVA_BLOCK p, float scale, float r) {
  return KovaMax(p.maskPitch, 1.5f * scale) * (1.0f + r * r * KovaAbs(p.curvature) * 0.00008f);
}

/* The local luma detail around the sampling point (a channel that is not finite
   taken as the clamp takes it). */
KOVA_DEVICE float crt_luma_detail(KovaRenderPixel px) {
  return crt_finite_or_clamped(KovaAbs(px.lumNR - px.lumNL) + KovaAbs(px.lumND - px.lumNU));
}

/* The phosphor mask on the colour: red, green and blue weights sampled apart by
   the convergence error, eroded by bright light, rippled by the moire of the
   mask against the picture, faded by the strength k, the boost that makes up for
   the mask's light loss, and the model (1 one mean weight, 3 the weights' luma,
   any other each channel its own weight). */
KOVA_DEVICE float4 crt_phosphor_mask(KOVA_BLOCK p, KovaRenderPixel px, uint inWidth, uint inHeight) {
  float4 col = px.col;
  const float k = crt_mask_strength(px.scale);
  if (k == 0.0f) return col;
  const float r = KovaSqrt(px.origNX * px.origNX + px.origNY * px.origNY);
  const float P = crt_mask_pitch(p, px.scale, r);
  float dx = 0.0f;
  float dy = 0.0f;
  if (KovaAbs(p.convStrength) > 0.0001f) {
    const float a = p.convAngle * 3.14159f / 180.0f;
    const float m = (p.convSpeed > 0.0001f) ? KovaSin(6.28318f * px.tBase * p.convSpeed) : 1.0f;
    dx = p.convStrength * KovaCos(a) * m;
    dy = p.convStrength * KovaSin(a) * m;
  }
  dx = dx + p.proConvX;
  dy = dy + p.proConvY;
  const int type = KovaTruncToInt(p.maskType);
  float wR = get_phosphor_mask(type, px.patternX + dx, px.patternY + dy, P, p.maskSharpness).x;
  float wG = get_phosphor_mask(type, px.patternX, px.patternY, P, p.maskSharpness).y;
  float wB = get_phosphor_mask(type, px.patternX - dx, px.patternY - dy, P, p.maskSharpness).z;
  /* Bright light blooms over the mask's dark gaps. */
  const float e =
      0.8f * KovaMin(0.95f, crt_colour_pow(KovaMax(crt_luma709(col), 0.0f), 1.2f) * (0.4f + 1.6f * p.bloom / 100.0f));
  wR = wR * (1.0f - e) + e;
  wG = wG * (1.0f - e) + e;
  wB = wB * (1.0f - e) + e;
  /* The mask beating against the picture's own detail. */
  const float phase = 6.28318f * (px.nx * ((float)inWidth / 2.0f) / P + px.ny * ((float)inHeight / 2.0f) / (0.85f * P));
  const float g = KovaMin(1.0f, crt_luma_detail(px));
  const float m =
      KovaMin(KovaMax(KovaColourSin(phase) * (0.05f + 0.05f * p.beamGain) * (0.1f + 0.9f * g), -0.15f), 0.15f);
  wR = wR * (1.0f + 0.3f * m);
  wG = wG * (1.0f + 0.3f * m);
  wB = wB * (1.0f + 0.3f * m);
  wR = wR * k + (1.0f - k);
  wG = wG * k + (1.0f - k);
  wB = wB * k + (1.0f - k);
  const float boost = 1.0f + 1.5f * (1.0f - e) * k;
  const int model = crt_round_mode(p.maskModel);
  if (model == 1 || model == 3) {
    const float w = (model == 1) ? (wR + wG + wB) / 3.0f : 0.2126f * wR + 0.7152f * wG + 0.0722f * wB;
    wR = w;
    wG = w;
    wB = w;
  }
  col.x = col.x * boost * wR;
  col.y = col.y * boost * wG;
  col.z = col.z * boost * wB;
  return col;
}

/* The mask as a viewer sees it on a display of the output's size: two slowly
   turning subpixel grids sample the mask, and their aliasing against the mask
   weights `base` already drawn at the pattern position (patternX, patternY) is
   added to the colour, at most 0.22 a channel, scaled by the Nyquist closeness of
   the pitch P to the viewer's pixels, the luminance `lum` and the luma `detail`;
   fading out from internal scale 1.5 to 2.5. The channels end in 0..1. */
KOVA_DEVICE float4 crt_viewer_moire(KOVA_BLOCK p, float4 col, float patternX, float patternY, float P, float4 base,
                                    float detail, float lum, float scale, float tBase) {
  const float W = KovaMax(1.0f, p.ssOutputWidth);
  const float A = KovaMin(KovaMax(W / 1080.0f, 0.85f), 4.0f);
  const float B = KovaMin(KovaMax(W / 1179.0f, 0.95f), 4.5f);
  const float na = P / A - 2.0f;
  const float nb = P / B - 2.0f;
  const float n = KovaMax(KovaColourExp(-(na * na) / 2.8f), KovaColourExp(-(nb * nb) / 2.8f));
  const float fx = KovaFract((patternX + 0.173f * p.ssOutputWidth) / KovaMax(1.0f, A));
  const float fy = KovaFract((patternY + 0.067f * p.ssOutputHeight) / KovaMax(1.0f, B));
  const float angleA = 0.0045f + 0.0025f * KovaSin(0.17f * tBase);
  const float angleB = -0.0070f + 0.0030f * KovaCos(0.13f * tBase);
  const int type = KovaTruncToInt(p.maskType);
  const float4 gridA =
      crt_sample_viewer_profile(0, type, patternX, patternY, P, p.maskSharpness, A, angleA, fx * A, fy * A);
  const float4 gridB = crt_sample_viewer_profile(1, type, patternX, patternY, P, p.maskSharpness, B, angleB,
                                                 KovaFract(fx + 0.37f) * B, KovaFract(fy + 0.19f) * B);
  const float q = 0.42f + 0.08f * KovaColourSin(0.31f * tBase + 0.0013f * patternY);
  const float4 v = gridA * (1.0f - q) + gridB * q;
  const float vY = crt_luma709(v);
  const float aliasR = vY + 0.58f * (v.x - vY) - base.x;
  const float aliasG = vY + 0.46f * (v.y - vY) - base.y;
  const float aliasB = vY + 0.58f * (v.z - vY) - base.z;
  const float fade = (scale > 1.5f) ? KovaMax(0.0f, 1.0f - (scale - 1.5f)) : 1.0f;
  const float s =
      (0.18f + 0.52f * n) * lum * (0.35f + 0.65f * lum) * KovaMin(1.0f, 0.15f + 1.4f * detail) * fade;
  const float mean = KovaMax(0.22f, crt_luma709(base));
  const float addR = KovaMin(KovaMax(aliasR / mean * s, -0.22f), 0.22f);
  const float addG = KovaMin(KovaMax(aliasG / mean * s, -0.22f), 0.22f);
  const float addB = KovaMin(KovaMax(aliasB / mean * s, -0.22f), 0.22f);
  return KovaFloat4(crt_clamp01_nan(col.x + addR), crt_clamp01_nan(col.y + addG), crt_clamp01_nan(col.z + addB),
                    col.w);
}

/* Interlace, supply sag, retrace line and leak, the phosphor mask and the viewer
   moire, in that order. */
KOVA_DEVICE KovaRenderPixel crt_render_interlace_tube_mask(KOVA_BLOCK p, KovaRenderPixel px, KOVA_FRAME_IN inSrc,
                                                           int inSrcPitch, uint y, uint inWidth, uint inHeight) {
  const float height = (float)inHeight;
  if (p.interlaceMode > 0.5f) px.col = crt_interlace(p, px, inSrc, inSrcPitch, y, inWidth, inHeight);
  if (p.psuSag > 0.0001f) {
    const float f = 1.0f - 0.12f * (p.psuSag * 0.01f) * crt_luma709(px.col) * (0.5f + 0.5f * (float)y / height);
    px.col.x = px.col.x * f;
    px.col.y = px.col.y * f;
    px.col.z = px.col.z * f;
  }
  if (p.hRetraceLine > 0.0001f && p.vBlankLines > 0.5f) px.col = crt_retrace_line(p, px.col, y, px.tBase);
  if (p.retraceLeakRate > 0.0001f && p.retraceLeakGain > 0.0001f && p.vBlankLines > 0.5f)
    px.col = crt_retrace_leak(p, px, px.col, y, inWidth, height);
  if (p.maskType > 0.5f && p.maskPitch > 0.0f) px.col = crt_phosphor_mask(p, px, inWidth, inHeight);
  if (p.maskType > 0.5f && p.maskPitch > 0.5f && crt_screen_space(p)) {
    const float r = KovaSqrt(px.origNX * px.origNX + px.origNY * px.origNY);
    const float P = crt_mask_pitch(p, px.scale, r);
    const float4 base = get_phosphor_mask(KovaTruncToInt(p.maskType), px.patternX, px.patternY, P, p.maskSharpness);
    px.col = crt_viewer_moire(p, px.col, px.patternX, px.patternY, P, base, crt_luma_detail(px), crt_luma709(px.col),
                              px.scale, px.tBase);
  }
  return px;
}

#endif /* KOVA_RENDER_MASK_H */
