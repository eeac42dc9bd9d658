// The stand-in device: committed resources over host memory, footprints, views,
// root signatures and pipelines from the stored records, and the switches.
#include <array>
#include <fstream>
#include <iterator>
#include <new>
#include <span>

#include "platform/d3d12/D3D12StandInObjects.h"

namespace kova::d3d12standin {

namespace {

constexpr size_t kStandInOpCount = size_t(D3D12StandInOp::Count);
constexpr std::array<std::string_view, kStandInOpCount> kStandInOpNames = {
    "resource", "map",      "allocator", "list",           "close",         "fence",
    "event",    "execute",  "root-signature", "pipeline",  "descriptor-heap", "blob", "wait"};

// Atomics, because calls may come from several threads while a test sets or reads the switches.
// `failAt` holds an absolute call number on the same scale as `calls`, not a countdown.
struct StandInSwitches {
  std::array<std::atomic<uint64_t>, kStandInOpCount> calls{};
  std::array<std::atomic<uint64_t>, kStandInOpCount> failAt{};  // 0: never
  std::atomic<bool> lateFence{false};
};
StandInSwitches& Switches() {
  static StandInSwitches switches;
  return switches;
}

// With these limits the largest texture size stays far below the 64-bit range, so the product in
// ResourceBytes cannot overflow.
constexpr uint32_t kMaxTextureSide = 16384, kMaxTextureDepth = 2048;
constexpr uint32_t kMaxDescriptors = 1000000;

// Rounds up to a multiple of `a`, which need not be a power of two: 1600 with 256 gives 1792, and
// 1792 stays 1792.
uint64_t AlignUp(uint64_t v, uint64_t a) { return (v + a - 1) / a * a; }

// The bytes a description needs, or 0 when the stand-in cannot hold it.
uint64_t ResourceBytes(const ResourceDesc& d) {
  // Zero is a safe "no" because empty dimensions are refused here, so a supported description
  // never needs 0 bytes.
  if (d.mipLevels != 1 || d.sampleCount != 1 || d.width == 0 || d.height == 0 || d.depthOrArraySize == 0) return 0;
  switch (d.dimension) {
    case Dimension::Buffer:
      if (d.height != 1 || d.depthOrArraySize != 1 || d.format != Format::Unknown ||
          d.layout != TextureLayout::RowMajor)
        return 0;
      // For a buffer the width is its size in bytes. No upper limit applies here; too large a
      // request fails when the memory is allocated.
      return d.width;
    case Dimension::Texture2D:
    case Dimension::Texture3D:
      if (d.format != Format::Float4 || d.layout != TextureLayout::Unknown || d.width > kMaxTextureSide ||
          d.height > kMaxTextureSide || d.depthOrArraySize > kMaxTextureDepth)
        return 0;
      if (d.dimension == Dimension::Texture2D && d.depthOrArraySize != 1) return 0;
      return d.width * kFloat4Bytes * d.height * d.depthOrArraySize;
  }
  return 0;
}

// Callers name the interface type explicitly, so the new object's pointer converts to it before
// being stored. The caller takes over the object.
template <typename T>
Result Hand(T* object, T** out) {
  *out = object;
  return kOk;
}

// A raw view's byte range inside a buffer, or nothing.
bool RawViewFits(const ResourceImpl* r, const RawBufferViewDesc& v) {
  // Elements are 4 bytes. A buffer of 1024 bytes has 256 of them, so a view starting at 200 may
  // hold at most 56. Bytes past the last full element cannot be viewed.
  return r && r->IsBuffer() && v.numElements > 0 && v.firstElement <= r->bytes / 4 &&
         v.numElements <= r->bytes / 4 - v.firstElement;
}

// Null for a missing heap or an index past its end; the view calls then return without writing
// anything.
Descriptor* Slot(DescriptorHandle at) {
  auto* heap = static_cast<DescriptorHeapImpl*>(at.heap);
  if (!heap || at.index >= heap->slots.size()) return nullptr;
  return &heap->slots[at.index];
}

}  // namespace

std::atomic<int64_t>& LiveObjectCount() {
  static std::atomic<int64_t> count{0};
  return count;
}

namespace {
// The top value marks "fail every call"; a call counter will not reach it in practice.
constexpr uint64_t kFailEveryCall = UINT64_MAX;
// Per thread, so a host marking its own calls does not hide calls made meanwhile on other threads.
thread_local bool tStandInHostCalls = false;
}  // namespace

// Counts the call and decides whether it fails. The number comes from the atomic add itself, so
// concurrent calls get distinct numbers and a single armed failure hits one of them. Numbers start
// at 1, which is why 0 in `failAt` never matches.
bool CallFails(D3D12StandInOp op) {
  if (tStandInHostCalls) return false;
  StandInSwitches& s = Switches();
  const size_t i = size_t(op);
  const uint64_t n = s.calls[i].fetch_add(1) + 1;
  const uint64_t at = s.failAt[i].load();
  return at == n || at == kFailEveryCall;
}

bool LateFenceMode() { return Switches().lateFence.load(); }

// Serves both GetCopyableFootprint and the check of recorded texture copies, so a layout handed
// out here, placed at an aligned offset, is one the copy accepts.
Footprint FootprintOf(const ResourceDesc& d, uint64_t baseOffset) {
  Footprint f;
  // An unsupported description yields a default Footprint, with no error reported.
  if (ResourceBytes(d) == 0) return f;
  f.placed.offset = baseOffset;
  if (d.dimension == Dimension::Buffer) {
    // The footprint's width and pitch are 32-bit, so a larger buffer is clamped there; `rowSize`
    // and `total` still carry the full size.
    f.placed.footprint = {Format::Unknown, uint32_t(std::min<uint64_t>(d.width, UINT32_MAX)), 1, 1,
                          uint32_t(std::min<uint64_t>(AlignUp(d.width, kRowPitchAlignment), UINT32_MAX))};
    f.rows = 1;
    f.rowSize = d.width;
    f.total = d.width;
    return f;
  }
  f.rowSize = d.width * kFloat4Bytes;
  const uint64_t pitch = AlignUp(f.rowSize, kRowPitchAlignment);
  f.placed.footprint = {d.format, uint32_t(d.width), d.height, d.depthOrArraySize, uint32_t(pitch)};
  f.rows = d.height;
  // Each row but the last takes a full pitch. A texture with 1600-byte rows, 4 rows and a pitch of
  // 1792 needs 1792 * 3 + 1600 = 6976 bytes.
  f.total = pitch * (uint64_t(d.height) * d.depthOrArraySize - 1) + f.rowSize;
  return f;
}

Result ResourceImpl::Map(void** out) {
  if (!out) return kInvalidArg;
  *out = nullptr;
  if (CallFails(D3D12StandInOp::Map)) return kFail;
  // Default heaps are not visible to the CPU, so they are refused even though their bytes live in
  // host memory. The call has already been counted by then.
  if (heap_ == HeapType::Default) return kInvalidArg;
  maps_.fetch_add(1);
  *out = data.get();
  return kOk;
}

void ResourceImpl::Unmap() {
  int maps = maps_.load();
  // Lowers the count without ever going below zero, so an extra Unmap does nothing. A failed
  // exchange reloads `maps`, and the loop tests it again.
  while (maps > 0 && !maps_.compare_exchange_weak(maps, maps - 1)) {
  }
}

Result DeviceImpl::CreateCommittedResource(HeapType heap, const ResourceDesc& desc, uint32_t initialState,
                                           Resource** out) {
  if (!out) return kInvalidArg;
  *out = nullptr;
  // Asked before validation, so a call with bad arguments still counts and can be the one that
  // fails; a null `out` returns earlier and is not counted.
  if (CallFails(D3D12StandInOp::Resource)) return kOutOfMemory;
  const uint64_t bytes = ResourceBytes(desc);
  if (bytes == 0) return kInvalidArg;
  // Upload heaps stay readable by the device, read-back heaps stay copy destinations;
  // neither holds a texture or a view for unordered access.
  if (heap == HeapType::Upload && initialState != kStateGenericRead) return kInvalidArg;
  // The fixed starting states matter later: copies and dispatches check the tracked state when
  // they execute.
  if (heap == HeapType::ReadBack && initialState != kStateCopyDest) return kInvalidArg;
  if (heap != HeapType::Default &&
      (desc.dimension != Dimension::Buffer || (desc.flags & kResourceFlagAllowUnorderedAccess)))
    return kInvalidArg;
  // The backing memory is allocated with the object, so a size the host cannot supply comes back
  // as kOutOfMemory, as a device would report it.
  try {
    return Hand<Resource>(new ResourceImpl(heap, desc, initialState, bytes), out);
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  }
}

Result DeviceImpl::CreateCommandAllocator(CommandListType type, CommandAllocator** out) {
  if (!out) return kInvalidArg;
  *out = nullptr;
  if (CallFails(D3D12StandInOp::Allocator)) return kOutOfMemory;
  return Hand<CommandAllocator>(new CommandAllocatorImpl, out);
}

Result DeviceImpl::CreateCommandList(CommandListType type, CommandAllocator* allocator, PipelineState* initial,
                                     CommandList** out) {
  if (!out) return kInvalidArg;
  *out = nullptr;
  if (CallFails(D3D12StandInOp::List)) return kOutOfMemory;
  if (!allocator) return kInvalidArg;
  auto* list = new CommandListImpl;
  // Goes through the ordinary recording path, so the initial pipeline is replayed like one set by
  // the caller.
  if (initial) list->SetPipelineState(initial);
  return Hand<CommandList>(list, out);
}

Result DeviceImpl::CreateFence(uint64_t initialValue, Fence** out) {
  if (!out) return kInvalidArg;
  *out = nullptr;
  if (CallFails(D3D12StandInOp::Fence)) return kOutOfMemory;
  return Hand<Fence>(new FenceImpl(initialValue), out);
}

Result DeviceImpl::CreateRootSignature(const void* blob, size_t bytes, RootSignature** out) {
  if (!out) return kInvalidArg;
  *out = nullptr;
  if (CallFails(D3D12StandInOp::RootSignature)) return kFail;
  if (!blob) return kInvalidArg;
  const auto* begin = static_cast<const uint8_t*>(blob);
  const auto record = ReadD3D12RootSignature(std::span(begin, bytes));
  if (!record) return kInvalidArg;
  // Keeps its own copy of the bytes, so the caller may release the blob. Pipeline creation and
  // dispatch compare signatures through this copy.
  return Hand<RootSignature>(new RootSignatureImpl(std::vector<uint8_t>(begin, begin + bytes), *record), out);
}

Result DeviceImpl::CreateComputePipelineState(RootSignature* rootSignature, const void* bytecode, size_t bytes,
                                              PipelineState** out) {
  if (!out) return kInvalidArg;
  *out = nullptr;
  if (CallFails(D3D12StandInOp::Pipeline)) return kFail;
  if (!rootSignature || !bytecode) return kInvalidArg;
  auto* rs = static_cast<RootSignatureImpl*>(rootSignature);
  // No shader compiler here: the record must name a kernel built into this layer's
  // runner and agree with the root signature.
  auto pair = ReadD3D12ShaderPair(std::span(static_cast<const uint8_t*>(bytecode), bytes), rs->bytes);
  if (!pair) return kInvalidArg;
  // The pipeline is given the root signature it was checked against, and RunDispatch compares that
  // one with the signature bound in the list.
  return Hand<PipelineState>(new PipelineImpl(rs, std::move(*pair)), out);
}

Result DeviceImpl::CreateDescriptorHeap(uint32_t count, DescriptorHeap** out) {
  if (!out) return kInvalidArg;
  *out = nullptr;
  if (CallFails(D3D12StandInOp::DescriptorHeap)) return kOutOfMemory;
  if (count == 0 || count > kMaxDescriptors) return kInvalidArg;
  return Hand<DescriptorHeap>(new DescriptorHeapImpl(count), out);
}

void DeviceImpl::CreateConstantBufferView(const ConstantBufferViewDesc& desc, DescriptorHandle at) {
  Descriptor* slot = Slot(at);
  if (!slot) return;
  auto* r = static_cast<ResourceImpl*>(desc.buffer);
  // Offset and size must both be multiples of the constant buffer alignment, and the range is
  // tested by subtraction so it cannot wrap. A failed check overwrites the slot with Invalid, so
  // an older view there does not survive.
  const bool fits = r && r->IsBuffer() && desc.sizeInBytes > 0 && desc.sizeInBytes % kConstantBufferAlignment == 0 &&
                    desc.offset % kConstantBufferAlignment == 0 && desc.offset <= r->bytes &&
                    desc.sizeInBytes <= r->bytes - desc.offset;
  *slot = fits ? Descriptor{Descriptor::Kind::ConstantBuffer, r, desc.offset, desc.sizeInBytes}
               : Descriptor{Descriptor::Kind::Invalid};
}

void DeviceImpl::CreateUnorderedAccessView(Resource* buffer, const RawBufferViewDesc& desc, DescriptorHandle at) {
  Descriptor* slot = Slot(at);
  if (!slot) return;
  auto* r = static_cast<ResourceImpl*>(buffer);
  // Unordered access needs a default-heap buffer created with the matching flag. The descriptor
  // stores bytes, not elements: first element 16 with 64 elements becomes offset 64 and size 256.
  const bool fits = RawViewFits(r, desc) && r->GetHeapType() == HeapType::Default &&
                    (r->GetDesc().flags & kResourceFlagAllowUnorderedAccess);
  *slot = fits ? Descriptor{Descriptor::Kind::UnorderedAccess, r, desc.firstElement * 4, uint64_t(desc.numElements) * 4}
               : Descriptor{Descriptor::Kind::Invalid};
}

// Unlike unordered access, any heap type and any flags will do; the resource's state is checked
// when a dispatch reads it.
void DeviceImpl::CreateShaderResourceView(Resource* buffer, const RawBufferViewDesc& desc, DescriptorHandle at) {
  Descriptor* slot = Slot(at);
  if (!slot) return;
  auto* r = static_cast<ResourceImpl*>(buffer);
  *slot = RawViewFits(r, desc)
              ? Descriptor{Descriptor::Kind::ShaderResource, r, desc.firstElement * 4, uint64_t(desc.numElements) * 4}
              : Descriptor{Descriptor::Kind::Invalid};
}

void DeviceImpl::GetCopyableFootprint(const ResourceDesc& desc, uint64_t baseOffset, PlacedFootprint* layout,
                                      uint32_t* numRows, uint64_t* rowSize, uint64_t* totalBytes) const {
  const Footprint f = FootprintOf(desc, baseOffset);
  // Each output is optional, and a null one is skipped.
  if (layout) *layout = f.placed;
  if (numRows) *numRows = f.rows;
  if (rowSize) *rowSize = f.rowSize;
  if (totalBytes) *totalBytes = f.total;
}

}  // namespace kova::d3d12standin

