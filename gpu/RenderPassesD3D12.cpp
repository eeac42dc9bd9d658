/*
 * Runs the render shader and then the bloom shader over one frame, the first filling the temporary
 * buffer that the second reads, and stops at the first step that fails.
 */
#include "gpu/RenderPassesD3D12.h"

#include "gpu/kernels/KOVA_KernelConstants.h"

namespace kova {
namespace {

constexpr uint32_t kD3D12PassGroupSide = 16;
// Rounds up so that a partial group still covers the last pixels: 1080 rows give 1095 / 16 = 68
// groups, which reach row 1088.
uint32_t PassGroupsFor(uint32_t n) { return (n + kD3D12PassGroupSide - 1) / kD3D12PassGroupSide; }

}  // namespace

bool DispatchRenderPassesD3D12(const D3D12RenderPasses& p, const KOVAGPUParams& block) {
  const uint32_t gx = PassGroupsFor(p.width), gy = PassGroupsFor(p.height);
  const RenderKernelConstants render{int(p.source.pitch), int(p.temporary.pitch), p.width, p.height, block};
  // The 3 matches the bindings made below: constants, one output view and one input view. The
  // bloom run has a second input, hence 4.
  DXShaderExecution renderRun(p.context, p.render, 3);
  if (!(renderRun.valid() && renderRun.SetConstantBuffer(&render, sizeof render) &&
        renderRun.SetUnorderedAccessView(p.temporary.buffer, p.temporary.bytes) &&
        renderRun.SetShaderResourceView(p.source.buffer, p.source.bytes) && renderRun.Dispatch(gx, gy)))
    return false;
  const BloomKernelConstants bloom{int(p.temporary.pitch), int(p.destination.pitch), p.width, p.height,
                                   int(p.reference.pitch), p.referenceWidth, p.referenceHeight, 0u, block};
  DXShaderExecution bloomRun(p.context, p.bloom, 4);
  return bloomRun.valid() && bloomRun.SetConstantBuffer(&bloom, sizeof bloom) &&
         bloomRun.SetUnorderedAccessView(p.destination.buffer, p.destination.bytes) &&
         bloomRun.SetShaderResourceView(p.temporary.buffer, p.temporary.bytes) &&
         bloomRun.SetShaderResourceView(p.reference.buffer, p.reference.bytes) && bloomRun.Dispatch(gx, gy);
}

}  // namespace kova
