/* The bloom-composite pass: the second pass of every GPU render. It reads the
   render pass's frame (one pixel per item, at the same position) and, where the
   host gives one, a reference layer reflected in the glass, and writes the final
   frame. In order: the beam's spread, glow, halation, bloom, phosphor trails and
   diffusion; the shutter's flicker, phosphor type and degauss; the glass
   (highlight, room and reference reflections, glare) with its dirt and
   scratches; then contrast, colour temperature and purity, the filming camera
   (exposure, white balance, sensor noise), phosphor grain, the slow tube physics,
   the gammas, the planned glitch window, black level and burn-in, the power
   state, the screen mask and the tube's hard outline. */
#ifndef KOVA_BLOOM_COMPOSITE_H
#define KOVA_BLOOM_COMPOSITE_H

/* The source frame read at (x, y), bilinear or through the internal resolution,
   with the block's edge mode. */
KOVA_DEVICE float4 crt_bloom_bilinear(KOVA_BLOCK p, KOVA_FRAME_IN src, int pitch, uint srcW, uint srcH, float x,
                                      float y) {
  return sample_bilinear(src, pitch, srcW, srcH, x, y, p.edgeMode);
}
KOVA_DEVICE float4 crt_bloom_internal(KOVA_BLOCK p, KOVA_FRAME_IN src, int pitch, uint srcW, uint srcH, float x,
                                      float y) {
  return sample_internal(src, pitch, srcW, srcH, x, y, crt_internal_scale_i(p), p.edgeMode);
}

KOVA_DEVICE float4 crt_rgb_min1(float4 c) {
  return KovaFloat4(KovaMin(1.0f, c.x), KovaMin(1.0f, c.y), KovaMin(1.0f, c.z), c.w);
}
KOVA_DEVICE float4 crt_rgb_add_min1(float4 c, float v) {
  return KovaFloat4(KovaMin(1.0f, c.x + v), KovaMin(1.0f, c.y + v), KovaMin(1.0f, c.z + v), c.w);
}
KOVA_DEVICE float4 crt_rgb_scale(float4 c, float r, float g, float b) {
  return KovaFloat4(c.x * r, c.y * g, c.z * b, c.w);
}
/* t^2 (3 - 2t) of t held to 0..1. */
KOVA_DEVICE float crt_smooth01(float t) {
  const float u = KovaMin(KovaMax(t, 0.0f), 1.0f);
  return u * u * (3.0f - 2.0f * u);
}

/* floor(k g) for the frame coordinate g = 2 i / n - 1 of pixel i of n, worked in
   integers: exact in every dialect, so a cell edge that falls on a pixel lies on
   the same side under fast math too. */
KOVA_DEVICE float crt_frame_cell(uint i, uint n, int k) {
  const int a = k * (2 * (int)i - (int)n);
  const int d = (int)n;
  int q = a / d;
  if (a % d != 0 && a < 0) q = q - 1;
  return (float)q;
}

/* The tube's hard outline from the unwarped position, normalised over the first
   to the last pixel: 1 inside, 0 outside; shapes 2 and 3 narrow it across or up. */
KOVA_DEVICE float crt_hard_tube_mask(KOVA_BLOCK p, uint x, uint y, uint inWidth, uint inHeight) {
  const float nx = 2.0f * (float)x / KovaMax(1.0f, (float)inWidth - 1.0f) - 1.0f;
  const float ny = 2.0f * (float)y / KovaMax(1.0f, (float)inHeight - 1.0f) - 1.0f;
  const float2 a = crt_tube_outline_axes(p, nx, ny);
  return (a.x <= 1.0f && a.y <= 1.0f) ? 1.0f : 0.0f;
}

/* ------------------------------------------------------------ beam spread */

/* Whether any of the spread controls is on: only then is the neighbourhood read. */
KOVA_DEVICE int crt_bloom_spreads(KOVA_BLOCK p) {
  return p.bloom > 0.0f || p.glow > 0.0f || p.diffusion > 0.0f || p.phosphor > 0.0f || p.persistence > 0.0f ||
         p.afterglowGain > 0.0f || p.halation > 0.0f;
}

/* The persistence weight of one channel's decay: the trail of a frame period. */
KOVA_DEVICE float crt_persistence_weight(float decayMs, float frameMs) {
  return KovaMin(KovaMax(KovaColourSqrt(KovaMax(1.0f, decayMs) / frameMs), 0.35f), 6.0f);
}

/* The spread's golden-angle spiral of n = 4, 8 or 12 taps: tap i (of f = i + 0.5)
   lies in the direction a = f 2.39996323 rad, at the reach sqrt(f / n) of the
   spread (the n = 4 row first, then 8, then 12). They depend on nothing else, so
   they stand here as the single-precision values of those formulas, correctly
   rounded, the same in every dialect. */
KOVA_TABLE float crt_spiral_cos[12] = {0.362374932f,  -0.896782935f, 0.960144579f, -0.519178271f,
                                       -0.194492489f, 0.806003749f,  -0.994151771f, 0.660108984f,
                                       0.0206639636f, -0.690582931f, 0.997764885f,  -0.780858815f};
