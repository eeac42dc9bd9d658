/* A test kernel that runs the render kernel's first stages only (position, time,
   geometry, sync disturbances, sampling and decoding) and writes the working
   colour (B, G, R, A), as the render kernel writes its pixel. Written in the kernel
   vocabulary: the C++ tests compile it after the render headers, the PoCL tests
   append its text to the stored program. */
#define KOVA_ARGS_KovaRenderFirstHalf(A, S)                                                                 \
  A(KOVA_FRAME_IN, inSrc) S A(KOVA_FRAME_OUT, outDst) S A(int, inSrcPitch) S A(int, inDstPitch) S A(uint, inWidth) \
  S A(uint, inHeight) S A(KOVA_BLOCK, p)
KOVA_KERNEL(KovaRenderFirstHalf, inWidth, inHeight) {
  if (x >= inWidth || y >= inHeight) return;
  KovaRenderPixel px = crt_render_position(p, x, y, inWidth, inHeight);
  px = crt_render_sample(p, px, inSrc, inSrcPitch, x, y, inWidth, inHeight);
  KovaStore4(outDst, KovaPixelIndex(x, y, inDstPitch), KovaFloat4(px.col.z, px.col.y, px.col.x, px.col.w));
}