namespace kova::d3d12 {

Result ReadFileToBlob(const std::filesystem::path& path, Blob** out) {
  using namespace kova::d3d12standin;
  if (!out) return kInvalidArg;
  *out = nullptr;
  if (CallFails(D3D12StandInOp::Blob)) return kOutOfMemory;
  std::ifstream in(path, std::ios::binary);
  if (!in) return kFail;
  // Reads the whole file in binary, so no byte is translated. An empty file gives an empty blob
  // and kOk; whether its content is usable is for the calls that parse it.
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return kFail;
  *out = new BlobImpl(std::move(bytes));
  return kOk;
}

}  // namespace kova::d3d12

namespace kova {

using namespace kova::d3d12standin;

// Not covered by the failure switches: no operation stands for creating a device or a queue.
d3d12::Result CreateStandInD3D12Device(d3d12::Device** device, d3d12::CommandQueue** queue) {
  if (!device || !queue) return kInvalidArg;
  *device = new DeviceImpl;
  *queue = new CommandQueueImpl;
  return kOk;
}

d3d12::Result CreateStandInD3D12Texture(d3d12::Device* device, uint32_t width, uint32_t height, uint32_t depth,
                                        d3d12::Resource** resource) {
  if (!device || !resource) return kInvalidArg;
  ResourceDesc desc;
  desc.dimension = depth == 1 ? Dimension::Texture2D : Dimension::Texture3D;
  desc.width = width;
  desc.height = height;
  // Clamped before narrowing, since a plain cast would turn a depth of 65537 into 1. The clamped
  // 65535 is above the depth limit and is refused, as is a depth of 0.
  desc.depthOrArraySize = uint16_t(std::min<uint32_t>(depth, UINT16_MAX));
  desc.format = Format::Float4;
  desc.flags = kResourceFlagAllowUnorderedAccess;
  // Uses the ordinary creation path, so it counts as a Resource call and obeys that switch.
  return device->CreateCommittedResource(HeapType::Default, desc, kStateCommon, resource);
}

std::string_view D3D12StandInOpName(D3D12StandInOp op) {
  // Count and values beyond it give an empty name.
  return size_t(op) < kStandInOpCount ? kStandInOpNames[size_t(op)] : std::string_view();
}

// Needs an exact match, including case and hyphens.
std::optional<D3D12StandInOp> D3D12StandInOpFromName(std::string_view name) {
  for (size_t i = 0; i < kStandInOpCount; ++i)
    if (kStandInOpNames[i] == name) return D3D12StandInOp(i);
  return std::nullopt;
}

void FailStandInD3D12Call(D3D12StandInOp op, uint32_t nth) {
  if (size_t(op) >= kStandInOpCount) return;
  StandInSwitches& s = Switches();
  // Turns "nth from now" into an absolute number. After 5 calls, nth = 2 stores 7: call 6 passes,
  // call 7 fails, and call 8 passes again because the counter has moved on.
  s.failAt[size_t(op)].store(nth == 0 ? 0 : s.calls[size_t(op)].load() + nth);
}

void FailEveryStandInD3D12Call(D3D12StandInOp op) {
  if (size_t(op) < kStandInOpCount) Switches().failAt[size_t(op)].store(kFailEveryCall);
}

void SetStandInD3D12HostCalls(bool own) { tStandInHostCalls = own; }

uint64_t StandInD3D12Calls(D3D12StandInOp op) {
  return size_t(op) < kStandInOpCount ? Switches().calls[size_t(op)].load() : 0;
}

void SetStandInD3D12LateFence(bool late) { Switches().lateFence.store(late); }

// Does not touch the calling thread's host-call flag or the live-object count. The fields are
// cleared one by one, so a call running at the same time may see some old and some new values.
void ResetStandInD3D12() {
  StandInSwitches& s = Switches();
  for (size_t i = 0; i < kStandInOpCount; ++i) {
    s.calls[i].store(0);
    s.failAt[i].store(0);
  }
  s.lateFence.store(false);
}

int64_t StandInD3D12LiveObjects() { return LiveObjectCount().load(); }

uint32_t StandInD3D12ResourceState(d3d12::Resource* resource) {
  // A null resource reads as the common state.
  return resource ? static_cast<ResourceImpl*>(resource)->state : kStateCommon;
}

}  // namespace kova