KOVA_TABLE float crt_spiral_sin[12] = {0.932032406f, -0.442470759f, -0.279503852f, 0.854665935f,
                                       -0.980903983f, 0.591910422f, 0.107992195f,  -0.75116986f,
                                       0.999786496f,  -0.72325325f, 0.0668225139f, 0.62470752f};
KOVA_TABLE float crt_spiral_reach[24] = {
    0.353553385f, 0.612372458f, 0.790569425f, 0.935414374f,                                          /* n = 4 */
    0.25f,        0.433012694f, 0.559017003f, 0.661437809f, 0.75f, 0.82915622f, 0.901387811f, 0.968245864f, /* n = 8 */
    0.204124153f, 0.353553385f, 0.456435472f, 0.540061712f, 0.612372458f, 0.677003205f, 0.735980093f,
    0.790569425f, 0.841625392f, 0.88975656f,  0.935414374f, 0.978945017f}; /* n = 12 */

/* The beam's spread around (x, y): a golden-angle spiral of taps gathered into a
   blur that glows, halates, blooms, trails and diffuses into col. */
KOVA_DEVICE float4 crt_bloom_spread(KOVA_BLOCK p, float4 col, KOVA_FRAME_IN src, int pitch, uint srcW, uint srcH,
                                    uint x, uint y, int quality) {
  const float bg = KovaMin(KovaMax(p.beamGain, 0.0f), 3.0f);
  const float b = KovaMax(2.0f, 0.008f * (float)srcW) * (0.75f + 0.75f * bg);
  const float M = b * (1.5f + 3.0f * KovaMax(0.0f, p.beamSkirtGain * 0.01f));
  const int n = 4 * quality;
  const int reach0 = 2 * quality * (quality - 1);
  float4 blur = col;
  float weights = 1.0f;
  for (int i = 0; i < n; ++i) {
    const float r = 0.5f * b + M * crt_spiral_reach[reach0 + i];
    const float wt = KovaColourExp(-2.0f * r * r / (M * M + 0.01f));
    blur = blur + crt_bloom_internal(p, src, pitch, srcW, srcH, (float)x + r * crt_spiral_cos[i],
                                     (float)y + r * crt_spiral_sin[i]) *
                      wt;
    weights = weights + wt;
  }
  blur = blur * (1.0f / weights);
  /* Glow and halation above the halation threshold. */
  const float l = crt_luma709(blur);
  const float h = p.halationThreshold * 0.01f;
  const float gate = crt_smoothstep(h - 0.05f, h + 0.15f, l);
  const float reach = KovaMax(0.1f, p.halationRadius * 0.01f);
  const float g = 0.006f * p.glow;
  if (g > 0.0f) col = col + blur * (0.5f * g * (0.3f + 0.7f * l) * (0.85f + 0.25f * bg) * gate * reach);
  if (p.halation > 0.001f) {
    const float k = 0.6f * (p.halation * 0.01f) * (0.3f + 0.7f * l) * gate * reach;
    col.x = col.x + 1.1f * k * blur.x;
    col.y = col.y + 0.95f * k * blur.y;
    col.z = col.z + 0.8f * k * blur.z;
  }
  const float s = 0.006f * p.bloom;
  if (s > 0.5f) col = col + blur * (0.2f * (s - 0.5f));
  /* Phosphor persistence, per channel. */
  const float T = KovaMin(KovaMax(p.persistence * 0.01f, 0.0f), 1.0f);
  const float F = KovaMin(KovaMax(p.phosphor * 0.01f, 0.0f), 1.0f);
  const float G = KovaMin(KovaMax(p.afterglowGain * 0.01f, 0.0f), 1.0f);
  if (T > 0.0001f || F > 0.0001f || G > 0.0001f) {
    const float dt = KovaMax(1.0f, p.frameMs);
    const int own = p.phosphorEnable > 0.5f;
    const float k = (0.02f + 0.18f * T) * (0.20f + 0.80f * F) * (1.0f + 1.6f * G);
    col.x = col.x + blur.x * k * crt_persistence_weight(own ? p.phosphorDecayR : 16.0f, dt);
    col.y = col.y + blur.y * k * crt_persistence_weight(own ? p.phosphorDecayG : 16.0f, dt);
    col.z = col.z + blur.z * k * crt_persistence_weight(own ? p.phosphorDecayB : 16.0f, dt);
  }
  const float d = p.diffusion * 0.01f;
  if (d > 0.0f) col = col * (1.0f - d) + blur * d;
  return col;
}

/* ------------------------------------------------- phosphor, degauss, glass */

/* The phosphor's colour: 1 P22 by powers; 2 green, 3 black and white, 4 amber,
   5 white tints of the luma; any other type keeps the clamped colour. */
