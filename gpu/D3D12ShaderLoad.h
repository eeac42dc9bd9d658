// Loading a stored compute shader into a DXContext, with the replacement pair
// "<module folder>/DirectX_Assets/<name>.cso" and ".rs" when the stored blobs are
// refused. Shared by both hosts' device preparations.
#pragma once
#include <string>

#include "gpu/D3D12ShaderRecords.h"
#include "platform/d3d12/DirectXHelper.h"

namespace kova {

// The folder of the module file itself (empty when it cannot be told).
std::string ModuleFolder();

// The shader from its stored blobs, else from the replacement files in `folder`.
bool LoadD3D12Shader(DXContext& context, const StoredD3D12Shader& stored, const std::string& folder,
                     ShaderObject& shader);

}  // namespace kova
