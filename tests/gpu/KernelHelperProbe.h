/* A test kernel over the shared kernel helpers, written in the kernel vocabulary:
   the C++ test compiles it after the helpers, and the PoCL test appends its text
   to the stored program. Each case is three float4 (a, b, c): a.x picks the
   helper, the other eleven floats are its arguments in order; the result is one
   float4 (a scalar result in x). The frame is (B, G, R, A) with a pitch in pixels. */
#define KOVA_ARGS_KovaHelperProbe(A, S)                                                                     \
  A(KOVA_FRAME_IN, cases) S A(KOVA_FRAME_OUT, results) S A(uint, count) S A(KOVA_FRAME_IN, frame) S A(int, pitch) \
  S A(uint, w) S A(uint, h) S A(KOVA_BLOCK, p)
KOVA_KERNEL(KovaHelperProbe, count, 1u) {
  if (x >= count || y > 0u) return;
  const float4 a = KovaLoad4(cases, 3u * x);
  const float4 b = KovaLoad4(cases, 3u * x + 1u);
  const float4 c = KovaLoad4(cases, 3u * x + 2u);
  const int op = KovaTruncToInt(a.x);
  float4 r = KovaFloat4(0.0f, 0.0f, 0.0f, 0.0f);
  if (op == 0) r.x = crt_smoothstep(a.y, a.z, a.w);
  if (op == 1) r.x = crt_mirror(a.y, a.z);
  if (op == 2) r.x = hash31(a.y, a.z, a.w);
  if (op == 3) r.x = hash31_seeded(a.y, a.z, a.w, b.x);
  if (op == 4) r.x = crt_clamp01_nan(a.y);
  if (op == 5) r = sample_bilinear(frame, pitch, w, h, a.y, a.z, a.w);
  if (op == 6) r = sample_box(frame, pitch, w, h, a.y, a.z, KovaTruncToInt(a.w), b.x);
  if (op == 7) r = sample_gaussian_q(frame, pitch, w, h, a.y, a.z, a.w, KovaTruncToInt(b.x), b.y, KovaTruncToInt(b.z));
  if (op == 8) r = get_phosphor_mask(KovaTruncToInt(a.y), a.z, a.w, b.x, b.y);
  if (op == 9) r.x = crt_shutter_curve(p, a.y, a.z, a.w);
  if (op == 11) r.x = crt_rand(KovaFloat2(a.y, a.z));
  if (op == 10)
    r = crt_sample_viewer_profile(KovaTruncToInt(a.y), KovaTruncToInt(a.z), a.w, b.x, b.y, b.z, b.w, c.x, c.y, c.z);
  KovaStore4(results, x, r);
}