KOVA_DEVICE float4 crt_phosphor_type(KOVA_BLOCK p, float4 col) {
  col = crt_clamp01_nan3(col);
  const float l = crt_luma709(col);
  const int type = crt_round_mode(p.phosphorType);
  if (type == 1)
    return KovaFloat4(crt_colour_pow(col.x, 0.95f) * 1.05f, crt_colour_pow(col.y, 0.98f) * 1.02f,
                      crt_colour_pow(col.z, 1.1f) * 0.95f, col.w);
  if (type == 2) return KovaFloat4(0.2f * l, 1.2f * l, 0.15f * l, col.w);
  if (type == 3) return KovaFloat4(0.95f * l, 0.95f * l, 1.05f * l, col.w);
  if (type == 4) return KovaFloat4(1.0f * l, 0.75f * l, 0.1f * l, col.w);
  if (type == 5) return KovaFloat4(0.95f * l, 1.0f * l, 1.05f * l, col.w);
  return col;
}

/* The degauss coil's fading colour swing. */
KOVA_DEVICE float4 crt_degauss(KOVA_BLOCK p, float4 col, float tBase) {
  if (p.deGaussState <= 0.001f) return col;
  const float d = p.deGaussState * 0.01f;
  const float o = KovaColourSin(200.0f * tBase) * d * KovaColourExp(-3.0f * d);
  return KovaFloat4(crt_clamp01_nan(col.x + 0.50f * o), crt_clamp01_nan(col.y - 0.35f * o),
                    crt_clamp01_nan(col.z + 0.20f * o), col.w);
}

/* The reference layer's position for glass position (gx, gy): the tube's
   curvature (shape rounded), keystone and tilt driven by the glass position,
   rotation, linearity, overscan and breathing. */
KOVA_DEVICE float2 crt_reference_warp(KOVA_BLOCK p, float gx, float gy) {
  float2 n = crt_warp_curvature(p, KovaFloat2(gx, gy), crt_round_mode(p.tubeShape));
  n.x = n.x * crt_keystone_h(p, gy);
  n.y = n.y * crt_keystone_v(p, gx);
  n = crt_warp_rotation(p, n);
  n.x = n.x * crt_glass_tilt_scale(p, gy);
  return crt_warp_linearity_overscan(p, n);
}

KOVA_DEVICE float crt_finite_or_zero(float v) { return KovaIsFinite(v) ? v : 0.0f; }

/* The glass: its highlight, the room and the reference layer reflected in it,
   and glare, at glass position (gx, gy). */
KOVA_DEVICE float4 crt_glass(KOVA_BLOCK p, float4 col, uint x, uint y, uint inWidth, uint inHeight, float gx, float gy,
                             float tBase, KOVA_FRAME_IN inRef, int inRefPitch, uint inRefWidth, uint inRefHeight) {
  const float r = p.reflectivity * 0.01f;
  const float m = p.surfReflection * 0.01f;
  const float q = p.surfGlare * 0.01f;
  if (r <= 0.0001f && m <= 0.0001f && q <= 0.0001f) return col;
  const float t = p.glassTilt * 3.14159f / 180.0f;
  const float u = gx * KovaColourCos(t) + gy * KovaColourSin(t);
  const float highlight = crt_colour_pow(KovaMax(0.0f, 1.0f - KovaAbs(u)), 3.0f) * 0.25f * r *
                          (1.0f + 0.03f * KovaColourSin(6.28318f * tBase));
  const float radius = KovaMin(1.0f, KovaColourSqrt(gx * gx + gy * gy));
  if (m > 0.0001f) {
    const float r1 = 0.5f * hash31(crt_frame_cell(x, inWidth, 24), crt_frame_cell(y, inHeight, 24), 42.0f) + 0.5f;
    const float r2 = 0.5f * hash31(crt_frame_cell(x, inWidth, 7), crt_frame_cell(y, inHeight, 7), 77.0f) + 0.5f;
    const float v = crt_colour_pow(KovaMax(0.0f, 1.0f - 0.85f * radius), 1.9f);
    const float room = v * (0.35f + 0.65f * (0.65f * r1 + 0.35f * r2)) * 0.22f * m;
    const float wob = 1.0f + 0.08f * KovaColourSin(6.28318f * (0.07f * tBase + 0.17f * u));
    const float warm = room * wob;
    const float cool = room * (1.0f - 0.35f * wob);
    col.x = KovaMin(1.0f, col.x + 0.85f * warm + 0.30f * cool);
    col.y = KovaMin(1.0f, col.y + 0.60f * warm + 0.40f * cool);
    col.z = KovaMin(1.0f, col.z + 0.30f * warm + 0.70f * cool);
    if (p.hasRefLayer > 0.5f && KovaFrameGiven(inRef) && inRefWidth > 0u && inRefHeight > 0u) {
      const float2 w = crt_reference_warp(p, gx, gy);
      const float reach = KovaMin(1.0f, KovaSqrt(w.x * w.x + w.y * w.y));
      const float s = m * (0.1f + 0.9f * reach * reach);
      if (s > 0.001f) {
        const float4 ref =
            sample_bilinear(inRef, inRefPitch, inRefWidth, inRefHeight, (0.5f * w.x + 0.5f) * (float)(inRefWidth - 1u),
                            (0.5f * w.y + 0.5f) * (float)(inRefHeight - 1u), 3.0f);
        col.x = KovaMin(1.0f, col.x + s * crt_finite_or_zero(ref.x));
        col.y = KovaMin(1.0f, col.y + s * crt_finite_or_zero(ref.y));
        col.z = KovaMin(1.0f, col.z + s * crt_finite_or_zero(ref.z));
      }
    }
  }
  if (q > 0.0001f) {
    const float spot = 0.5f * hash31(crt_frame_cell(x, inWidth, 18), crt_frame_cell(y, inHeight, 18), 131.0f) + 0.5f;
    const float glare = q * (0.05f + 0.20f * crt_colour_pow(KovaMax(0.0f, 1.0f - radius), 1.15f)) *
                        (0.35f + 0.65f * crt_colour_pow(KovaMax(0.0f, 1.0f - KovaAbs(0.65f * u)), 2.2f)) *
                        (0.55f + 0.45f * spot) * (0.25f + 0.75f * KovaColourSqrt(KovaMax(0.0f, crt_luma709(col))));
    col = crt_rgb_add_min1(col, glare);
  }
  if (highlight > 0.0f) col = crt_rgb_add_min1(col, highlight);
  return col;
}

