// The Direct3D 12 stand-in of this machine: a device and its direct queue over
// host memory, with the switches that tests and kova-host use to watch and to
// break it. Work runs when a queue executes a list; a signal completes its fence
// at once, or, in the late-fence mode, only when a wait on an event set by that
// fence begins, so the waiting road runs.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/d3d12/D3D12.h"

namespace kova {

// A fresh device and its direct command queue, one reference each. kOk, or a
// failure with both left null.
KOVA_D3D12_API d3d12::Result CreateStandInD3D12Device(d3d12::Device** device, d3d12::CommandQueue** queue);
// A default-heap texture of Float4 pixels in the common state, unordered access
// allowed: 2-D when depth is 1, else 3-D.
KOVA_D3D12_API d3d12::Result CreateStandInD3D12Texture(d3d12::Device* device, uint32_t width, uint32_t height, uint32_t depth,
                                        d3d12::Resource** resource);

// The calls that the failure switches reach.
enum class D3D12StandInOp : uint32_t {
  Resource,        // CreateCommittedResource
  Map,             // Resource::Map
  Allocator,       // CreateCommandAllocator
  List,            // CreateCommandList
  Close,           // CommandList::Close
  Fence,           // CreateFence
  Event,           // CreateAutoResetEvent
  Execute,         // CommandQueue::ExecuteCommandLists
  RootSignature,   // CreateRootSignature
  Pipeline,        // CreateComputePipelineState
  DescriptorHeap,  // CreateDescriptorHeap
  Blob,            // ReadFileToBlob
  Wait,            // Event::WaitInfinite (a failed wait returns kWaitFailed)
  Count
};
// "resource", "map", "allocator", "list", "close", "fence", "event", "execute",
// "root-signature", "pipeline", "descriptor-heap", "blob", "wait".
KOVA_D3D12_API std::string_view D3D12StandInOpName(D3D12StandInOp op);
KOVA_D3D12_API std::optional<D3D12StandInOp> D3D12StandInOpFromName(std::string_view name);

// The nth call of `op` from now fails (1: the next one); 0 clears the switch.
KOVA_D3D12_API void FailStandInD3D12Call(D3D12StandInOp op, uint32_t nth);
// Every call of `op` from now fails (until cleared as above).
KOVA_D3D12_API void FailEveryStandInD3D12Call(D3D12StandInOp op);
// Calls made on this thread while `own` is set are a host's own (its uploads,
// read-backs and frames): the switches neither count nor fail them.
KOVA_D3D12_API void SetStandInD3D12HostCalls(bool own);
// Calls of `op` since the last reset, failed ones included.
KOVA_D3D12_API uint64_t StandInD3D12Calls(D3D12StandInOp op);
KOVA_D3D12_API void SetStandInD3D12LateFence(bool late);
// Clears every switch, the call counts and the late-fence mode.
KOVA_D3D12_API void ResetStandInD3D12();

// Objects of the layer alive in this process (devices, queues, resources, lists,
// fences, events, blobs ...).
KOVA_D3D12_API int64_t StandInD3D12LiveObjects();
// The tracked state of a stand-in resource.
KOVA_D3D12_API uint32_t StandInD3D12ResourceState(d3d12::Resource* resource);

}  // namespace kova
