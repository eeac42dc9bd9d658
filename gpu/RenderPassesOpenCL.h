// The two render passes on OpenCL, as both hosts queue them: the render kernel
// from the source into a float temporary, then the bloom-composite kernel from
// the temporary (and the reflection, which may be null with zero sizes) into the
// output, each over the frame rounded up to whole 16 x 16 work-groups, the block
// by value. Nothing waits: the caller finishes the queue when it must.
#pragma once
#include "gpu/KOVA_Shared.h"
#include "gpu/OpenCLLaunch.h"

namespace kova {

struct OpenCLRenderPasses {
  cl_kernel render = nullptr;
  cl_kernel bloom = nullptr;
  cl_mem source = nullptr, temporary = nullptr, reference = nullptr, destination = nullptr;
  cl_int sourcePitch = 0, temporaryPitch = 0, destinationPitch = 0;  // float4 pixels
  cl_uint width = 0, height = 0;
  cl_int referencePitch = 0;
  cl_uint referenceWidth = 0, referenceHeight = 0;
};

// Sets each kernel's arguments and queues it; false at the first refused
// argument or enqueue (the bloom pass is not queued after a refused render pass).
bool EnqueueRenderPassesOpenCL(cl_command_queue queue, const OpenCLRenderPasses& passes, const KOVAGPUParams& block);

}  // namespace kova