/* Dirt and scratches on the glass, fixed per glass cell. */
KOVA_DEVICE float4 crt_glass_dirt(KOVA_BLOCK p, float4 col, uint x, uint y, uint inWidth, uint inHeight) {
  if (p.glassDirt * 0.01f <= 0.001f && p.glassScratches * 0.01f <= 0.001f) return col;
  const float dirt =
      crt_smoothstep(0.7f, 1.0f, hash31(crt_frame_cell(x, inWidth, 200), crt_frame_cell(y, inHeight, 200), 101.0f)) *
      p.glassDirt * 0.01f;
  const float scratch =
      crt_smoothstep(0.98f, 1.0f, hash31(crt_frame_cell(x, inWidth, 50), crt_frame_cell(y, inHeight, 1000), 202.0f)) *
      p.glassScratches * 0.01f;
  col = col * (1.0f - (0.5f * dirt + 0.3f * scratch));
  const float mr = p.surfReflection * 0.01f + p.reflectivity * 0.01f;
  if (mr > 0.0f) col = crt_rgb_add_min1(col, 2.0f * scratch * mr);
  return col;
}

/* ------------------------------------------------------------------ camera */

/* Exposure (ISO, compensation and the gain multiplier) and white balance. */
KOVA_DEVICE float4 crt_camera_exposure(KOVA_BLOCK p, float4 col) {
  col = col * (KovaMax(0.1f, p.isoGain) * crt_colour_pow(2.0f, p.exposureCompEV) * p.gainMul);
  const float K = KovaMin(KovaMax(p.wbKelvin, 2000.0f), 12000.0f);
  if (KovaAbs(K - 6500.0f) > 10.0f) {
    if (K < 6500.0f) {
      const float t = (6500.0f - K) / 4500.0f;
      col = crt_rgb_scale(col, 1.0f - 0.4f * t, 1.0f, 1.0f + 0.6f * t);
    } else {
      const float t = (K - 6500.0f) / 5500.0f;
      col = crt_rgb_scale(col, 1.0f + 0.4f * t, 1.0f, 1.0f - 0.4f * t);
    }
  }
  return col;
}

/* Contrast, the load's colour temperature, purity stains, the camera, its sensor
   noise and the phosphor's grain. */
KOVA_DEVICE float4 crt_picture_camera_grain(KOVA_BLOCK p, float4 col, uint x, uint y, uint inWidth, uint inHeight,
                                            float tBase) {
  const float fxi = (float)x;
  const float fyi = (float)y;
  col.x = (col.x - 0.5f) * p.contrast + 0.5f;
  col.y = (col.y - 0.5f) * p.contrast + 0.5f;
  col.z = (col.z - 0.5f) * p.contrast + 0.5f;
  if (p.colorTempShift > 0.0001f) {
    const float w = p.colorTempShift * 0.01f * KovaMin(KovaMax(p.apl, 0.0f), 1.0f) * 0.08f;
    col = crt_rgb_scale(col, 1.0f + 0.5f * w, 1.0f + 0.1f * w, 1.0f - 0.4f * w);
  }
  if (p.proPurity < 99.99f) {
    const float i = KovaMin(KovaMax(1.0f - 0.01f * p.proPurity, 0.0f), 1.0f);
    const float nX = 2.0f * fxi / (float)inWidth - 1.0f;
    const float nY = 2.0f * fyi / (float)inHeight - 1.0f;
    const float stain =
        0.65f * (0.5f * hash31(crt_frame_cell(x, inWidth, 10), crt_frame_cell(y, inHeight, 10), 901.0f) + 0.5f) +
        0.35f * (0.5f * hash31(crt_frame_cell(x, inWidth, 4), crt_frame_cell(y, inHeight, 4), 902.0f) + 0.5f);
    const float k = i * (0.15f + 0.35f * KovaMin(1.0f, KovaColourSqrt(nX * nX + nY * nY)));
    col = crt_rgb_scale(col, 1.0f + 1.4f * k * (stain - 0.5f), 1.0f - 0.9f * k * (stain - 0.5f),
                        1.0f + 1.2f * k * (0.5f - stain));
  }
  col = crt_camera_exposure(p, col);
  if (p.sensorNoise > 0.0001f) {
    const float a = 0.002f * p.sensorNoise * KovaColourSqrt(KovaMax(0.1f, p.isoGain));
    col.x = KovaMax(0.0f, col.x + a * (hash31_seeded(fxi, fyi, tBase, 0.0f) - 0.5f));
    col.y = KovaMax(0.0f, col.y + a * (hash31_seeded(fxi + 113.0f, fyi + 29.0f, tBase, 1.0f) - 0.5f));
    col.z = KovaMax(0.0f, col.z + a * (hash31_seeded(fxi - 57.0f, fyi + 101.0f, tBase, 2.0f) - 0.5f));
  }
  const float n = (0.008f * (hash31(KovaHold(1.7f * fxi), KovaHold(1.3f * fyi), 5501.0f) - 0.5f) +
                   0.004f * (hash31(fxi, fyi, KovaHold(KovaHold(60.0f * tBase) + 7703.0f)) - 0.5f)) *
                  (0.3f + 0.7f * KovaColourSqrt(KovaMax(0.0f, crt_luma709(col))));
  col.x = KovaMax(0.0f, col.x + n);
  col.y = KovaMax(0.0f, col.y + 0.9f * n);
  col.z = KovaMax(0.0f, col.z + 1.1f * n);
  return col;
}

