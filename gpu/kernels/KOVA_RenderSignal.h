/* The render kernel's signal stages after decoding: the bandwidth and ringing of
   the connection, the chroma faults of a poor signal, the tube's convergence and
   focus errors, the noises of a bad wire and of RF interference, the chroma
   low-pass and comb filter, and the hum-bar and RF-stripe offsets that the noise
   stage adds later. Connections by connType: below 1.5 RF, below 2.5 composite,
   below 3.5 S-Video, else RGB. */
#ifndef KOVA_RENDER_SIGNAL_H
#define KOVA_RENDER_SIGNAL_H

/* The connection class: 0 RF, 1 composite, 2 S-Video, 3 RGB. */
KOVA_DEVICE int crt_connection_class(float connType) {
  return (connType < 1.5f) ? 0 : ((connType < 2.5f) ? 1 : ((connType < 3.5f) ? 2 : 3));
}
/* Per connection class: the bandwidth blur's tap distance in pixels, and the
   ringing around edges. */
KOVA_DEVICE float crt_connection_bandwidth_taps(int cls) {
  return (cls == 0) ? 2.5f : ((cls == 1) ? 1.6f : ((cls == 2) ? 0.8f : 0.3f));
}
KOVA_DEVICE float crt_connection_ringing(int cls) {
  return (cls == 0) ? 0.18f : ((cls == 1) ? 0.12f : ((cls == 2) ? 0.06f : 0.025f));
}

/* The colour channels of c each plus v, clamped; alpha kept. */
KOVA_DEVICE float4 crt_add_clamped(float4 c, float v) {
  return crt_clamp01_nan3(KovaFloat4(c.x + v, c.y + v, c.z + v, c.w));
}

/* The astigmatic stretch of the focus spot, (horizontal, vertical), from the
   block's astigmatism in percent: positive widens it, negative makes it taller. */
KOVA_DEVICE float2 crt_astigmatic_stretch(float astigmatism) {
  const float a = astigmatism / 100.0f;
  if (a >= 0.0f) return KovaFloat2(1.0f + 2.0f * a, 1.0f - 0.5f * a);
  return KovaFloat2(1.0f - 0.5f * KovaAbs(a), 1.0f + 2.0f * KovaAbs(a));
}

/* One read of the defocused spot: bilinear, or a Gaussian of the given sigma. */
KOVA_DEVICE float4 crt_focus_tap(KovaRenderPixel px, KOVA_FRAME_IN f, int pitch, uint w, uint h, float x, float y, int gaussian,
                                 float sigma, int scaleI, float edgeMode, int quality) {
  if (gaussian) return crt_signal_gaussian(px, f, pitch, w, h, x, y, sigma, scaleI, edgeMode, quality);
  return crt_signal_bilinear(px, f, pitch, w, h, x, y, edgeMode);
}
/* The defocused spot: 0.4 of the centre and 0.15 of each of the four reads bx
   left and right and by up and down. Colour only; alpha 0. */
KOVA_DEVICE float4 crt_focus_cross(KovaRenderPixel px, KOVA_FRAME_IN f, int pitch, uint w, uint h, float x, float y, float bx, float by,
                                   int gaussian, float sigma, int scaleI, float edgeMode, int quality) {
  const float4 centre = crt_focus_tap(px, f, pitch, w, h, x, y, gaussian, sigma, scaleI, edgeMode, quality);
  const float4 left = crt_focus_tap(px, f, pitch, w, h, x - bx, y, gaussian, sigma, scaleI, edgeMode, quality);
  const float4 right = crt_focus_tap(px, f, pitch, w, h, x + bx, y, gaussian, sigma, scaleI, edgeMode, quality);
  const float4 up = crt_focus_tap(px, f, pitch, w, h, x, y - by, gaussian, sigma, scaleI, edgeMode, quality);
  const float4 down = crt_focus_tap(px, f, pitch, w, h, x, y + by, gaussian, sigma, scaleI, edgeMode, quality);
  const float4 s = centre * 0.4f + ((left + right) + (up + down)) * 0.15f;
  return KovaFloat4(s.x, s.y, s.z, 0.0f);
}

/* The connection's bandwidth: chroma smeared toward the bilinear source b pixels
   to each side, luma mostly kept. */
