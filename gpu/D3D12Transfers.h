// The four Direct3D 12 transfers of the effect host's GPU road, on the host's
// device and command queue. Each records its own list, executes it, waits on a
// fence, and releases everything it made on every road. Copies stay inside the
// staging buffer and inside the caller's `length`: a 2-D texture of r rows moves
// min(length / r, row size) bytes a row, the caller's rows length / r apart; a
// buffer moves `length` bytes from its start.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/d3d12/D3D12.h"

namespace kova {

// How caller rows meet footprint rows: each of `rows` caller rows is `callerRow`
// = length / rows bytes; `rowCopy` = min(callerRow, row size) bytes move a row;
// `single`: pitch, row size and caller row agree, so one copy moves them all.
struct D3D12RowPlan {
  uint64_t callerRow = 0, rowCopy = 0;
  bool single = false;
};
D3D12RowPlan PlanD3D12Rows(uint64_t rowPitch, uint64_t rowSize, uint32_t rows, size_t length);

// A default-heap buffer of `size` bytes in the common state, with unordered access
// when asked, into *ioResource (a buffer held there is released first). False for
// a null device or out argument, a size of 0, or a failed creation.
bool CreateDefaultHeapBuffer(d3d12::Device* device, uint64_t size, bool allowUnorderedAccess,
                             d3d12::Resource** ioResource);

// The first `length` bytes of a buffer into `destination`. False (destination
// unchanged) for a missing argument, a resource that is not a buffer, a length of
// 0 or beyond the buffer, or any failed step.
bool ReadBackD3D12Buffer(d3d12::Device* device, d3d12::CommandQueue* queue, d3d12::Resource* buffer,
                         void* destination, size_t length);

// A buffer or 2-D texture into `destination`: 0, or 512 (destination unchanged).
int ReadBackD3D12Resource(d3d12::Device* device, d3d12::CommandQueue* queue, d3d12::Resource* resource,
                          void* destination, size_t length);

// `source` into a buffer or 2-D texture in the common state, which it is in again
// afterwards: 0, or 512.
int UploadD3D12Resource(d3d12::Device* device, d3d12::CommandQueue* queue, d3d12::Resource* resource,
                        const void* source, size_t length);

// Close `list`, execute it on `queue`, signal a fresh fence with 1 and wait for
// it. The fence and its event are made first, so a failure to make them leaves
// the resources as they were.
bool ExecuteAndWait(d3d12::Device* device, d3d12::CommandQueue* queue, d3d12::CommandList* list);

}  // namespace kova