/* ------------------------------------------------------------ tube physics */

/* The mean of the four reads at (fx -+ r, fy) and (fx, fy -+ r). */
KOVA_DEVICE float4 crt_cross_mean(KOVA_BLOCK p, KOVA_FRAME_IN src, int pitch, uint srcW, uint srcH, float fx, float fy,
                                  float r) {
  return (crt_bloom_bilinear(p, src, pitch, srcW, srcH, fx - r, fy) +
          crt_bloom_bilinear(p, src, pitch, srcW, srcH, fx + r, fy) +
          crt_bloom_bilinear(p, src, pitch, srcW, srcH, fx, fy - r) +
          crt_bloom_bilinear(p, src, pitch, srcW, srcH, fx, fy + r)) *
         0.25f;
}

/* CRT Gamma within its slider's valid range (NaN gives the low end): a
   negative gamma would raise black to a negative power. */
KOVA_DEVICE float crt_gamma(KOVA_BLOCK p) {
  return KovaMin(KOVA_CRT_GAMMA_MAX, KovaMax(KOVA_CRT_GAMMA_MIN, p.crtGamma));
}

/* Focus breathing, vertical bandwidth, grid drift, beam diffraction, phosphor
   unevenness, tube aging, dynamic gamma and channel sag; the reads are of the
   source at the pixel's centre (fx, fy). */
KOVA_DEVICE float4 crt_tube_physics(KOVA_BLOCK p, float4 col, KOVA_FRAME_IN src, int pitch, uint srcW, uint srcH,
                                    float fx, float fy, float gx, float gy, float tBase) {
  if (p.focusBreathing > 0.001f) {
    const float r = 2.5f * (p.focusBreathing * 0.01f) * crt_pow(KovaMax(0.0f, crt_luma709(col)), 0.333f);
    if (r > 0.05f) {
      const float w = KovaMin(0.6f, 0.4f * r);
      col = col * (1.0f - w) + crt_cross_mean(p, src, pitch, srcW, srcH, fx, fy, r) * w;
    }
  }
  if (p.vertBandwidth > 0.001f) {
    const float v = p.vertBandwidth * 0.01f;
    const float w = KovaMin(0.35f, 0.35f * v);
    const float4 up = crt_bloom_bilinear(p, src, pitch, srcW, srcH, fx, fy - 1.5f * v);
    const float4 down = crt_bloom_bilinear(p, src, pitch, srcW, srcH, fx, fy + 1.5f * v);
    col = col * (1.0f - w) + (up + down) * (0.5f * w);
  }
  if (p.gridBiasDrift > 0.001f)
    col = col * (1.0f + 0.05f * (p.gridBiasDrift * 0.01f) *
                            (0.6f * KovaColourSin(0.19f * tBase) + 0.4f * KovaColourSin(0.071f * tBase + 2.1f)));
  if (p.beamDiffraction > 0.001f) {
    const float l = crt_luma709(col);
    if (l > 0.15f) {
      const float d = p.beamDiffraction * 0.01f;
      col = crt_rgb_min1(col + crt_cross_mean(p, src, pitch, srcW, srcH, fx, fy, 1.5f + 2.0f * d) * (0.08f * d * l));
    }
  }
  if (p.phosphorUnevenness > 0.001f) {
    const float u = p.phosphorUnevenness * 0.01f;
    col = crt_rgb_scale(col, 1.0f + 0.05f * u, 1.0f, 1.0f - 0.03f * u);
  }
  if (p.tubeAging > 0.001f) {
    const float a = p.tubeAging * 0.01f;
    const float age = KovaMax(0.0f, 1.0f - (gx * gx + gy * gy));
    col = col * (1.0f - 0.12f * a * age);
    const float w = 0.04f * a * age;
    col.x = KovaMin(1.0f, col.x + 0.5f * w);
    col.z = KovaMax(0.0f, col.z - w);
  }
  if (p.dynamicGamma > 0.001f) {
    const float g = crt_gamma(p);
    const float r = (g + 0.5f * (p.apl - 0.5f) * p.dynamicGamma * 0.01f) / KovaMax(0.001f, g);
    if (KovaAbs(r - 1.0f) > 0.005f)
      col = KovaFloat4(crt_colour_pow(KovaMax(0.0f, col.x), r), crt_colour_pow(KovaMax(0.0f, col.y), r),
                       crt_colour_pow(KovaMax(0.0f, col.z), r), col.w);
  }
  if (p.channelSag > 0.001f) {
    const float s = p.channelSag * 0.01f;
    const float l = crt_luma709(col);
    col = crt_rgb_scale(col, 1.0f - 0.12f * s * l, 1.0f - 0.08f * s * l, 1.0f - 0.04f * s * l);
  }
  return col;
}

