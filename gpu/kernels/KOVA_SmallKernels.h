/* The small kernels: frame copies between pitches, the weighted accumulation,
   the picture-level luma samples and the half-float conversions. They work on
   the stored channel order (B, G, R, A). */
#ifndef KOVA_SMALL_KERNELS_H
#define KOVA_SMALL_KERNELS_H

/* One pixel from one pitch to another, as bits. */
KOVA_DEVICE void KovaCopyPixel(uint x, uint y, KOVA_FRAME_IN inSrc, KOVA_FRAME_OUT outDst, int inSrcPitch,
                               int inDstPitch, uint inWidth, uint inHeight) {
  if (x >= inWidth || y >= inHeight) return;
  KovaStore4(outDst, KovaPixelIndex(x, y, inDstPitch), KovaLoad4(inSrc, KovaPixelIndex(x, y, inSrcPitch)));
}

#define KOVA_ARGS_KOVABlendCopyKernel(A, S)                                                                   \
  A(KOVA_FRAME_IN, inSrc) S A(KOVA_FRAME_OUT, outDst) S A(int, inSrcPitch) S A(int, inDstPitch) S A(uint, inWidth) \
  S A(uint, inHeight)
KOVA_KERNEL(KOVABlendCopyKernel, inWidth, inHeight) {
  KovaCopyPixel(x, y, inSrc, outDst, inSrcPitch, inDstPitch, inWidth, inHeight);
}

/* ioAccum's red, green and blue gain the previous frame's, weighted; alpha stays. */
#define KOVA_ARGS_KOVABlendAccKernel(A, S)                                                                   \
  A(KOVA_FRAME_IN, inPrev) S A(KOVA_FRAME_OUT, ioAccum) S A(int, inPrevPitch) S A(int, inAccumPitch)         \
  S A(uint, inWidth) S A(uint, inHeight) S A(float, wR) S A(float, wG) S A(float, wB)
KOVA_KERNEL(KOVABlendAccKernel, inWidth, inHeight) {
  if (x >= inWidth || y >= inHeight) return;
  const float4 prev = KovaLoad4(inPrev, KovaPixelIndex(x, y, inPrevPitch));
  const uint at = KovaPixelIndex(x, y, inAccumPitch);
  float4 acc = KovaLoad4(ioAccum, at);
  acc.x = acc.x + prev.x * wB;
  acc.y = acc.y + prev.y * wG;
  acc.z = acc.z + prev.z * wR;
  KovaStore4(ioAccum, at, acc);
}

/* Sample (i, j) of an inSampW x inSampH grid: the luma of the source pixel under
   the sample's centre. A source without pixels gives 0 and is not read. */
#define KOVA_ARGS_KOVAAPLCollectKernel(A, S)                                                                \
  A(KOVA_FRAME_IN, inSrc) S A(KOVA_FLOATS_OUT, outLuma) S A(int, inSrcPitch) S A(uint, inSrcW) S A(uint, inSrcH) \
  S A(uint, inSampW) S A(uint, inSampH)
KOVA_KERNEL(KOVAAPLCollectKernel, inSampW, inSampH) {
  if (x >= inSampW || y >= inSampH) return;
  float lum = 0.0f;
  if (inSrcW > 0u && inSrcH > 0u) {
    const float fx = ((float)x + 0.5f) * (float)inSrcW / (float)inSampW;
    const float fy = ((float)y + 0.5f) * (float)inSrcH / (float)inSampH;
    const uint sx = KovaClampIndex(KovaFloorToInt(fx), inSrcW);
    const uint sy = KovaClampIndex(KovaFloorToInt(fy), inSrcH);
    const float4 px = KovaLoad4(inSrc, KovaPixelIndex(sx, sy, inSrcPitch));
    lum = 0.2126f * px.z + 0.7152f * px.y + 0.0722f * px.x;
  }
  KovaStore1(outLuma, x + y * inSampW, lum);
}

#if KOVA_HAS_HALF_KERNELS
/* half4 frames <-> float4 frames, the channel order kept; pitches in pixels. */
#define KOVA_ARGS_KOVA_Half4ToFloat4Kernel(A, S)                                                        \
  A(KOVA_HALF_IN, inSrc) S A(KOVA_FRAME_OUT, outDst) S A(uint, inSrcPitch) S A(uint, inDstPitch) S A(uint, inWidth) \
  S A(uint, inHeight)
KOVA_KERNEL(KOVA_Half4ToFloat4Kernel, inWidth, inHeight) {
  if (x >= inWidth || y >= inHeight) return;
  KovaStore4(outDst, x + y * inDstPitch, KovaLoadHalf4(inSrc, x + y * inSrcPitch));
}

#define KOVA_ARGS_KOVA_Float4ToHalf4Kernel(A, S)                                                        \
  A(KOVA_FRAME_IN, inSrc) S A(KOVA_HALF_OUT, outDst) S A(uint, inSrcPitch) S A(uint, inDstPitch) S A(uint, inWidth) \
  S A(uint, inHeight)
KOVA_KERNEL(KOVA_Float4ToHalf4Kernel, inWidth, inHeight) {
  if (x >= inWidth || y >= inHeight) return;
  KovaStoreHalf4(outDst, x + y * inDstPitch, KovaLoad4(inSrc, x + y * inSrcPitch));
}
#endif

#if KOVA_HAS_SHADERS
/* The compute-shader copy: the same copy as the blend-copy kernel. */
#define KOVA_ARGS_KOVACopyKernel(A, S)                                                                     \
  A(KOVA_FRAME_IN, inSrc) S A(KOVA_FRAME_OUT, outDst) S A(int, inSrcPitch) S A(int, inDstPitch) S A(uint, inWidth) \
  S A(uint, inHeight)
KOVA_KERNEL(KOVACopyKernel, inWidth, inHeight) {
  KovaCopyPixel(x, y, inSrc, outDst, inSrcPitch, inDstPitch, inWidth, inHeight);
}
KOVA_SHADER(KOVACopyKernel, CopyKernelConstants) {
  KovaCopyPixel(x, y, t0, u0, cb.inSrcPitch, cb.inDstPitch, cb.inWidth, cb.inHeight);
}
KOVA_SHADER(KOVAAPLCollectKernel, APLKernelConstants) {
  KOVAAPLCollectKernelItem(x, y, t0, u0, cb.inSrcPitch, cb.inSrcW, cb.inSrcH, cb.inSampW, cb.inSampH);
}
#endif

#endif /* KOVA_SMALL_KERNELS_H */
