/* The render kernel's first stages: the two time bases, the tube geometry that
   maps an output position to a source position, and the sync disturbances that
   displace it. Positions are normalised, -1..1 across the frame. */
#ifndef KOVA_RENDER_GEOMETRY_H
#define KOVA_RENDER_GEOMETRY_H

/* Seconds: timeValue / timeScale, or the block's time when there is no scale. */
KOVA_DEVICE float crt_time_raw(KOVA_BLOCK p) { return (p.timeScale > 0.0f) ? p.timeValue / p.timeScale : p.time; }
/* Time held still for each 1 / posterizeFPS s when posterizing. */
KOVA_DEVICE float crt_time_base(KOVA_BLOCK p, float tRaw) {
  if (p.posterizeFPS > 0.0001f) return KovaFloor(tRaw * p.posterizeFPS) / p.posterizeFPS;
  return tRaw;
}

/* Curvature by tube shape (shape 2 and 3 cylinders across and upright, 4 flat,
   any other round) and barrel: both axes divided from the values before. */
KOVA_DEVICE float2 crt_warp_curvature(KOVA_BLOCK p, float2 n, int shape) {
  const float ax = (shape == 2) ? 0.7f : ((shape == 3) ? 1.3f : ((shape == 4) ? 0.5f : 1.0f));
  const float ay = (shape == 2) ? 1.3f : ((shape == 3) ? 0.7f : ((shape == 4) ? 0.5f : 1.0f));
  const float k = -p.curvature * 0.0004f;
  const float b = -p.barrelPin * 0.00002f;
  const float r2 = n.x * n.x + n.y * n.y;
  const float cx = n.x / (1.0f + k * (ax * r2 + 0.25f * (n.y * n.y)) + b * r2);
  const float cy = n.y / (1.0f + k * (ay * r2 + 0.25f * (n.x * n.x)) + b * r2);
  return KovaFloat2(cx, cy);
}
/* The keystone's horizontal and vertical factors, and the glass tilt's, at the
   position that drives each. */
KOVA_DEVICE float crt_keystone_h(KOVA_BLOCK p, float drive) { return 1.0f + p.keystoneH * 0.0005f * drive; }
KOVA_DEVICE float crt_keystone_v(KOVA_BLOCK p, float drive) { return 1.0f + p.keystoneV * 0.0005f * drive; }
KOVA_DEVICE float crt_glass_tilt_scale(KOVA_BLOCK p, float drive) { return 1.0f - p.glassTilt * 0.0016f * drive; }
/* The rotation in degrees, skipped when negligible. */
KOVA_DEVICE float2 crt_warp_rotation(KOVA_BLOCK p, float2 n) {
  const float a = p.rotation * 3.14159f / 180.0f;
  if (KovaAbs(a) <= 0.0001f) return n;
  const float ca = KovaCos(a);
  const float sa = KovaSin(a);
  return KovaFloat2(n.x * ca - n.y * sa, n.x * sa + n.y * ca);
}
/* Linearity, then overscan with breathing. */
KOVA_DEVICE float2 crt_warp_linearity_overscan(KOVA_BLOCK p, float2 n) {
  float nx = n.x + p.hLinearity * 0.001f * (n.x * n.x * n.x);
  float ny = n.y + p.vLinearity * 0.001f * (n.y * n.y * n.y);
  const float s = (1.0f + p.overscan * 0.01f) * p.breathingScale;
  if (s > 0.0001f) {
    nx = nx / s;
    ny = ny / s;
  }
  return KovaFloat2(nx, ny);
}

/* The tube's geometry at tBase: fit, curvature by the integer part of the tube
   shape and barrel, the physics pincushion, the mains ripple, keystone, rotation,
   glass tilt, linearity, overscan and breathing. */
KOVA_DEVICE float2 crt_warp(KOVA_BLOCK p, float2 n, float tBase) {
  if (p.fitScale > 0.0001f && KovaAbs(p.fitScale - 1.0f) > 0.0001f) n = n * p.fitScale;
  n = crt_warp_curvature(p, n, KovaTruncToInt(p.tubeShape));
  float nx = n.x;
  float ny = n.y;
  if (p.pincushion > 0.001f) {
    const float g = 1.0f + p.pincushion * 0.0004f * (nx * nx + ny * ny);
    nx = nx * g;
    ny = ny * g;
  }
  /* The mains ripple: 50 Hz for PAL and SECAM. */
  if (p.magRipple > 0.001f) {
    const float m = p.magRipple * 0.01f;
    const float rate = (p.refreshRate >= 2.0f) ? 50.0f : 60.0f;
    const float phase = tBase * rate * 6.28318f;
    const float w = 0.5f + 0.5f * KovaAbs(ny);
    nx = nx + KovaSin(phase) * m * 0.003f * w;
    ny = ny + KovaCos(0.5f * phase) * m * 0.0015f * w;
  }
  nx = nx * crt_keystone_h(p, ny);
  ny = ny * crt_keystone_v(p, nx);
  n = crt_warp_rotation(p, KovaFloat2(nx, ny));
  n.x = n.x * crt_glass_tilt_scale(p, n.y);
  return crt_warp_linearity_overscan(p, n);
}

