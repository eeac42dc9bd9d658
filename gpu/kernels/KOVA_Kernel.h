/* The kernel source: one text for the OpenCL program, the CUDA image, the
   compute shaders and the C++ stand-in. In order: the dialect vocabulary, the
   parameter block and the shader constant records, the helpers the render
   passes share, the two render passes and the
   small kernels (the OpenCL program's kernels in the order the hosts create them:
   render, bloom-composite, blend-copy, blend-accumulate, picture-level collect). */
#ifndef KOVA_KERNEL_H
#define KOVA_KERNEL_H

#include "KOVA_KernelSupport.h"
#include "KOVA_Shared.h"
#include "KOVA_KernelConstants.h"
#include "KOVA_KernelHelpers.h"
#include "KOVA_RenderPixel.h"
#include "KOVA_RenderGeometry.h"
#include "KOVA_RenderDecode.h"
#include "KOVA_RenderSignal.h"
#include "KOVA_RenderPicture.h"
#include "KOVA_RenderBend.h"
#include "KOVA_RenderGhost.h"
#include "KOVA_RenderScanlines.h"
#include "KOVA_RenderMask.h"
#include "KOVA_RenderPasses.h"
#include "KOVA_BloomComposite.h"
#include "KOVA_SmallKernels.h"
#include "KOVA_KernelSupportShaderMain.h"

#endif /* KOVA_KERNEL_H */
