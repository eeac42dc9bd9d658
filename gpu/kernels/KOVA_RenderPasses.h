/* The two render passes: the render kernel writes the picture into a float
   frame, the bloom-composite kernel turns that frame into the output. The render
   kernel runs its stages in order on one pixel and writes it (B, G, R, A).
   The bloom-composite kernel is in its own file, after this one. */
#ifndef KOVA_RENDER_PASSES_H
#define KOVA_RENDER_PASSES_H

#define KOVA_ARGS_KOVARenderKernel(A, S)                                                                    \
  A(KOVA_FRAME_IN, inSrc) S A(KOVA_FRAME_OUT, outDst) S A(int, inSrcPitch) S A(int, inDstPitch) S A(uint, inWidth) \
  S A(uint, inHeight) S A(KOVA_BLOCK, p)

KOVA_KERNEL(KOVARenderKernel, inWidth, inHeight) {
  if (x >= inWidth || y >= inHeight) return;
  KovaRenderPixel px = crt_render_position(p, x, y, inWidth, inHeight);
  px = crt_render_sample(p, px, inSrc, inSrcPitch, x, y, inWidth, inHeight);
  px = crt_render_bandwidth_focus_faults(p, px, inSrc, inSrcPitch, x, y, inWidth, inHeight);
  px = crt_render_noise_camera_picture(p, px, inSrc, inSrcPitch, x, y, inWidth, inHeight);
  px = crt_render_bend_ghost_ringing(p, px, inSrc, inSrcPitch, x, y, inWidth, inHeight);
  px = crt_render_scanlines(p, px, x, y, inWidth, inHeight);
  px = crt_render_interlace_tube_mask(p, px, inSrc, inSrcPitch, y, inWidth, inHeight);
  KovaStore4(outDst, KovaPixelIndex(x, y, inDstPitch), KovaFloat4(px.col.z, px.col.y, px.col.x, px.col.w));
}

#if KOVA_HAS_SHADERS
KOVA_SHADER(KOVARenderKernel, RenderKernelConstants) {
  KOVARenderKernelItem(x, y, t0, u0, cb.inSrcPitch, cb.inDstPitch, cb.inWidth, cb.inHeight, cb.p);
}
#endif

#endif /* KOVA_RENDER_PASSES_H */