/* The bad wire's wiggle and the sync glitch modes 1-3 (mode 1 a flagging band,
   2 a sideways jump, 3 a vertical bounce), at tBase. */
KOVA_DEVICE float2 crt_wire_glitch(KOVA_BLOCK p, float2 n, float t, float badWire) {
  float nx = n.x;
  float ny = n.y;
  const int mode = crt_round_mode(p.glitchMode);
  const float gL = p.glitchIntensity * 0.01f;
  const float wD = p.wireDropouts * 0.01f;
  const float wS = p.wireSpeed / 50.0f;
  const float wE = p.wireSeed / 1000.0f;
  /* Contact events. */
  const float E = KovaFloor(t * (0.6f + 1.4f * wS + 4.0f * wD));
  const int on = hash31(E, 17.0f, 100.0f * wE) < KovaMin(0.95f, 0.04f + 0.35f * wD + 0.20f * badWire + 0.08f * gL);
  /* Wiggle amplitude. */
  const float f = 1.0f + 5.0f * badWire + 2.0f * gL;
  const float c = t * (2.0f + 3.0f * wS);
  const float breath = 0.6f + 0.2f * KovaSin(c + 100.0f * wE) + 0.2f * KovaSin(1.618f * c + 50.0f * wE);
  const float curve = crt_pow(KovaMax(0.0f, breath), 3.0f - 2.0f * KovaMin(1.0f, badWire));
  float A = (badWire * badWire + 0.05f * gL) * 0.05f * curve;
  if (on) A = A * (1.8f + 1.2f * wD);
  /* The wave down the picture. */
  const float nY = 0.5f * ny + 0.5f;
  const float v = 1.0f + 0.5f * KovaSin(0.5f * t + 10.0f * wE);
  float T = t * (2.0f + 15.0f * f * wS * v) + 500.0f * wE;
  if (on) T = T + 6.0f + 10.0f * wS;
  const float wave = 0.6f * (KovaSin(20.0f * nY + T) + 0.6f * KovaSin(54.0f * nY - 1.5f * T));
  float tear = A * wave;
  const float slot = KovaFloor(60.0f * t);
  if (mode == 1)
    tear = tear + 0.15f * (1.0f + gL) * (0.5f + 0.5f * KovaSin(12.0f * t)) * KovaExp(-nY * (8.0f - 4.0f * gL)) *
                      (1.0f + 0.25f * KovaSin(ny * (30.0f + 10.0f * hash31(slot, 10.0f, 333.0f))));
  if (mode == 2) nx = nx + (hash31(slot, 2.0f, 777.0f) - 0.5f) * (0.8f + 0.5f * gL);
  if (mode == 3) ny = ny + 2.0f * (hash31(slot, 3.0f, 666.0f) - 0.5f) * (0.1f + 0.2f * gL);
  /* Faded out at the left and right edges. */
  nx = nx + tear * crt_smoothstep(0.0f, 0.10f, 1.0f - KovaAbs(nx));
  return KovaFloat2(nx, ny);
}

/* Pixel i of n on the unwarped axis, -1..1: 2i / n - 1. */
KOVA_DEVICE float crt_unwarped_position(uint i, uint n) { return 2.0f * (float)i / (float)n - 1.0f; }

/* The sync disturbances in order: bad wire and glitch, head switching, wave warp,
   sync tear, roll, sync-edge chew, field shift and raster bloom. x, y: the pixel. */
