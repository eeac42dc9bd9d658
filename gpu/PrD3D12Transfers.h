// The editing host's Direct3D 12 transfers: the same transfers as the effect
// host's (gpu/D3D12Transfers.h, one implementation: a texture by its copyable
// footprint row by row, or in one copy when pitch, row and caller row agree; a
// buffer as a region copy of the byte count, which must fit it), answering with
// this host's words: 0, or 0x80000000. Each call is synchronous and releases
// everything it made.
#pragma once
#include <cstddef>

#include "platform/d3d12/D3D12.h"
#include "platform/premiere/PrGPUFilterAPI.h"

namespace kova {

// Closes `list`, executes it on `queue` and waits on a fresh fence.
prSuiteError PrExecuteAndWait(d3d12::Device* device, d3d12::CommandQueue* queue, d3d12::CommandList* list);

// The first `bytes` of a buffer, or the rows of a 2-D texture (bytes / rows each),
// into `destination`.
prSuiteError PrReadBackD3D12Resource(d3d12::Device* device, d3d12::CommandQueue* queue, d3d12::Resource* source,
                                     void* destination, size_t bytes);

// `source` into a buffer or 2-D texture in the common state, which it is in again afterwards.
prSuiteError PrUploadD3D12Resource(d3d12::Device* device, d3d12::CommandQueue* queue, d3d12::Resource* destination,
                                   const void* source, size_t bytes);

}  // namespace kova