/* The clamp to 0..1 (NaN to 0), then the output gamma. */
KOVA_DEVICE float4 crt_output_gamma(KOVA_BLOCK p, float4 col) {
  col = crt_clamp01_nan3(col);
  const float r = crt_gamma(p) / KovaMax(0.001f, p.outputGamma);
  if (KovaAbs(r - 1.0f) > 0.01f)
    col = KovaFloat4(crt_colour_pow(KovaMax(0.0f, col.x), r), crt_colour_pow(KovaMax(0.0f, col.y), r),
                     crt_colour_pow(KovaMax(0.0f, col.z), r), col.w);
  return col;
}

/* ----------------------------------------------------------- glitch window */

/* The frame's planned glitch window: the source redrawn inside it, displaced,
   colour-split and torn by lines; modes 2 and 4 shade around it. */
KOVA_DEVICE float4 crt_glitch_window(KOVA_BLOCK p, float4 col, KOVA_FRAME_IN src, int pitch, uint srcW, uint srcH,
                                     uint x, uint y, float tBase) {
  const float g = p.glitchIntensity / 100.0f;
  const int mode = crt_round_mode(p.glitchMode);
  if (g <= 0.0001f || crt_round_mode(p.glitchHold) <= 0 || mode == 0) return col;
  const float xN = (float)x / (float)srcW;
  const float yN = (float)y / (float)srcH;
  const float wX = KovaMax(0.000001f, p.glitchWinX1 - p.glitchWinX0);
  const float wY = KovaMax(0.000001f, p.glitchWinY1 - p.glitchWinY0);
  const float F = (float)crt_round_mode(p.glitchFrameIdx);
  const float cX = 0.5f * (p.glitchWinX0 + p.glitchWinX1);
  const float cY = 0.5f * (p.glitchWinY0 + p.glitchWinY1);
  const float dBox = KovaMax(KovaAbs(xN - cX) / (0.5f * wX), KovaAbs(yN - cY) / (0.5f * wY));
  if (dBox <= 1.15f) {
    const float e = KovaMin(
        KovaMax((1.0f - crt_smoothstep(0.78f, 1.0f, dBox)) * (1.0f - crt_smoothstep(1.0f, 1.15f, dBox)), 0.0f), 1.0f);
    const float j = (hash31(KovaFloor(0.5f * (float)y), F, 971.0f) - 0.5f) * (0.06f + 0.10f * g);
    const float e2 = KovaMin(KovaMax(e + j * e, 0.0f), 1.0f);
    const float u = (xN - p.glitchWinX0) / wX;
    const float v = (yN - p.glitchWinY0) / wY;
    float su = 0.5f + (u - 0.5f) * p.glitchSrcScaleX + p.glitchSrcOffX;
    float sv = 0.5f + (v - 0.5f) * p.glitchSrcScaleY + p.glitchSrcOffY;
    su = su + KovaSin(6.28318f * (v * (8.0f + 6.0f * g) + tBase * (1.1f + 0.5f * g))) * (0.007f + 0.020f * g);
    if (mode == 2) su = su + (hash31((float)x, F, 953.0f) - 0.5f) * 0.05f * g;
    if (mode == 3) sv = sv + KovaSin(6.28318f * (8.0f * v + 1.3f * tBase)) * 0.05f * g;
    if (mode == 4) su = su + KovaSin(6.28318f * (6.0f * u + 1.7f * tBase)) * 0.03f * g;
    su = KovaMin(KovaMax(su, -0.05f), 1.05f);
    sv = KovaMin(KovaMax(sv, -0.05f), 1.05f);
    const float sx = su * (float)srcW;
    const float sy = sv * (float)srcH;
    float4 s = crt_bloom_internal(p, src, pitch, srcW, srcH, sx, sy);
    const float c = (0.6f + 1.4f * g) * e2;
    s.x = 0.65f * s.x + 0.35f * crt_bloom_internal(p, src, pitch, srcW, srcH, sx + c, sy).x;
    s.z = 0.65f * s.z + 0.35f * crt_bloom_internal(p, src, pitch, srcW, srcH, sx - c, sy).z;
    if (hash31((float)y, F, 977.0f) > 0.988f - 0.02f * g) s = s * (1.0f - (0.45f + 0.35f * g));
    if (mode == 4) s = crt_rgb_min1(s * (1.10f + 0.20f * g));
    const float k = (0.55f + 0.35f * g) * e2;
    const float a = col.w;
    col = col * (1.0f - k) + s * k;
    col.w = a;
  } else if ((mode == 2 || mode == 4) && dBox <= 1.35f) {
    const float shade = 1.0f - (0.05f + 0.18f * g) * (1.0f - crt_smoothstep(1.0f, 1.35f, dBox));
    col = crt_rgb_scale(col, shade, shade, shade);
  }
  return col;
}

