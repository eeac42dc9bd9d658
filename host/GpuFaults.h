// The GPU points of --inject (host/FaultInjection.h), armed in the layers that
// the effect's GPU calls pass through: kova-host's OpenCL layer, the CUDA
// runtime stand-in, the Direct3D 12 stand-in and the DirectX helper. Their
// counts start when a point is armed and never include the host's own calls.
#pragma once
#include <string>
#include <string_view>

#include "host/FaultInjection.h"

namespace kova::host {

// cl, cuda, cuda-launch, cuda-fault, d3d12, d3d12-late-fence, dx.
bool IsGpuFault(std::string_view kind);
// Why `key` names nothing of the GPU point `kind` ("" when it is good).
std::string GpuFaultKeyProblem(std::string_view kind, std::string_view key);
void ArmGpuFault(const InjectedFault& fault);
// Clears every GPU point of every layer.
void DisarmGpuFaults();

}  // namespace kova::host
