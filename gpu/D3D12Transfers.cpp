/*
 * Moves bytes between host memory and Direct3D 12 resources through a temporary staging buffer,
 * and blocks until the GPU is done. Transfer::Begin checks the arguments, works out the shape of
 * the copy and makes the list and staging buffer; RecordCopy then records the copy in either
 * direction. A readback runs the GPU first and maps the staging buffer afterwards, while an upload
 * fills the staging buffer before the list runs. Textures go row by row after a plan that
 * reconciles the caller's row length with the padded GPU row.
 */
#include "gpu/D3D12Transfers.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/ae/EffectAPI.h"

namespace kova {

using namespace kova::d3d12;

namespace {

// What a transfer of `length` bytes moves for one resource.
struct TransferShape {
  bool buffer = false;
  PlacedFootprint placed;  // texture
  uint32_t rows = 0;
  uint64_t rowSize = 0;
  uint64_t stagingBytes = 0;
  D3D12RowPlan plan;
};

// Nothing for a resource that is neither a buffer nor a 2-D texture, a buffer
// shorter than `length`, or a texture without rows.
std::optional<TransferShape> ShapeOf(Device* device, Resource* resource, size_t length) {
  const ResourceDesc desc = resource->GetDesc();
  TransferShape shape;
  if (desc.dimension == Dimension::Buffer) {
    // Only buffers are held to the length; for a texture, the row plan limits what each row moves
    // instead.
    if (length > desc.width) return std::nullopt;
    shape.buffer = true;
    shape.stagingBytes = length;
    return shape;
  }
  if (desc.dimension != Dimension::Texture2D) return std::nullopt;
  // Direct3D 12 wants a row pitch that is a multiple of 256, while the row size is the unpadded
  // data: 100 pixels of 16 bytes are 1600 bytes in a pitch of 1792.
  device->GetCopyableFootprint(desc, 0, &shape.placed, &shape.rows, &shape.rowSize, &shape.stagingBytes);
  if (shape.rows == 0 || shape.stagingBytes == 0) return std::nullopt;
  shape.plan = PlanD3D12Rows(shape.placed.footprint.rowPitch, shape.rowSize, shape.rows, length);
  return shape;
}

// Footprint rows of the staging buffer out to the caller's rows.
void RowsToCaller(const TransferShape& s, const uint8_t* staging, uint8_t* caller) {
  // The two sides advance by different strides, the caller's by callerRow and the staging buffer's
  // by the pitch. Bytes of the caller's row beyond rowCopy are left as they were.
  const D3D12RowPlan& p = s.plan;
  staging += s.placed.offset;
  if (p.single) {
    std::memcpy(caller, staging, p.callerRow * s.rows);
    return;
  }
  for (uint64_t row = 0; row < s.rows; ++row)
    std::memcpy(caller + row * p.callerRow, staging + row * s.placed.footprint.rowPitch, p.rowCopy);
}

// The caller's rows into the footprint rows; the part of a row that a short
// caller row leaves is zero.
void RowsToStaging(const TransferShape& s, const uint8_t* caller, uint8_t* staging) {
  const D3D12RowPlan& p = s.plan;
  staging += s.placed.offset;
  if (p.single) {
    std::memcpy(staging, caller, p.callerRow * s.rows);
    return;
  }
  for (uint64_t row = 0; row < s.rows; ++row) {
    uint8_t* to = staging + row * s.placed.footprint.rowPitch;
    std::memcpy(to, caller + row * p.callerRow, p.rowCopy);
    // The fill stops at the row size, not the pitch, because the staging size ends with the data
    // of the last row and has no padding after it. rowCopy is never above rowSize, so the
    // subtraction cannot wrap.
    std::memset(to + p.rowCopy, 0, s.rowSize - p.rowCopy);
  }
}

// Direct3D 12 fixes the starting state by heap: upload buffers must begin as generic read and
// readback buffers as copy destination. Buffers also require the row-major layout.
Ref<Resource> StagingBuffer(Device* device, HeapType heap, uint64_t bytes) {
  ResourceDesc desc;
  desc.width = bytes;
  desc.layout = TextureLayout::RowMajor;
  Ref<Resource> buffer;
  const uint32_t state = heap == HeapType::Upload ? kStateGenericRead : kStateCopyDest;
  if (Failed(device->CreateCommittedResource(heap, desc, state, buffer.put()))) return nullptr;
  return buffer;
}

// What every transfer makes before it copies: the shape of the resource, a
// direct command allocator and list, and a staging buffer in `heap`.
struct Transfer {
  // The list, its allocator and the staging buffer must outlive the GPU's work, so callers keep
  // the Transfer in scope until ExecuteAndWait has returned.
  TransferShape shape;
  Ref<CommandAllocator> allocator;
  Ref<CommandList> list;
  Ref<Resource> staging;
  bool Begin(Device* device, CommandQueue* queue, Resource* resource, const void* hostBytes, size_t length,
             HeapType heap) {
    // The null and zero checks for both directions are made here, before anything uses the
    // pointers.
    if (!device || !queue || !resource || !hostBytes || length == 0) return false;
    const auto found = ShapeOf(device, resource, length);
    if (!found) return false;
    shape = *found;
    if (Failed(device->CreateCommandAllocator(CommandListType::Direct, allocator.put())) ||
        Failed(device->CreateCommandList(CommandListType::Direct, allocator.get(), nullptr, list.put())))
      return false;
    staging = StagingBuffer(device, heap, shape.stagingBytes);
    return bool(staging);
  }
};

void RecordCopy(CommandList* list, Resource* dst, Resource* src, const TransferShape& s, bool toResource) {
  if (s.buffer) {
    list->CopyBufferRegion(dst, 0, src, 0, s.stagingBytes);
    return;
  }
  // A texture copy needs to know which end is the texture and which the staging buffer, since only
  // the latter is described by a footprint; toResource tells them apart.
  TextureCopyLocation texture{toResource ? dst : src};
  TextureCopyLocation staging{toResource ? src : dst, TextureCopyLocation::Type::PlacedFootprint, 0, s.placed};
  list->CopyTextureRegion(toResource ? texture : staging, toResource ? staging : texture);
}

}  // namespace

// With 6400 bytes for 4 rows, callerRow is 1600. A row size of 1600 in a pitch of 1792 gives a
// rowCopy of 1600, but not a single copy, as the pitch differs. The division rounds down, so 6402
// bytes give the same plan and the last 2 are not touched.
D3D12RowPlan PlanD3D12Rows(uint64_t rowPitch, uint64_t rowSize, uint32_t rows, size_t length) {
  D3D12RowPlan plan;
  if (rows == 0) return plan;
  plan.callerRow = length / rows;
  plan.rowCopy = std::min<uint64_t>(plan.callerRow, rowSize);
  plan.single = rowPitch == rowSize && rowSize == plan.callerRow;
  return plan;
}

bool CreateDefaultHeapBuffer(Device* device, uint64_t size, bool allowUnorderedAccess, Resource** ioResource) {
  if (!device || size == 0 || !ioResource) return false;
  // Clearing the slot after the release means that a failed creation does not leave a pointer to
  // the old buffer behind.
  if (*ioResource) {
    (*ioResource)->Release();
    *ioResource = nullptr;
  }
  ResourceDesc desc;
  desc.width = size;
  desc.layout = TextureLayout::RowMajor;
  desc.flags = allowUnorderedAccess ? kResourceFlagAllowUnorderedAccess : kResourceFlagNone;
  return !Failed(device->CreateCommittedResource(HeapType::Default, desc, kStateCommon, ioResource));
}

int ReadBackD3D12Resource(Device* device, CommandQueue* queue, Resource* resource, void* destination,
                          size_t length) {
  Transfer t;
  if (!t.Begin(device, queue, resource, destination, length, HeapType::ReadBack)) return PF_Err_INTERNAL_STRUCT_DAMAGED;
  // No barrier is recorded for the source: Direct3D 12 promotes a resource in the common state to
  // copy source by itself.
  RecordCopy(t.list.get(), t.staging.get(), resource, t.shape, false);
  if (!ExecuteAndWait(device, queue, t.list.get())) return PF_Err_INTERNAL_STRUCT_DAMAGED;
  void* mapped = nullptr;
  // The destination is first written after this point, once each step that can fail has succeeded.
  if (Failed(t.staging->Map(&mapped))) return PF_Err_INTERNAL_STRUCT_DAMAGED;
  if (t.shape.buffer)
    std::memcpy(destination, mapped, length);
  else
    RowsToCaller(t.shape, static_cast<const uint8_t*>(mapped), static_cast<uint8_t*>(destination));
  t.staging->Unmap();
  return PF_Err_NONE;
}

bool ReadBackD3D12Buffer(Device* device, CommandQueue* queue, Resource* buffer, void* destination, size_t length) {
  // The buffer is tested here as well as in Begin because GetDesc is called on it before Begin
  // runs.
  if (!buffer || buffer->GetDesc().dimension != Dimension::Buffer) return false;
  return ReadBackD3D12Resource(device, queue, buffer, destination, length) == PF_Err_NONE;
}

int UploadD3D12Resource(Device* device, CommandQueue* queue, Resource* resource, const void* source,
                        size_t length) {
  Transfer t;
  if (!t.Begin(device, queue, resource, source, length, HeapType::Upload)) return PF_Err_INTERNAL_STRUCT_DAMAGED;
  void* mapped = nullptr;
  if (Failed(t.staging->Map(&mapped))) return PF_Err_INTERNAL_STRUCT_DAMAGED;
  if (t.shape.buffer)
    std::memcpy(mapped, source, length);
  else
    RowsToStaging(t.shape, static_cast<const uint8_t*>(source), static_cast<uint8_t*>(mapped));
  // The staging bytes must be complete before the list executes, since that is when the GPU reads
  // them.
  t.staging->Unmap();

  ResourceBarrier barriers[2];
  // The two barriers mirror each other: common to copy destination before the copy, and back to
  // common after it.
  barriers[0].resource = barriers[1].resource = resource;
  barriers[0].before = barriers[1].after = kStateCommon;
  barriers[0].after = barriers[1].before = kStateCopyDest;
  t.list->ResourceBarriers(1, &barriers[0]);
  RecordCopy(t.list.get(), resource, t.staging.get(), t.shape, true);
  t.list->ResourceBarriers(1, &barriers[1]);
  return ExecuteAndWait(device, queue, t.list.get()) ? PF_Err_NONE : PF_Err_INTERNAL_STRUCT_DAMAGED;
}

bool ExecuteAndWait(Device* device, CommandQueue* queue, CommandList* list) {
  Ref<Fence> fence;
  Ref<Event> event;
  // Close also reports errors made while recording, so a bad list is never submitted.
  if (Failed(device->CreateFence(0, fence.put())) || Failed(CreateAutoResetEvent(event.put())) ||
      Failed(list->Close()))
    return false;
  CommandList* lists[] = {list};
  if (Failed(queue->ExecuteCommandLists(1, lists)) || Failed(queue->Signal(fence.get(), 1))) return false;
  // The fence starts at 0 and the queue sets it to 1 after the list. If that has already happened,
  // the wait on the event is skipped.
  if (fence->GetCompletedValue() >= 1) return true;
  return !Failed(fence->SetEventOnCompletion(1, event.get())) && event->WaitInfinite() == kWaitSignalled;
}

}  // namespace kova