/* ---------------------------------------------------------- output controls */

/* Black level and burn-in. */
KOVA_DEVICE float4 crt_black_level_burn_in(KOVA_BLOCK p, float4 col) {
  if (p.blackLevel > 0.001f) {
    const float floorLevel = p.blackLevel * 0.01f * 0.08f;
    col = KovaFloat4(KovaMax(col.x, floorLevel), KovaMax(col.y, floorLevel), KovaMax(col.z, floorLevel), col.w);
  }
  if (p.burnIn > 0.001f) {
    const float l = crt_luma709(col);
    const float b = l * crt_smoothstep(0.45f, 0.85f, l) * p.burnIn * 0.01f * 0.12f;
    col = crt_rgb_min1(KovaFloat4(col.x + 1.05f * b, col.y + b, col.z + 0.85f * b, col.w));
  }
  return col;
}

/* How much of the picture the opening line (style 0) or disc (1) shows at
   progress p, or p itself for the fade; the last 15 % restore it fully. */
KOVA_DEVICE float crt_power_reveal(int style, float p, float uP, float vP, float minWidth) {
  float v;
  if (style == 0)
    v = 1.0f - crt_smoothstep(0.0f, minWidth + 1.5f * p * p, KovaAbs(vP));
  else if (style == 1)
    v = 1.0f - crt_smoothstep(0.0f, minWidth + 1.6f * p * p, KovaColourSqrt(uP * uP + vP * vP));
  else
    v = p;
  return v + (1.0f - v) * crt_smooth01((p - 0.85f) / 0.15f);
}

/* The power state: 1 switching on with the warm-up glow, 2 switching off with
   its afterglow, 3 a channel switch's static (at tRaw). */
KOVA_DEVICE float4 crt_power_state(KOVA_BLOCK p, float4 col, uint x, uint y, uint inWidth, uint inHeight, float tRaw) {
  if (p.powerMode <= 0.5f) return col;
  const int mode = crt_round_mode(p.powerMode);
  const float pr = KovaMin(KovaMax(p.powerProgress * 0.01f, 0.0f), 1.0f);
  const int style = crt_round_mode(p.collapseStyle);
  const float uP = 2.0f * (float)x / (float)inWidth - 1.0f;
  const float vP = 2.0f * (float)y / (float)inHeight - 1.0f;
  if (mode == 1) {
    const float v = crt_power_reveal(style, pr, uP, vP, 0.005f);
    const float w = (1.0f - pr) * p.warmupGlow * 0.01f;
    return KovaFloat4(col.x * v + 0.35f * w * v, col.y * v + 0.28f * w * v, col.z * v + 0.20f * w * v, col.w);
  }
  if (mode == 2) {
    const float v = crt_power_reveal(style, pr, uP, vP, 0.003f);
    const float a = 0.02f * (1.0f - pr);
    return KovaFloat4(col.x * v + a, col.y * v + 0.9f * a, col.z * v + 0.7f * a, col.w);
  }
  if (mode == 3) {
    const float m = KovaMax(0.0f, 1.0f - pr) * p.staticNoise * 0.01f;
    if (m > 0.001f) {
      const float fx = (float)x;
      const float fy = (float)y;
      col.x = col.x * (1.0f - m) + 1.05f * m * hash31(KovaHold(1.1f * fx), KovaHold(0.9f * fy), KovaHold(97.0f * tRaw));
      col.y = col.y * (1.0f - m) + m * hash31(KovaHold(0.8f * fx), KovaHold(1.3f * fy), KovaHold(131.0f * tRaw));
      col.z = col.z * (1.0f - m) + 0.9f * m * hash31(KovaHold(1.4f * fx), KovaHold(0.7f * fy), KovaHold(173.0f * tRaw));
    }
  }
  return col;
}

/* The screen mask's coverage at (u, v): 1 inside the circle (shape 2) or the
   rounded rectangle of scale sc, falling to 0 over the softness w. */
KOVA_DEVICE float crt_screen_mask_at(int shape, float sc, float w, float u, float v) {
  float d;
  if (shape == 2) {
    d = KovaColourSqrt(u * u + v * v) / sc;
  } else {
    const float a = KovaAbs(u) / sc;
    const float b = KovaAbs(v) / sc;
    d = crt_colour_pow(a * a * a * a + b * b * b * b, 0.25f);
  }
  return 1.0f - crt_smooth01((d - 1.0f) / w);
}

