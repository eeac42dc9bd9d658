#include "host/GpuFaults.h"

#include "host/OpenCLLayer.h"
#include "platform/cuda/CudaStandIn.h"
#include "platform/d3d12/D3D12StandIn.h"
#include "platform/d3d12/DirectXHelper.h"

namespace kova::host {
namespace {

// The CUDA runtime calls by name, each failing with one of its own errors.
struct CudaFaultCall {
  std::string_view name;
  CudaCall call;
  cudaError_t error;
};
constexpr CudaFaultCall kCudaFaultCalls[] = {
    {"cudaMalloc", CudaCall::Malloc, cudaErrorMemoryAllocation},
    {"cudaFree", CudaCall::Free, cudaErrorInvalidDevicePointer},
    {"cudaMemcpy", CudaCall::Memcpy, cudaErrorInvalidValue},
    {"cudaMemcpyAsync", CudaCall::MemcpyAsync, cudaErrorInvalidValue},
    {"cudaMemcpy2DAsync", CudaCall::Memcpy2DAsync, cudaErrorInvalidPitchValue},
    {"cudaStreamCreate", CudaCall::StreamCreate, cudaErrorMemoryAllocation},
    {"cudaStreamDestroy", CudaCall::StreamDestroy, cudaErrorInvalidResourceHandle},
    {"cudaStreamSynchronize", CudaCall::StreamSynchronize, cudaErrorLaunchFailure},
    {"cudaGetDeviceCount", CudaCall::GetDeviceCount, cudaErrorNoDevice},
    {"cudaSetDevice", CudaCall::SetDevice, cudaErrorInvalidDevice},
    {"cudaDeviceSynchronize", CudaCall::DeviceSynchronize, cudaErrorLaunchFailure},
    {"cudaLaunchKernel", CudaCall::LaunchKernel, cudaErrorInvalidConfiguration},
};

// Returns a pointer into the constant table, which stays good for the whole run, or null for an
// unknown name.
const CudaFaultCall* FindCudaFaultCall(std::string_view name) {
  for (const CudaFaultCall& c : kCudaFaultCalls)
    if (c.name == name) return &c;
  return nullptr;
}

// The Direct3D 12 calls that --inject reaches.
constexpr D3D12StandInOp kInjectableD3D12Ops[] = {
    D3D12StandInOp::Resource, D3D12StandInOp::Map,   D3D12StandInOp::Allocator,     D3D12StandInOp::List,
    D3D12StandInOp::Close,    D3D12StandInOp::Fence, D3D12StandInOp::Event,         D3D12StandInOp::Execute,
    D3D12StandInOp::RootSignature, D3D12StandInOp::Pipeline};

std::optional<D3D12StandInOp> InjectableD3D12Op(std::string_view name) {
  const auto op = D3D12StandInOpFromName(name);
  for (D3D12StandInOp o : kInjectableD3D12Ops)
    if (op && *op == o) return op;
  return std::nullopt;
}

template <typename Names>
std::string NameList(const Names& names) {
  std::string s;
  for (std::string_view n : names) s += (s.empty() ? "" : ", ") + std::string(n);
  return s;
}

// The DirectX helper's failures armed so far (they are one setting).
DXHelperFailures& ArmedDXFailures() {
  // One object shared by all calls, because each SetDXHelperFailures call passes the whole
  // setting. Arming context and then stored:A keeps both; a later stored:B replaces A.
  static DXHelperFailures failures;
  return failures;
}

}  // namespace

bool IsGpuFault(std::string_view kind) {
  return kind == "cl" || kind == "cuda" || kind == "cuda-launch" || kind == "cuda-fault" || kind == "d3d12" ||
         kind == "d3d12-late-fence" || kind == "dx";
}

// The kinds cuda-launch, cuda-fault and d3d12-late-fence have no key check and return an empty
// text.
std::string GpuFaultKeyProblem(std::string_view kind, std::string_view key) {
  if (kind == "cl" && !IsInterposedOpenCLCall(key))
    return "no OpenCL call '" + std::string(key) + "' (calls: " + NameList(InterposedOpenCLCalls()) + ")";
  if (kind == "cuda" && !FindCudaFaultCall(key)) {
    std::string names;
    for (const CudaFaultCall& c : kCudaFaultCalls) names += (names.empty() ? "" : ", ") + std::string(c.name);
    return "no CUDA call '" + std::string(key) + "' (calls: " + names + ")";
  }
  if (kind == "d3d12" && !InjectableD3D12Op(key)) {
    std::string names;
    for (D3D12StandInOp o : kInjectableD3D12Ops) names += (names.empty() ? "" : ", ") + std::string(D3D12StandInOpName(o));
    return "no Direct3D 12 call '" + std::string(key) + "' (calls: " + names + ")";
  }
  if (kind == "dx") {
    // The prefixes are 7 and 9 characters long, so the size tests demand a name after the colon:
    // "stored:" alone is refused, "stored:A" passes.
    const bool named = (key.starts_with("stored:") && key.size() > 7) || (key.starts_with("dispatch:") && key.size() > 9);
    if (key != "context" && !named) return "the key must be context, stored:NAME or dispatch:NAME";
  }
  return {};
}

// A kind that IsGpuFault does not know arms nothing.
void ArmGpuFault(const InjectedFault& f) {
  if (f.kind == "cl") {
    FailOpenCLCall(f.key, f.nth);
  } else if (f.kind == "cuda") {
    const CudaFaultCall* c = FindCudaFaultCall(f.key);
    // A positive nth fails that one call; otherwise every call fails. The d3d12 branch follows the
    // same rule.
    if (f.nth > 0) CudaFailCall(c->call, int(f.nth), c->error);
    else CudaFailEveryCall(c->call, c->error);
  } else if (f.kind == "cuda-launch") {
    CudaRefuseLaunch(f.key);
  } else if (f.kind == "cuda-fault") {
    CudaFailKernelRun(f.key, cudaErrorIllegalAddress);
  } else if (f.kind == "d3d12") {
    // Dereferenced untested, so an unchecked key must not get this far.
    const D3D12StandInOp op = *InjectableD3D12Op(f.key);
    if (f.nth > 0) FailStandInD3D12Call(op, uint32_t(f.nth));
    else FailEveryStandInD3D12Call(op);
  } else if (f.kind == "d3d12-late-fence") {
    SetStandInD3D12LateFence(true);
  } else if (f.kind == "dx") {
    DXHelperFailures& dx = ArmedDXFailures();
    if (f.key == "context") dx.context = true;
    else if (f.key.starts_with("stored:")) dx.stored = f.key.substr(7);
    else dx.dispatch = f.key.substr(9);
    SetDXHelperFailures(dx);
  }
}

void DisarmGpuFaults() {
  ResetOpenCLLayer();
  CudaResetHooks();
  ResetStandInD3D12();
  // The remembered setting must be emptied along with the helper's own, or the next dx fault would
  // bring the old ones back.
  ArmedDXFailures() = {};
  SetDXHelperFailures({});
}

}  // namespace kova::host