KOVA_DEVICE float4 crt_bandwidth_blur(KovaRenderPixel px, KOVA_FRAME_IN f, int pitch, uint w, uint h, float4 col, float fx, float fy,
                                      float b, float edgeMode) {
  const float4 L = crt_signal_bilinear(px, f, pitch, w, h, fx - b, fy, edgeMode);
  const float4 R = crt_signal_bilinear(px, f, pitch, w, h, fx + b, fy, edgeMode);
  const float Y0 = crt_luma601(col);
  const float Yblur = 0.6f * Y0 + 0.2f * (crt_luma601(L) + crt_luma601(R));
  const float m = KovaMin(0.85f, 0.28f * b);
  const float4 side = (L + R) * 0.5f;
  float4 c = col * (1.0f - m) + side * m;
  c.w = col.w;
  const float Yc = crt_luma601(c);
  const float ratio = (Yc > 0.001f) ? (0.85f * Y0 + 0.15f * Yblur) / Yc : 1.0f;
  c = c * ratio;
  c.w = col.w;
  return crt_clamp01_nan3(c);
}

/* The connection's ringing k: an undershoot against the one-pixel neighbours'
   luma and a weaker overshoot against the two-pixel ones. */
KOVA_DEVICE float4 crt_connection_ring(KOVA_FRAME_IN f, int pitch, uint w, uint h, KovaRenderPixel px, float k,
                                       float edgeMode) {
  const float Lc = crt_luma709(px.col);
  const float outer = 0.5f * (crt_luma709(crt_signal_bilinear(px, f, pitch, w, h, px.fx - 2.0f, px.fy, edgeMode)) +
                              crt_luma709(crt_signal_bilinear(px, f, pitch, w, h, px.fx + 2.0f, px.fy, edgeMode)));
  const float ring = -k * (0.5f * (px.lumNL + px.lumNR) - Lc) + 0.35f * k * (outer - Lc);
  return crt_add_clamped(px.col, ring);
}

/* The first columns of a line, where the signal settles after the sync: darker,
   a little red. e = x / inWidth, below 0.03. */
KOVA_DEVICE float4 crt_left_edge_settling(float4 col, float e) {
  float s = e / 0.03f;
  s = s * s * (3.0f - 2.0f * s);
  const float g = 0.88f + 0.12f * s;
  const float w = 0.02f * (1.0f - s);
  return KovaFloat4(KovaMin(1.0f, col.x * g + w), col.y * g, KovaMax(0.0f, col.z * g - 0.5f * w), col.w);
}

/* Red and blue beams landing apart toward the corners of a curved tube. */
KOVA_DEVICE float4 crt_corner_convergence(KOVA_FRAME_IN f, int pitch, uint w, uint h, KovaRenderPixel px, float c,
                                          float edgeMode) {
  const float fall = crt_smoothstep(0.2f, 0.9f, px.radSq);
  const float o = c * fall;
  const float a = KovaAtan2(px.ny, px.nx);
  const float dx = o * KovaCos(a) * (float)w;
  const float dy = o * KovaSin(a) * (float)h;
  const float red = crt_signal_bilinear(px, f, pitch, w, h, px.fx + 0.5f * dx, px.fy + 0.3f * dy, edgeMode).x;
  const float blue = crt_signal_bilinear(px, f, pitch, w, h, px.fx - 0.3f * dx, px.fy - 0.5f * dy, edgeMode).z;
  const float m = 0.4f * fall;
  float4 col = px.col;
  col.x = col.x + (red - col.x) * m;
  col.z = col.z + (blue - col.z) * m;
  return col;
}

/* The beam's defocus radius in pixels: dynamic focus toward the edges, plus the
   slow drift of the focus voltage at tBase. */
KOVA_DEVICE float crt_focus_loss(KOVA_BLOCK p, float radSq, float tBase) {
  float loss = KovaMax(0.0f, (radSq - 0.1f) * p.dynamicFocus / 100.0f * 4.0f);
  if (p.focusDrift > 0.0001f)
    loss = loss + p.focusDrift * 0.01f *
                      (0.5f + 0.5f * (0.6f * KovaSin(0.3f * tBase) + 0.4f * KovaSin(0.17f * tBase + 1.5f))) * 2.0f;
  return loss;
}

/* A weak signal: the chroma wanders and fades, luma drops out in specks. */
KOVA_DEVICE float4 crt_signal_loss(KOVA_BLOCK p, KovaRenderPixel px) {
  const float b = p.signalLoss * 0.01f;
  const float t = 60.0f * px.tBase;
  const float phase =
      2.0f * b * KovaColourSin(0.2f * t + 0.1f * px.ny) + 4.0f * b * (crt_rand(KovaFloat2(t, 0.0f)) - 0.5f);
  const float g = (1.0f - 0.8f * b) * (0.8f + 0.2f * KovaColourSin(10.0f * t));
  float4 yiq = crt_rotate_chroma(crt_rgb_to_yiq(px.col), phase);
  yiq.y = yiq.y * g;
  yiq.z = yiq.z * g;
  if (b > 0.1f && crt_rand(KovaFloat2(px.fx, px.fy + t)) < 0.05f * b) yiq.x = yiq.x * 0.5f;
  return crt_clamp01_nan3(crt_yiq_to_rgb(yiq));
}

