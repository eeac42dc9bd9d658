/* A test kernel that runs the render kernel's position stages only (time, tube
   geometry, sync disturbances) and writes the warped position as (nx, ny, 0, 0).
   Written in the kernel vocabulary: the C++ tests compile it after the render
   headers, the PoCL tests append its text to the stored program. */
#define KOVA_ARGS_KovaRenderPositionProbe(A, S) \
  A(KOVA_FRAME_OUT, outDst) S A(int, inDstPitch) S A(uint, inWidth) S A(uint, inHeight) S A(KOVA_BLOCK, p)
KOVA_KERNEL(KovaRenderPositionProbe, inWidth, inHeight) {
  if (x >= inWidth || y >= inHeight) return;
  const KovaRenderPixel px = crt_render_position(p, x, y, inWidth, inHeight);
  KovaStore4(outDst, KovaPixelIndex(x, y, inDstPitch), KovaFloat4(px.nx, px.ny, 0.0f, 0.0f));
}
