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
d3d12::Result CreateStandInD3D12Device(d3d12::Device** device, d3d12::CommandQueue** queue);
// A default-heap texture of Float4 pixels in the common state, unordered access
// allowed: 2-D when depth is 1, else 3-D.
d3d12::Result CreateStandInD3D12Texture(d3d12::Device* device, uint32_t width, uint32_t height, uint32_t depth,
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
std::string_view D3D12StandInOpName(D3D12StandInOp op);
std::optional<D3D12StandInOp> D3D12StandInOpFromName(std::string_view name);

// The nth call of `op` from now fails (1: the next one); 0 clears the switch.
void FailStandInD3D12Call(D3D12StandInOp op, uint32_t nth);
// Calls of `op` since the last reset, failed ones included.
uint64_t StandInD3D12Calls(D3D12StandInOp op);
void SetStandInD3D12LateFence(bool late);
// Clears every switch, the call counts and the late-fence mode.
void ResetStandInD3D12();

// Objects of the layer alive in this process (devices, queues, resources, lists,
// fences, events, blobs ...).
int64_t StandInD3D12LiveObjects();
// The tracked state of a stand-in resource.
uint32_t StandInD3D12ResourceState(d3d12::Resource* resource);

}  // namespace kova