/* A bad wire's snow, stronger on bright pixels, drawn at the raw time value v. */
KOVA_DEVICE float4 crt_wire_snow(KOVA_BLOCK p, float4 col, uint x, uint y) {
  const float amp = p.wireNoise * 0.01f * (0.1f + 0.4f * (col.x + col.y + col.z) * 0.33333334f);
  const float v = p.timeValue;
  const float fx = (float)x;
  const float fy = (float)y;
  col.x = KovaMax(0.0f, col.x + amp * (hash31(fx, fy, v) - 0.5f));
  col.y = KovaMax(0.0f, col.y + amp * (hash31(fx + 113.0f, fy + 29.0f, v) - 0.5f));
  col.z = KovaMax(0.0f, col.z + amp * (hash31(fx - 57.0f, fy + 101.0f, v) - 0.5f));
  return col;
}

/* RF interference noise in luma and chroma, and a chroma twist per line. An
   exact RF connection never goes below 15 %. */
KOVA_DEVICE float4 crt_rf_noise(KOVA_BLOCK p, float4 col, uint x, uint y, float tBase) {
  float r = p.rfStrength / 100.0f;
  if (p.connType == 1.0f) r = KovaMax(r, 0.15f);
  const float n = hash31((float)x, (float)y, 1234.0f * tBase) - 0.5f;
  float4 yiq = crt_rgb_to_yiq(col);
  yiq.x = yiq.x + 0.4f * r * n;
  yiq.y = yiq.y + 0.8f * r * n;
  yiq.z = yiq.z + 0.8f * r * n;
  const float twist = KovaMin(0.06f, 0.02f + 0.04f * r) * (hash31((float)y, 101.0f * tBase, 557.0f) - 0.5f);
  return crt_clamp01_nan3(crt_yiq_to_rgb(crt_rotate_chroma(yiq, twist)));
}

/* The chroma path of the receiver: the Y/C delay, the chroma low-pass (colour
   bleed), the comb filter of the decoder's quality, and the rainbow that a poor
   comb leaves on fine detail. */
KOVA_DEVICE float4 crt_chroma_filter(KOVA_BLOCK p, KovaRenderPixel px, KOVA_FRAME_IN f, int pitch, uint y, uint w,
                                     uint h) {
  float4 yiq = crt_rgb_to_yiq(px.col);
  if (KovaAbs(p.ycDelay) > 0.01f) {
    const float4 delayed =
        crt_rgb_to_yiq(crt_signal_internal(px, f, pitch, w, h, px.fx + p.ycDelay, px.fy, px.scaleI, p.edgeMode));
    yiq.y = delayed.y;
    yiq.z = delayed.z;
  }
  const float4 l = crt_rgb_to_yiq(px.nL);
  const float4 r = crt_rgb_to_yiq(px.nR);
  const float4 u = crt_rgb_to_yiq(px.nU);
  const float4 d = crt_rgb_to_yiq(px.nD);
  const float cb = p.colorBleed / 100.0f;
  const float bleedI = KovaMin(1.0f, 0.30f + 0.30f * cb);
  const float bleedQ = KovaMin(1.0f, 0.55f + 0.35f * cb);
  yiq.y = yiq.y + (0.5f * (l.y + r.y) - yiq.y) * bleedI;
  yiq.z = yiq.z + (0.5f * (l.z + r.z) - yiq.z) * bleedQ;
  const float Ia = 0.25f * (l.y + r.y + u.y + d.y);
  const float Qa = 0.25f * (l.z + r.z + u.z + d.z);
  if (px.quality == 3) {
    yiq.y = 0.5f * yiq.y + 0.5f * Ia;
    yiq.z = 0.4f * yiq.z + 0.6f * Qa;
  } else if (px.quality == 2) {
    yiq.y = 0.7f * yiq.y + 0.3f * Ia;
    yiq.z = 0.55f * yiq.z + 0.45f * Qa;
  } else {
    yiq.y = yiq.y * 0.85f;
    yiq.z = yiq.z * 0.70f;
  }
  const float hf = KovaMin(1.0f, KovaAbs(r.x - l.x) + 0.5f * KovaAbs(r.y - l.y) + 0.5f * KovaAbs(r.z - l.z));
  const float cycles = crt_subcarrier_cycles_per_line(px.isPal);
  const float carrier = KovaColourSin(6.28318f * ((px.fx / (float)w) * cycles + (float)y / KovaMax(1.0f, (float)h)));
  const float k = hf * carrier * (0.06f * cb + 0.15f * KovaMax(0.0f, 1.0f - p.combQuality / 100.0f));
  yiq.y = yiq.y + k;
  yiq.z = yiq.z - k;
  return crt_clamp01_nan3(crt_yiq_to_rgb(yiq));
}

