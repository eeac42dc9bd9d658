/* The two render passes: the render kernel writes the picture into a float
   frame, the bloom-composite kernel turns that frame into the output. Until their
   stages are filled in, each copies its source pixel. */
#ifndef KOVA_RENDER_PASSES_H
#define KOVA_RENDER_PASSES_H

#define KOVA_ARGS_KOVARenderKernel(A, S)                                                                    \
  A(KOVA_FRAME_IN, inSrc) S A(KOVA_FRAME_OUT, outDst) S A(int, inSrcPitch) S A(int, inDstPitch) S A(uint, inWidth) \
  S A(uint, inHeight) S A(KOVA_BLOCK, p)
KOVA_KERNEL(KOVARenderKernel, inWidth, inHeight) {
  if (x >= inWidth || y >= inHeight) return;
  KovaStore4(outDst, KovaPixelIndex(x, y, inDstPitch), KovaLoad4(inSrc, KovaPixelIndex(x, y, inSrcPitch)));
}

#define KOVA_ARGS_KOVABloomCompositeKernel(A, S)                                                     \
  A(KOVA_FRAME_IN, inSrc) S A(KOVA_FRAME_IN, inRef) S A(KOVA_FRAME_OUT, outDst) S A(int, inSrcPitch) \
  S A(int, inDstPitch) S A(uint, inWidth) S A(uint, inHeight) S A(int, inRefPitch) S A(uint, inRefWidth) \
  S A(uint, inRefHeight) S A(KOVA_BLOCK, p)
KOVA_KERNEL(KOVABloomCompositeKernel, inWidth, inHeight) {
  if (x >= inWidth || y >= inHeight) return;
  KovaStore4(outDst, KovaPixelIndex(x, y, inDstPitch), KovaLoad4(inSrc, KovaPixelIndex(x, y, inSrcPitch)));
}

#if KOVA_HAS_SHADERS
KOVA_SHADER(KOVARenderKernel, RenderKernelConstants) {
  KOVARenderKernelItem(x, y, t0, u0, cb.inSrcPitch, cb.inDstPitch, cb.inWidth, cb.inHeight, cb.p);
}
KOVA_SHADER(KOVABloomCompositeKernel, BloomKernelConstants) {
  KOVABloomCompositeKernelItem(x, y, t0, t1, u0, cb.inSrcPitch, cb.inDstPitch, cb.inWidth, cb.inHeight,
                               cb.inRefPitch, cb.inRefWidth, cb.inRefHeight, cb.p);
}
#endif

#endif /* KOVA_RENDER_PASSES_H */
