/* The render kernel's circuit bending: the picture faults of a modified set.
   Modes by round(bendMode): 2 Invert, 3 Solarize, 4 Sync Mash, 5 Feedback,
   6 Luma Fold, 7 Chroma Warp, 8 Digital Trash, 9 Analog Shred; 1 and below off.
   Every mode also takes the DC bias, the bit pattern and the scramble. */
#ifndef KOVA_RENDER_BEND_H
#define KOVA_RENDER_BEND_H

/* a blended toward b with weight t, colour channels only; a's alpha kept. */
KOVA_DEVICE float4 crt_blend_rgb(float4 a, float4 b, float t) {
  return KovaFloat4(a.x * (1.0f - t) + b.x * t, a.y * (1.0f - t) + b.y * t, a.z * (1.0f - t) + b.z * t, a.w);
}

/* The bend's bit pattern at cell (i, j): the low bytes of i XOR j and i AND j,
   0..1. */
KOVA_DEVICE float crt_bend_pattern(int i, int j) {
  return 0.5f * (float)((i ^ j) & 255) / 255.0f + 0.5f * (float)((i & j) & 255) / 255.0f;
}

/* A channel folded back once at 0 and at 1. */
KOVA_DEVICE float crt_fold(float v) { return (v > 1.0f) ? 2.0f - v : ((v < 0.0f) ? -v : v); }

/* The circuit-bent colour of the pixel, clamped. */
KOVA_DEVICE float4 crt_circuit_bend(KOVA_BLOCK p, KovaRenderPixel px, KOVA_FRAME_IN f, int pitch, uint w, uint h) {
  const int mode = crt_round_mode(p.bendMode);
  const float A = p.bendAmount * 0.01f;
  const float D = p.bendDCOffset * 0.01f;
  const float S = p.bendScramble * 0.01f;
  const float T = p.bendTexture * 0.01f;
  const float K = KovaSaturate(p.bendDecay * 0.01f);
  const float Sc = KovaMax(0.1f, p.bendScale);
  const float tB = px.tBase * (0.35f + 0.85f * KovaMax(0.0f, p.bendSpeed));
  const int scaleI = px.scaleI;
  const float edgeMode = p.edgeMode;
  float4 col = px.col;
  /* Feedback: the source zoomed and turned about the centre, leaking in. */
  if (mode == 5 && K > 0.0001f) {
    const float zoom = 1.0f - 0.10f * A;
    const float ca = KovaCos(0.10f * S);
    const float sa = KovaSin(0.10f * S);
    const float cx = (float)w / 2.0f;
    const float cy = (float)h / 2.0f;
    const float dx = px.fx - cx;
    const float dy = px.fy - cy;
    const float qx = cx + zoom * (dx * ca - dy * sa);
    const float qy = cy + zoom * (dx * sa + dy * ca);
    const float4 a = crt_signal_internal(px, f, pitch, w, h, qx, qy, scaleI, edgeMode);
    const float4 b = crt_signal_internal(px, f, pitch, w, h, qx + 3.0f * A * Sc, qy - 2.0f * A * Sc, scaleI, edgeMode);
    col = crt_blend_rgb(col, a * 0.7f + b * 0.3f, K);
    if (A > 0.5f) col = KovaFloat4(col.y, col.z, col.x, col.w);
  }
  if (KovaAbs(D) > 0.001f) col = KovaFloat4(col.x + D, col.y + D, col.z + D, col.w);
  if (T > 0.001f) {
    const float n = crt_bend_pattern(KovaFloorToInt(0.35f * Sc * px.fx), KovaFloorToInt(0.35f * Sc * px.fy));
    const float v = (n - 0.5f) * T;
    col = KovaFloat4(col.x + v, col.y + v, col.z + v, col.w);
  }
  if (mode == 2) {
    col = crt_blend_rgb(col, KovaFloat4(1.0f - col.x, 1.0f - col.y, 1.0f - col.z, col.w), A);
  } else if (mode == 3) {
    const float t = 0.5f - 0.2f * D;
    const float4 s = KovaFloat4((col.x > t) ? 1.0f - col.x : col.x, (col.y > t) ? 1.0f - col.y : col.y,
                                (col.z > t) ? 1.0f - col.z : col.z, col.w);
    col = crt_blend_rgb(col, s, A);
  } else if (mode == 4) {
    /* Sync mash: lines pushed sideways by their own brightness. */
    const float l = (col.x + col.y + col.z) * 0.3333333f;
    const float hv = (l - 0.5f) * A;
    const float shift = hv * (12.0f + 28.0f * Sc) + KovaSin(3.0f * tB + 8.0f * px.ny) * 2.0f * S;
    const float4 m = crt_signal_internal(px, f, pitch, w, h, px.fx + shift, px.fy, scaleI, edgeMode);
    const float k = KovaMin(1.0f, A * (0.35f + 0.65f * S));
    col = crt_blend_rgb(col, KovaFloat4(KovaAbs(m.x + hv), KovaAbs(m.y - hv), KovaAbs(m.z + 2.0f * hv), col.w), k);
  } else if (mode == 6) {
    const float g = (1.0f + 5.0f * A) * (0.85f + 0.35f * Sc);
    col = KovaFloat4(crt_fold(col.x * g), crt_fold(col.y * g), crt_fold(col.z * g), col.w);
  } else if (mode == 7) {
    /* Chroma warp: the colour difference turned by the luma and the scramble. */
    const float Y = crt_luma601(col);
    const float U = 0.492f * (col.z - Y);
    const float V = 0.877f * (col.x - Y);
    const float a = Y * A * (8.0f + 2.0f * Sc) + 20.0f * S + 2.0f * A * KovaColourSin(tB + 0.002f * Sc * px.fx);
    const float ca = KovaColourCos(a);
    const float sa = KovaColourSin(a);
    const float U2 = U * ca - V * sa;
    const float V2 = U * sa + V * ca;
    col = KovaFloat4(Y + 1.140f * V2, Y - 0.395f * U2 - 0.581f * V2, Y + 2.032f * U2, col.w);
  } else if (mode == 8) {
    const float cx = KovaFloor(px.fx);
    const float cy = KovaFloor(px.fy);
    if (hash31(cx, cy, KovaFloor(60.0f * tB)) < A)
      col = KovaFloat4(hash31(cx, cy, 1.0f), hash31(cx, cy, 2.0f), hash31(cx, cy, 3.0f), col.w);
  } else if (mode == 9) {
    const float c = 0.5f + 0.5f * D;
    const float g = 1.0f + 5.0f * A;
    col = KovaFloat4(KovaAbs((col.x - c) * g), KovaAbs((col.y - c) * g), KovaAbs((col.z - c) * g), col.w);
  }
  if (S > 0.001f) {
    const float v =
        (hash31(KovaFloor(0.15f * Sc * px.fx), KovaFloor(0.15f * Sc * px.fy), KovaFloor(60.0f * tB)) - 0.5f) * S;
    col = KovaFloat4(col.x + v, col.y + v, col.z + v, col.w);
  }
  return crt_clamp01_nan3(col);
}

#endif /* KOVA_RENDER_BEND_H */
