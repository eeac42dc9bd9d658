/* The device functions the two render passes share: shaping and random
   functions, the camera shutter's light curve, the frame samplers with the edge
   modes and the internal-resolution footprint, and the phosphor-mask generators.
   All arithmetic is single precision; 2 pi is written 6.28318 and pi 3.14159.
   Samplers return (R, G, B, A) from frames stored (B, G, R, A); a frame of width
   w and height h has its pixel centres at 0..w-1 by 0..h-1. */
#ifndef KOVA_KERNEL_HELPERS_H
#define KOVA_KERNEL_HELPERS_H

/* Hermite step; edge0 above edge1 gives a falling step (1 at or below edge1,
   0 at or above edge0). */
KOVA_DEVICE float crt_smoothstep(float edge0, float edge1, float x) {
  const float t = KovaMin(KovaMax((x - edge0) / (edge1 - edge0), 0.0f), 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

/* The sine-scramble random value of a 2-D point, in [0, 1). The sine's argument
   is rounded step by step as written, since the result moves by about 40000
   times any change of it; callers round the point's own arithmetic the same way. */
KOVA_DEVICE float crt_rand(float2 co) {
  const float a = KovaHold(KovaHold(12.9898f * co.x) + KovaHold(78.233f * co.y));
  const float s = KovaSin(a) * 43758.5453f;
  return s - KovaFloor(s);
}

/* base^e through one rule in every dialect: any base to the power 0 is 1, and 0
   to a positive power is 0 (a library pow under fast math may give NaN for
   both). Callers keep the base at or above 0. crt_pow is exact, for values that
   move a position or pick a branch; crt_colour_pow is the colour maths' power. */
KOVA_DEVICE int crt_pow_ruled(float base, float e) { return e == 0.0f || (base == 0.0f && e > 0.0f); }
KOVA_DEVICE float crt_pow_ruled_value(float e) { return (e == 0.0f) ? 1.0f : 0.0f; }
KOVA_DEVICE float crt_pow(float base, float e) {
  return crt_pow_ruled(base, e) ? crt_pow_ruled_value(e) : KovaPow(base, e);
}
KOVA_DEVICE float crt_colour_pow(float base, float e) {
  return crt_pow_ruled(base, e) ? crt_pow_ruled_value(e) : KovaColourPowr(base, e);
}

KOVA_DEVICE float crt_mod(float x, float y) { return x - y * KovaFloor(x / y); }

/* v reflected into 0..maxV (0 when maxV is not above 0). */
KOVA_DEVICE float crt_mirror(float v, float maxV) {
  const float per = 2.0f * maxV;
  if (per <= 0.0f) return 0.0f;
  float m = crt_mod(v, per);
  if (m < 0.0f) m = m + per;
  return (m > maxV) ? 2.0f * maxV - m : m;
}

/* Clamped to 0..1, NaN (tested by its bits) to 0. */
KOVA_DEVICE float crt_clamp01_nan(float v) { return KovaSaturate(v); }
/* The colour channels of an (R, G, B, A) value clamped so; alpha kept. */
KOVA_DEVICE float4 crt_clamp01_nan3(float4 c) {
  return KovaFloat4(crt_clamp01_nan(c.x), crt_clamp01_nan(c.y), crt_clamp01_nan(c.z), c.w);
}

/* Integer-free hash of three values, uniform in [0, 1). Each argument takes part:
   the third one's fraction is stirred by the first sum before the second. The
   sums are rounded step by step as written (the last bit of the first sum moves
   the result by about 0.03), so every dialect, fast math included, agrees. */
KOVA_DEVICE float hash31(float x, float y, float z) {
  float px = KovaFract(KovaHold(0.1031f * x));
  float py = KovaFract(KovaHold(0.1031f * y));
  float pz = KovaFract(KovaHold(0.1031f * z));
  const float s = KovaHold(KovaHold(KovaHold(px * (py + 33.33f)) + KovaHold(py * (pz + 33.33f))) +
                           KovaHold(pz * (px + 33.33f)));
  px = px + s;
  pz = KovaFract(KovaHold(pz + s));
  const float t = KovaHold(KovaHold(KovaHold(px * (pz + 33.33f)) + KovaHold(px * (px + 33.33f))) +
                           KovaHold(px * (py + 33.33f)));
  py = KovaHold(py + t);
  return KovaFract(KovaHold((px + py) * pz));
}
KOVA_DEVICE float hash31_seeded(float x, float y, float t, float seed) { return hash31(x + seed, y + seed, t); }

/* The light a filming camera's shutter collects from the phosphor's decaying
   flashes, as a factor: t in seconds, yFrac the line's height 0..1, decayMs the
   phosphor's decay. 1 while the shutter is off. */
KOVA_DEVICE float crt_shutter_curve(KOVA_BLOCK p, float t, float yFrac, float decayMs) {
  if (p.shutterEnabled <= 0.5f) return 1.0f;
  const float rate = (p.refreshRate >= 2.0f) ? 50.0f : 60.0f;
  const float F = 1000.0f / rate;
  const float S = KovaIsNaN(p.shutterSpeedMs) ? 0.01f : KovaMax(p.shutterSpeedMs, 0.01f);
  const float D = (p.shutterType >= 1.5f) ? (KovaIsNaN(p.shutterReadoutMs) ? 0.0f : KovaMax(p.shutterReadoutMs, 0.0f)) : 0.0f;
  const float phase = KovaSaturate(p.shutterPhase);
  const float c = t + phase * F / 1000.0f + yFrac * D / 1000.0f;
  const float open = 1000.0f * c - S / 2.0f;
  const float close = 1000.0f * c + S / 2.0f;
  const float tau = KovaIsNaN(decayMs) ? 0.1f : KovaMax(decayMs, 0.1f);
  float delta = KovaFmod(close - yFrac * F, F);
  if (KovaIsNaN(delta)) delta = 0.0f;
  if (delta < 0.0f) delta = delta + F;
  const float p0 = close - delta;
  float total = 0.0f;
  for (int i = 0; i < 3; ++i) {
    const float flash = p0 - (float)i * F;
    const float start = KovaMax(open, flash);
    if (start < close) {
      const float d1 = (start - flash) / tau;
      const float d2 = (close - flash) / tau;
      if (d1 < 10.0f) total = total + tau * (KovaColourExp(-d1) - KovaColourExp(-d2));
    }
  }
  float avg = total / S * (F / tau);
  avg = avg * avg;
  const float s = p.shutterStrength / 100.0f;
  return 1.0f - s + s * avg;
}

/* ------------------------------------------------------------------ samplers */

/* The block's edge mode rounded and held to 1 transparent, 2 opaque black, 3 mirror. */
KOVA_DEVICE int crt_edge_mode(float edgeMode) {
  const int e = KovaTruncToInt(KovaRoundHalfAway(edgeMode));
  return (e < 1) ? 1 : ((e > 3) ? 3 : e);
}

/* Pixel (ix, iy) as (R, G, B, A). */
KOVA_DEVICE float4 crt_texel(KOVA_FRAME_IN f, int pitch, uint ix, uint iy) {
  const float4 v = KovaLoad4(f, KovaPixelIndex(ix, iy, pitch));
  return KovaFloat4(v.z, v.y, v.x, v.w);
}

KOVA_DEVICE float4 crt_lerp4(float4 a, float4 b, float t) { return a + (b - a) * t; }

/* A position on an axis of n pixels held at the last pixel centre n - 1: a
   position clamped to the frame reads its last pixel, not past the edge. */
KOVA_DEVICE float crt_at_most_last_centre(float v, uint n) { return KovaMin(v, (float)n - 1.0f); }

/* Bilinear (R, G, B, A) at (x, y). Outside 0..w-1 by 0..h-1: mirrored in mode 3,
   else (0, 0, 0, 1) in mode 2 and (0, 0, 0, 0) in mode 1. A NaN or infinite
   coordinate, or an empty frame, gives (0, 0, 0, 0). */
KOVA_DEVICE float4 sample_bilinear(KOVA_FRAME_IN f, int pitch, uint w, uint h, float x, float y, float edgeMode) {
  if (!KovaIsFinite(x) || !KovaIsFinite(y) || w == 0u || h == 0u) return KovaFloat4(0.0f, 0.0f, 0.0f, 0.0f);
  const int e = crt_edge_mode(edgeMode);
  const float maxX = (float)(w - 1u);
  const float maxY = (float)(h - 1u);
  if (x < 0.0f || x > maxX || y < 0.0f || y > maxY) {
    if (e != 3) return KovaFloat4(0.0f, 0.0f, 0.0f, (e == 2) ? 1.0f : 0.0f);
    x = crt_mirror(x, maxX);
    y = crt_mirror(y, maxY);
  }
  /* Held inside the frame as floats before they become indexes. */
  x = KovaMin(KovaMax(x, 0.0f), maxX);
  y = KovaMin(KovaMax(y, 0.0f), maxY);
  const float fx0 = KovaFloor(x);
  const float fy0 = KovaFloor(y);
  const uint x0 = (uint)KovaTruncToInt(fx0);
  const uint y0 = (uint)KovaTruncToInt(fy0);
  const uint x1 = (x0 + 1u < w) ? x0 + 1u : w - 1u;
  const uint y1 = (y0 + 1u < h) ? y0 + 1u : h - 1u;
  const float tx = x - fx0;
  const float ty = y - fy0;
  const float4 top = crt_lerp4(crt_texel(f, pitch, x0, y0), crt_texel(f, pitch, x1, y0), tx);
  const float4 bottom = crt_lerp4(crt_texel(f, pitch, x0, y1), crt_texel(f, pitch, x1, y1), tx);
  return crt_lerp4(top, bottom, ty);
}

/* The mean of scale x scale bilinear taps centred on (x, y), one pixel apart;
   scale at most KOVA_DOWNSAMPLE_SCALE_MAX, so a launch stays bounded. */
KOVA_DEVICE float4 sample_box(KOVA_FRAME_IN f, int pitch, uint w, uint h, float x, float y, int scale,
                              float edgeMode) {
  if (scale > KOVA_DOWNSAMPLE_SCALE_MAX) scale = KOVA_DOWNSAMPLE_SCALE_MAX;
  const float start = (float)(scale - 1) / 2.0f;
  float4 sum = KovaFloat4(0.0f, 0.0f, 0.0f, 0.0f);
  for (int l = 0; l < scale; ++l)
    for (int k = 0; k < scale; ++k)
      sum = sum + sample_bilinear(f, pitch, w, h, x - start + (float)k, y - start + (float)l, edgeMode);
  return sum * (1.0f / (float)(scale * scale));
}

/* The source as the internal resolution sees it: a box of scale x scale pixels
   when scale is above 1. */
KOVA_DEVICE float4 sample_internal(KOVA_FRAME_IN f, int pitch, uint w, uint h, float x, float y, int scale,
                                   float edgeMode) {
  if (scale > 1) return sample_box(f, pitch, w, h, x, y, scale, edgeMode);
  return sample_bilinear(f, pitch, w, h, x, y, edgeMode);
}

/* A Gaussian of sample_internal taps 0.8 pixel apart: 3 x 3 at quality 1 and 2,
   5 x 5 at quality 3; a single tap below sigma 0.5. */
KOVA_DEVICE float4 sample_gaussian_q(KOVA_FRAME_IN f, int pitch, uint w, uint h, float x, float y, float sigma,
                                     int scale, float edgeMode, int quality) {
  if (sigma < 0.5f) return sample_internal(f, pitch, w, h, x, y, scale, edgeMode);
  const int q = (quality < 1) ? 1 : ((quality > 3) ? 3 : quality);
  const int r = (q == 3) ? 2 : 1;
  float4 sum = KovaFloat4(0.0f, 0.0f, 0.0f, 0.0f);
  float weights = 0.0f;
  for (int j = -r; j <= r; ++j)
    for (int i = -r; i <= r; ++i) {
      const float wt = KovaColourExp(-(float)(i * i + j * j) / (2.0f * sigma * sigma));
      sum = sum + sample_internal(f, pitch, w, h, x + 0.8f * (float)i, y + 0.8f * (float)j, scale, edgeMode) * wt;
      weights = weights + wt;
    }
  return (weights > 0.0001f) ? sum * (1.0f / weights) : sum;
}

/* ------------------------------------------------------------ phosphor mask */

/* Row tests are bit tests on the signed row number, so negative rows alternate too. */
KOVA_DEVICE int crt_odd_row(float row) { return (KovaTruncToInt(row) & 1) != 0; }

/* Distance of a cell phase to a phosphor centre, across the cell edge when nearer. */
KOVA_DEVICE float crt_cell_distance(float phase, float centre) {
  const float d = KovaAbs(phase - centre);
  return (d > 0.5f) ? 1.0f - d : d;
}

/* How strongly the red, green and blue phosphors are lit at (x, y) of a mask of
   the given pitch, as (R, G, B, 0): type 2 aperture grille, 3 slot mask, any
   other dot triad. The phosphors sit at 0.166, 0.5 and 0.833 of a cell. */
KOVA_DEVICE float4 get_phosphor_mask(int type, float x, float y, float pitch, float sharpness) {
  float u = x / pitch;
  const float v = y / pitch;
  const float s = 0.05f + 0.1f * (1.0f - sharpness);
  float ph;
  float width;
  float k;
  if (type == 2) {
    ph = KovaFract(u);
    width = 0.1665f;
    k = 0.8f + 0.2f * sharpness;
  } else if (type == 3) {
    ph = KovaFract(u);
    const float row = KovaFloor(v);
    if (crt_odd_row(row)) ph = KovaFract(ph + 0.5f);
    width = 0.1665f;
    k = crt_smoothstep(0.45f, 0.40f, KovaAbs(v - row - 0.5f));
  } else {
    const float vd = 1.1547f * v;
    const float row = KovaFloor(vd);
    if (crt_odd_row(row)) u = u + 0.5f;
    ph = KovaFract(u);
    width = 0.30f;
    k = crt_smoothstep(0.48f, 0.40f, KovaAbs(vd - row - 0.5f));
  }
  const float r = crt_smoothstep(width + s, width - s, crt_cell_distance(ph, 0.166f));
  const float g = crt_smoothstep(width + s, width - s, crt_cell_distance(ph, 0.5f));
  const float b = crt_smoothstep(width + s, width - s, crt_cell_distance(ph, 0.833f));
  return KovaFloat4(r * k, g * k, b * k, 0.0f);
}

/* The mask as a viewer display's three subpixels see it: each colour sampled at
   its subpixel (offsets in viewer pitches; layout 0 stripes, 1 staggered), the
   offset shifted by the phase and turned by the angle, keeping only that colour. */
KOVA_DEVICE float4 crt_sample_viewer_profile(int layout, int type, float x, float y, float pitch, float sharpness,
                                             float viewerPitch, float angle, float phaseX, float phaseY) {
  const float ca = KovaCos(angle);
  const float sa = KovaSin(angle);
  const float rx = (layout == 1) ? -0.18f : -0.31f;
  const float ry = (layout == 1) ? -0.10f : 0.0f;
  const float gx = (layout == 1) ? 0.03f : 0.0f;
  const float bx = (layout == 1) ? 0.22f : 0.31f;
  const float by = (layout == 1) ? 0.10f : 0.0f;
  float ox = phaseX + rx * viewerPitch;
  float oy = phaseY + ry * viewerPitch;
  const float red = get_phosphor_mask(type, x + (ox * ca - oy * sa), y + (ox * sa + oy * ca), pitch, sharpness).x;
  ox = phaseX + gx * viewerPitch;
  oy = phaseY;
  const float green = get_phosphor_mask(type, x + (ox * ca - oy * sa), y + (ox * sa + oy * ca), pitch, sharpness).y;
  ox = phaseX + bx * viewerPitch;
  oy = phaseY + by * viewerPitch;
  const float blue = get_phosphor_mask(type, x + (ox * ca - oy * sa), y + (ox * sa + oy * ca), pitch, sharpness).z;
  return KovaFloat4(red, green, blue, 0.0f);
}

#endif /* KOVA_KERNEL_HELPERS_H */
