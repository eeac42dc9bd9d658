// The two render passes on Direct3D 12 through the DirectX helper, as both hosts
// dispatch them: the render shader (constants RenderKernelConstants, the
// temporary as u0, the source as t0), then the bloom-composite shader (constants
// BloomKernelConstants with the padding word zero, the output as u0, the
// temporary as t0 and the reflection as t1), each over ceil(width / 16) x
// ceil(height / 16) groups and waited for.
#pragma once
#include <cstdint>

#include "gpu/KOVA_Shared.h"
#include "platform/d3d12/DirectXHelper.h"

namespace kova {

// A buffer bound as a view of `bytes`, its rows `pitch` float4 pixels apart.
struct D3D12PassBuffer {
  d3d12::Resource* buffer = nullptr;
  uint64_t bytes = 0;
  uint32_t pitch = 0;
};

struct D3D12RenderPasses {
  DXContext* context = nullptr;
  const ShaderObject* render = nullptr;
  const ShaderObject* bloom = nullptr;
  D3D12PassBuffer source, temporary, destination;
  // Bound as t1 of the bloom pass in every case; read only with its sizes above 0.
  D3D12PassBuffer reference;
  uint32_t referenceWidth = 0, referenceHeight = 0;
  uint32_t width = 0, height = 0;
};

// True when both passes were bound, dispatched and waited for.
bool DispatchRenderPassesD3D12(const D3D12RenderPasses& passes, const KOVAGPUParams& block);

}  // namespace kova