/* The hum bars' brightness offset, rolling with the raw time. */
KOVA_DEVICE float crt_hum_offset(KOVA_BLOCK p, float ny, float tRaw) {
  if (!(p.humStrength > 0.0001f)) return 0.0f;
  return KovaColourSin(10.0f * ny * p.humFreq + 5.0f * tRaw * p.humSpeed) * p.humStrength * 0.01f;
}

/* The RF interference stripes' brightness offset: two slanted waves that drift. */
KOVA_DEVICE float crt_rf_stripes(KOVA_BLOCK p, float nx, float ny, float tBase, int isPal) {
  const float r = p.rfStrength / 100.0f;
  if (!(p.rfEnabled > 0.5f && r > 0.0001f && p.rfFreq > 0.0001f)) return 0.0f;
  const float a = p.rfAngle * 3.14159f / 180.0f + 0.05f * KovaColourSin(6.28318f * 0.07f * tBase);
  const float u = nx * KovaColourCos(a) + ny * KovaColourSin(a);
  const float stripe = 0.7f * KovaColourSin(6.28318f * (u * p.rfFreq + 0.2f * tBase)) +
                       0.3f * KovaColourSin(6.28318f * (1.7f * u * p.rfFreq + 0.33f * tBase));
  const float v = r * stripe * 0.14f;
  return isPal ? v * 0.83f : v;
}

/* Bandwidth, ringing, chroma jitter, left-edge settling, convergence, focus, signal
   loss, wire snow, RF noise, the chroma filter, and the hum and RF offsets. */
KOVA_DEVICE KovaRenderPixel crt_render_bandwidth_focus_faults(KOVA_BLOCK p, KovaRenderPixel px, KOVA_FRAME_IN inSrc,
                                                              int inSrcPitch, uint x, uint y, uint inWidth,
                                                              uint inHeight) {
  const int cls = crt_connection_class(p.connType);
  px.col = crt_bandwidth_blur(px, inSrc, inSrcPitch, inWidth, inHeight, px.col, px.fx, px.fy,
                              crt_connection_bandwidth_taps(cls), p.edgeMode);
  px.col = crt_connection_ring(inSrc, inSrcPitch, inWidth, inHeight, px, crt_connection_ringing(cls), p.edgeMode);
  /* The chroma phase of an RF or composite signal jitters from line to line. */
  if (cls <= 1) {
    const float j = (cls == 0) ? 0.025f : 0.012f;
    const float a = (hash31((float)y, KovaFloor(60.0f * px.tBase), 347.0f) - 0.5f) * j;
    px.col = crt_clamp01_nan3(crt_yiq_to_rgb(crt_rotate_chroma(crt_rgb_to_yiq(px.col), a)));
  }
  const float e = (float)x / (float)inWidth;
  if (e < 0.03f) px.col = crt_left_edge_settling(px.col, e);
  px.radSq = px.nx * px.nx + px.ny * px.ny;
  const float convergence = KovaAbs(p.curvature) * 0.00015f;
  if (convergence > 0.0001f && px.radSq > 0.2f)
    px.col = crt_corner_convergence(inSrc, inSrcPitch, inWidth, inHeight, px, convergence, p.edgeMode);
  px.focusLoss = crt_focus_loss(p, px.radSq, px.tBase);
  /* The composite decoder softens the picture already: defocus on the direct path only. */
  if (!px.useNTSC && (px.focusLoss > 0.05f || KovaAbs(p.astigmatism) > 0.0001f)) {
    const float2 stretch = crt_astigmatic_stretch(p.astigmatism);
    const float4 spot = crt_focus_cross(px, inSrc, inSrcPitch, inWidth, inHeight, px.fx, px.fy, px.focusLoss * stretch.x,
                                        px.focusLoss * stretch.y, 0, 0.0f, px.scaleI, p.edgeMode, px.quality);
    px.col = KovaFloat4(spot.x, spot.y, spot.z, px.col.w);
  }
  if (p.signalLoss > 0.001f && !(p.blueScreenEnable > 0.5f)) px.col = crt_signal_loss(p, px);
  if (p.wireNoise > 0.001f) px.col = crt_wire_snow(p, px.col, x, y);
  if (p.rfEnabled > 0.5f) px.col = crt_rf_noise(p, px.col, x, y, px.tBase);
  px.col = crt_chroma_filter(p, px, inSrc, inSrcPitch, y, inWidth, inHeight);
  px.humN = crt_hum_offset(p, px.ny, px.tRaw);
  px.nRF = crt_rf_stripes(p, px.nx, px.ny, px.tBase, px.isPal);
  return px;
}

#endif /* KOVA_RENDER_SIGNAL_H */