KOVA_DEVICE float2 crt_sync_disturb(KOVA_BLOCK p, float2 n, uint x, uint y, uint inWidth, uint inHeight, float tBase,
                                    float badWire) {
  if (badWire > 0.001f || p.glitchMode > 0.5f) n = crt_wire_glitch(p, n, tBase, badWire);
  float nx = n.x;
  float ny = n.y;
  const float width = (float)inWidth;
  if (p.headSwitchStrength > 0.0001f) {
    const float H = KovaMax(1.0f, p.headSwitchHeight);
    const float d = (1.0f - (0.5f * ny + 0.5f)) * (float)inHeight;
    if (d > 0.0f && d < H) {
      const float k = crt_pow(1.0f - d / H, 1.5f);
      const float r = 2.0f * crt_rand(KovaFloat2(KovaHold(60.0f * tBase), KovaHold(10.0f * ny))) - 1.0f;
      nx = nx + r * k * p.headSwitchStrength * 0.002f;
    }
  }
  if (p.warpStrength > 0.0001f) {
    float wave = KovaSin(ny * 10.0f * p.warpFreqY * 0.1f + tBase * p.warpSpeed);
    if (p.warpStripesX > 0.5f) wave = wave * (0.8f + 0.2f * KovaSin(nx * p.warpStripesX * 6.283f));
    nx = nx + p.warpStrength * 0.0005f * wave;
  }
  if (p.tearStrength > 0.0001f && p.tearDensity > 0.0001f) {
    /* One draw per output row, from the unwarped line: a curved tube's warped ny
       varies along a row, and a draw per pixel would scatter the tear into specks. */
    const float origNY = crt_unwarped_position(y, inHeight);
    const float line = KovaHold(KovaHold(KovaHold(0.5f * origNY) + 0.5f) * p.tearDensity);
    const float r = crt_rand(KovaFloat2(0.5f, KovaHold(line + KovaHold(KovaHold(tBase * 5.0f) * p.tearSpeed))));
    if (r > 0.95f) nx = nx + 20.0f * (r - 0.95f) * 2.0f * p.tearStrength / width;
  }
  if (KovaAbs(p.rollSpeed) > 0.0001f) ny = ny + tBase * p.rollSpeed * 0.5f;
  if (p.syncChewStrength > 0.0001f && p.syncChewWidth > 0.0001f) {
    const float e = (float)x / width;
    const float W = p.syncChewWidth / 100.0f;
    if (e < W) {
      const float g = hash31((float)y, KovaFloor(83.0f * tBase), 777.0f) - 0.5f;
      nx = nx + 2.0f * (p.syncChewStrength / 100.0f) * g * (1.0f - e / KovaMax(0.0001f, W)) * 0.02f;
    }
  }
  if (p.fieldShiftEnabled > 0.5f && p.fieldShift > 0.0001f) {
    const float m = 0.6f + 0.4f * KovaSin(6.28318f * (0.10f * tBase + 0.15f * ny));
    const float d = 2.0f * p.fieldShift * m / width;
    nx = (((int)y & 1) != 0) ? nx + d : nx - d;
  }
  if (p.rasterBloom > 0.0001f) {
    const float g = 1.0f + p.rasterBloom * 0.01f * p.apl * 0.015f;
    nx = nx * g;
    ny = ny * g;
  }
  return KovaFloat2(nx, ny);
}

/* The pixel's position and times, then the geometry and the disturbances. */
KOVA_DEVICE KovaRenderPixel crt_render_position(KOVA_BLOCK p, uint x, uint y, uint inWidth, uint inHeight) {
  KovaRenderPixel px = crt_render_pixel_zero();
  px.origNX = crt_unwarped_position(x, inWidth);
  px.origNY = crt_unwarped_position(y, inHeight);
  px.tRaw = crt_time_raw(p);
  px.tBase = crt_time_base(p, px.tRaw);
  px.badWire = KovaMin(1.0f, p.signalLoss * 0.01f + p.wireStrength * 0.01f);
  float2 n = crt_warp(p, KovaFloat2(px.origNX, px.origNY), px.tBase);
  n = crt_sync_disturb(p, n, x, y, inWidth, inHeight, px.tBase, px.badWire);
  px.nx = n.x;
  px.ny = n.y;
  return px;
}

/* |nx|, |ny| measured against the tube's outline, which is 1 on both axes: a
   cylinder (shapes 2 and 3) is narrower across its curved axis. */
KOVA_DEVICE float2 crt_tube_outline_axes(KOVA_BLOCK p, float nx, float ny) {
  float vx = KovaAbs(nx);
  float vy = KovaAbs(ny);
  if (p.tubeShape == 2.0f) {
    vx = vx * 0.8f;
    vy = vy * 1.2f;
  } else if (p.tubeShape == 3.0f) {
    vx = vx * 1.2f;
    vy = vy * 0.8f;
  }
  return KovaFloat2(vx, vy);
}

#endif /* KOVA_RENDER_GEOMETRY_H */