/* The screen mask's coverage of pixel (x, y), averaged over a cross of five
   points two pixels apart in high quality. */
KOVA_DEVICE float crt_screen_mask(KOVA_BLOCK p, uint x, uint y, uint inWidth, uint inHeight) {
  const float sc = KovaMin(KovaMax(p.screenMaskScale * 0.01f, 0.1f), 1.5f);
  const float w = 0.06f + 0.24f * KovaMin(KovaMax(p.screenMaskSoftness * 0.01f, 0.0f), 1.0f);
  const int shape = crt_round_mode(p.screenMaskShape);
  const float u = 2.0f * (float)x / (float)inWidth - 1.0f;
  const float v = 2.0f * (float)y / (float)inHeight - 1.0f;
  float a = crt_screen_mask_at(shape, sc, w, u, v);
  if (p.screenMaskHQ > 0.5f) {
    const float du = 2.0f / (float)inWidth;
    const float dv = 2.0f / (float)inHeight;
    a = (a + crt_screen_mask_at(shape, sc, w, u - du, v) + crt_screen_mask_at(shape, sc, w, u + du, v) +
         crt_screen_mask_at(shape, sc, w, u, v - dv) + crt_screen_mask_at(shape, sc, w, u, v + dv)) /
        5.0f;
  }
  return a;
}

/* ------------------------------------------------------------------ the pass */

#define KOVA_ARGS_KOVABloomCompositeKernel(A, S)    \
  A(KOVA_FRAME_IN, inSrc) S A(KOVA_FRAME_IN, inRef) \
  S A(KOVA_FRAME_OUT, outDst)                       \
  S A(int, inSrcPitch)                              \
  S A(int, inDstPitch)                              \
  S A(uint, inWidth)                                \
  S A(uint, inHeight)                               \
  S A(int, inRefPitch)                              \
  S A(uint, inRefWidth)                             \
  S A(uint, inRefHeight)                            \
  S A(KOVA_BLOCK, p)
KOVA_KERNEL(KOVABloomCompositeKernel, inWidth, inHeight) {
  if (x >= inWidth || y >= inHeight) return;
  const float tRaw = crt_time_raw(p);
  const float tBase = crt_time_base(p, tRaw);
  const float hardTubeMask = crt_hard_tube_mask(p, x, y, inWidth, inHeight);
  const float gx = 2.0f * (float)x / (float)inWidth - 1.0f;
  const float gy = 2.0f * (float)y / (float)inHeight - 1.0f;
  float4 col = crt_texel(inSrc, inSrcPitch, x, y);
  if (crt_bloom_spreads(p))
    col = crt_bloom_spread(p, col, inSrc, inSrcPitch, inWidth, inHeight, x, y, crt_quality_level(p));
  if (p.shutterEnabled > 0.5f) {
    const float f = p.shutterFlicker / 100.0f;
    if (f > 0.0001f) {
      const float k = 1.0f - 0.5f * f + f * hash31(KovaFloor(KovaHold(60.0f * tBase)), 99.0f, 1.0f);
      col = crt_rgb_scale(col, k, k, k);
    }
  }
  col = crt_phosphor_type(p, col);
  col = crt_degauss(p, col, tBase);
  col = crt_glass(p, col, x, y, inWidth, inHeight, gx, gy, tBase, inRef, inRefPitch, inRefWidth, inRefHeight);
  col = crt_glass_dirt(p, col, x, y, inWidth, inHeight);
  col = crt_picture_camera_grain(p, col, x, y, inWidth, inHeight, tBase);
  col = crt_tube_physics(p, col, inSrc, inSrcPitch, inWidth, inHeight, crt_at_most_last_centre((float)x + 0.5f, inWidth),
                         crt_at_most_last_centre((float)y + 0.5f, inHeight), gx, gy, tBase);
  col = crt_output_gamma(p, col);
  col = crt_glitch_window(p, col, inSrc, inSrcPitch, inWidth, inHeight, x, y, tBase);
  col.w = 1.0f;
  col = crt_black_level_burn_in(p, col);
  col = crt_power_state(p, col, x, y, inWidth, inHeight, tRaw);
  if (p.screenMaskEnabled > 0.5f) {
    const float a = crt_screen_mask(p, x, y, inWidth, inHeight);
    if (crt_round_mode(p.screenMaskMode) <= 1) col.w = a;
    col = crt_rgb_scale(col, a, a, a);
  }
  col = crt_rgb_scale(col, hardTubeMask, hardTubeMask, hardTubeMask);
  KovaStore4(outDst, KovaPixelIndex(x, y, inDstPitch), KovaFloat4(col.z, col.y, col.x, col.w));
}

#if KOVA_HAS_SHADERS
KOVA_SHADER(KOVABloomCompositeKernel, BloomKernelConstants) {
  KOVABloomCompositeKernelItem(x, y, t0, t1, u0, cb.inSrcPitch, cb.inDstPitch, cb.inWidth, cb.inHeight, cb.inRefPitch,
                               cb.inRefWidth, cb.inRefHeight, cb.p);
}
#endif

#endif /* KOVA_BLOOM_COMPOSITE_H */
