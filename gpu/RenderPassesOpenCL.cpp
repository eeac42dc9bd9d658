/*
 * Queues the render kernel and then the bloom kernel for one frame, passing the temporary from one
 * to the other.
 */
#include "gpu/RenderPassesOpenCL.h"

namespace kova {

bool EnqueueRenderPassesOpenCL(cl_command_queue queue, const OpenCLRenderPasses& p, const KOVAGPUParams& block) {
  const size_t globalW = RoundUpToGroup(p.width), globalH = RoundUpToGroup(p.height);
  // Arguments go by position, so each list must keep its kernel's parameter order; the && chain
  // stops at the first refusal.
  return SetKernelArgs(p.render, p.source, p.temporary, p.sourcePitch, p.temporaryPitch, p.width, p.height, block) &&
         Enqueue2D(queue, p.render, globalW, globalH) &&
         SetKernelArgs(p.bloom, p.temporary, p.reference, p.destination, p.temporaryPitch, p.destinationPitch,
                       p.width, p.height, p.referencePitch, p.referenceWidth, p.referenceHeight, block) &&
         Enqueue2D(queue, p.bloom, globalW, globalH);
}

}  // namespace kova
