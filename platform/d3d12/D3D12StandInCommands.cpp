// The stand-in's command lists and queue: recording checks what a list can know
// alone; execution checks states and views and does the work in host memory. A
// dispatch runs the pipeline's kernel from the C++ build of the kernel source.
#include <cstring>
#include <span>

#include "gpu/D3D12ViewExtents.h"
#include "gpu/KernelStandIn.h"
#include "platform/d3d12/D3D12StandInObjects.h"

namespace kova::d3d12standin {

namespace {

// Turns recorded commands into work on host memory in two stages. While a list is open, its
// methods pack their arguments into a Command and pass it through Record, which keeps it or marks
// the whole list failed. ExecuteCommandLists then replays the stored commands in order against a
// fresh ComputeState for each list, and there resource states, descriptors and shader needs are
// checked, since they depend on what ran before. Execution in the process is serialised by one
// mutex, because lists share the resources' bytes and tracked states.
constexpr uint32_t kMaxGroupsPerDimension = 65535;

// Subtracts instead of adding, so a huge offset or length cannot wrap past the test. With offset
// 8, bytes 8 and size 12, the second test asks 8 <= 4 and refuses.
bool RangeInside(uint64_t offset, uint64_t bytes, uint64_t size) { return offset <= size && bytes <= size - offset; }

// These fields are enough for equal byte sizes: ResourceBytes admits one mip level, one sample and
// a fixed layout per dimension. Flags may differ between the two resources.
bool SameShape(const ResourceDesc& a, const ResourceDesc& b) {
  return a.dimension == b.dimension && a.width == b.width && a.height == b.height &&
         a.depthOrArraySize == b.depthOrArraySize && a.format == b.format;
}

// Implicit promotion: a resource in the common state serves any copy.
bool CopySourceState(const ResourceImpl* r) {
  return r->state == kStateCommon || r->state == kStateCopySource || r->state == kStateGenericRead;
}
bool CopyDestState(const ResourceImpl* r) { return r->state == kStateCommon || r->state == kStateCopyDest; }

// The texture side of a texture copy and the footprint on the buffer side, checked.
bool TextureCopyFits(const ResourceImpl* texture, uint32_t subresource, const ResourceImpl* buffer,
                     const PlacedFootprint& placed) {
  // Order matters here: both pointers are tested before either is used. Subresource 0 is the sole
  // one, as resources have a single mip level.
  if (!texture || !buffer || texture->IsBuffer() || !buffer->IsBuffer() || subresource != 0) return false;
  const Footprint want = FootprintOf(texture->GetDesc(), placed.offset);
  const SubresourceFootprint& f = placed.footprint;
  if (f.format != want.placed.footprint.format || f.width != want.placed.footprint.width ||
      f.height != want.placed.footprint.height || f.depth != want.placed.footprint.depth)
    return false;
  // The pitch may be wider than the tight one, as long as it is aligned and holds a full row.
  if (f.rowPitch % kRowPitchAlignment != 0 || f.rowPitch < want.rowSize || placed.offset % kPlacementAlignment != 0)
    return false;
  // The last row counts without its padding, so a buffer may end right after the last pixel. For
  // rows of 1600 bytes at a pitch of 1792, 4 rows and depth 1, the span is 1792 * 3 + 1600 = 6976.
  const uint64_t span = uint64_t(f.rowPitch) * (uint64_t(f.height) * f.depth - 1) + want.rowSize;
  return RangeInside(placed.offset, span, buffer->bytes);
}

// Texture memory is tightly packed while buffer rows are a pitch apart, so the copy goes row by
// row, running through the depth slices as one sequence. With 1600-byte rows and a pitch of 1792,
// row 2 sits at byte 3200 of the texture and at 3584 past the footprint's offset in the buffer.
// Bounds were settled by TextureCopyFits at recording.
void CopyTextureRows(const Command& c) {
  ResourceImpl* texture = c.toTexture ? c.dst : c.src;
  ResourceImpl* buffer = c.toTexture ? c.src : c.dst;
  const ResourceDesc d = texture->GetDesc();
  const uint64_t rowBytes = texture->RowBytes(), rows = uint64_t(d.height) * d.depthOrArraySize;
  for (uint64_t row = 0; row < rows; ++row) {
    uint8_t* t = texture->data.get() + row * rowBytes;
    uint8_t* b = buffer->data.get() + c.footprint.offset + row * c.footprint.footprint.rowPitch;
    if (c.toTexture)
      std::memcpy(t, b, rowBytes);
    else
      std::memcpy(b, t, rowBytes);
  }
}

// The compute state of one list while it executes.
struct ComputeState {
  // Plain pointers, taken from the commands as they replay; this state holds no references of its
  // own.
  DescriptorHeapImpl* heap = nullptr;
  RootSignatureImpl* rootSignature = nullptr;
  PipelineImpl* pipeline = nullptr;
  // The index is the root parameter: 0 holds the constant buffer, 1 the unordered access view, 2
  // the shader resource views.
  DescriptorHandle tables[3];
  bool tableSet[3] = {false, false, false};
};

// The descriptors of table `t`, all of `kind`, in the bound heap; null when not so.
const Descriptor* TableDescriptors(const ComputeState& s, uint32_t t, uint32_t count, Descriptor::Kind kind) {
  // The heap is compared at dispatch, not when the table is set, so heap and tables may be set in
  // either order, but switching heaps afterwards makes the old tables unusable.
  if (!s.tableSet[t] || s.tables[t].heap != s.heap) return nullptr;
  // Checked by subtraction to avoid overflow: in a heap of 8 slots, a table at index 7 has room
  // for 1 descriptor, so a count of 2 is refused.
  if (s.tables[t].index > s.heap->slots.size() || count > s.heap->slots.size() - s.tables[t].index) return nullptr;
  const Descriptor* first = &s.heap->slots[s.tables[t].index];
  for (uint32_t i = 0; i < count; ++i)
    if (first[i].kind != kind) return nullptr;
  return first;
}

// Validates bindings from the outside in: objects first, then tables, then resource states, then
// view sizes, and only then runs the kernel. A false here becomes kDeviceRemoved for the whole
// execution.
bool RunDispatch(const ComputeState& s, const uint32_t groups[3]) {
  // Recording accepts larger Z counts, but the kernel runner takes only X and Y, so Z must be 1
  // here.
  if (!s.heap || !s.rootSignature || !s.pipeline || groups[2] != 1) return false;
  auto* pipelineRoot = static_cast<RootSignatureImpl*>(s.pipeline->rootSignature.get());
  // Two root signature objects match when their serialized bytes match, so a signature created
  // twice from one blob still fits the pipeline.
  if (pipelineRoot != s.rootSignature && pipelineRoot->bytes != s.rootSignature->bytes) return false;
  const uint32_t sources = s.rootSignature->SourceViews();
  const Descriptor* cbv = TableDescriptors(s, 0, 1, Descriptor::Kind::ConstantBuffer);
  const Descriptor* uav = TableDescriptors(s, 1, 1, Descriptor::Kind::UnorderedAccess);
  const Descriptor* srv = TableDescriptors(s, 2, sources, Descriptor::Kind::ShaderResource);
  if (!cbv || !uav || !srv) return false;

  const D3D12ShaderPair& shader = s.pipeline->shader;
  // Must come before the constants are read below, since the shader's full constant size is read
  // from this view.
  if (cbv->size < shader.constantBytes) return false;
  const ResourceImpl* cbResource = cbv->resource;
  if (cbResource->state != kStateGenericRead && cbResource->state != kStateCommon) return false;
  if (uav->resource->state != kStateUnorderedAccess && uav->resource->state != kStateCommon) return false;
  for (uint32_t i = 0; i < sources; ++i) {
    // A read-only source may be in the common state or in one of the two read states; one still in
    // unordered access needs a barrier first.
    const uint32_t st = srv[i].resource->state;
    if (st != kStateCommon && st != kStateShaderResource && st != kStateGenericRead) return false;
  }

  const uint8_t* cb = cbResource->data.get() + cbv->offset;
  // The sizes the kernel will touch depend on the constants themselves, so they are worked out
  // from the bound buffer at execution time. This is what keeps the kernel inside the views.
  const auto need = D3D12ShaderViewBytes(shader.name, cb, shader.constantBytes);
  if (!need || need->t0 > srv[0].size || need->u0 > uav->size) return false;
  // With a single source view the allowance is 0, so constants that call for a second source are
  // refused instead of reaching the kernel with a null pointer.
  if (need->t1 > (sources > 1 ? srv[1].size : 0)) return false;

  auto viewFloats = [](const Descriptor& d) { return reinterpret_cast<float*>(d.resource->data.get() + d.offset); };
  return RunD3D12KernelFromConstants(shader.name, cb, shader.constantBytes, viewFloats(srv[0]),
                                     sources > 1 ? viewFloats(srv[1]) : nullptr, viewFloats(*uav), groups[0],
                                     groups[1]);
}

// Checks a transition against the state tracked at execution, so a wrong `before` fails even if it
// looked plausible when recorded. An unordered access barrier has nothing to do, because commands
// run one after another.
bool RunBarrier(const ResourceBarrier& b) {
  auto* r = static_cast<ResourceImpl*>(b.resource);
  if (b.type == ResourceBarrier::Type::UnorderedAccess) return true;
  if (r->state != b.before) return false;
  r->state = b.after;
  return true;
}

// Replays one command. Copies check states here and not at recording, because a barrier earlier in
// this list or in another one may have changed them; sizes and ranges were already checked when
// recorded.
bool RunCommand(const Command& c, ComputeState& s) {
  switch (c.kind) {
    case Command::Kind::CopyBufferRegion:
      if (!CopySourceState(c.src) || !CopyDestState(c.dst)) return false;
      std::memmove(c.dst->data.get() + c.dstOffset, c.src->data.get() + c.srcOffset, c.bytes);
      return true;
    case Command::Kind::CopyResource:
      if (!CopySourceState(c.src) || !CopyDestState(c.dst)) return false;
      // SameShape held at recording, so the destination's size is also the source's.
      std::memcpy(c.dst->data.get(), c.src->data.get(), c.dst->bytes);
      return true;
    case Command::Kind::CopyTextureRegion:
      if (!CopySourceState(c.src) || !CopyDestState(c.dst)) return false;
      CopyTextureRows(c);
      return true;
    case Command::Kind::Barrier:
      return RunBarrier(c.barrier);
    case Command::Kind::SetHeap:
      s.heap = c.heap;
      return true;
    case Command::Kind::SetRootSignature:
      s.rootSignature = c.rootSignature;
      // A new root signature drops the tables bound so far, so tables must be set after it.
      // Setting the same signature again clears them too.
      for (bool& set : s.tableSet) set = false;
      return true;
    case Command::Kind::SetPipeline:
      s.pipeline = c.pipeline;
      return true;
    case Command::Kind::SetTable:
      // Record refused indices of 3 and above, so this stays within the array.
      s.tables[c.rootIndex] = c.handle;
      s.tableSet[c.rootIndex] = true;
      return true;
    case Command::Kind::Dispatch:
      return RunDispatch(s, c.groups);
  }
  return false;
}

// One mutex for the process, not one per queue: different queues may touch the same resources.
std::mutex& ExecutionMutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace

// The recording calls return nothing, so an error is remembered in `failed` and surfaces at Close.
// Recording into a closed list also sets it, and the queue then refuses that list until Reset.
void CommandListImpl::Record(const Command& command, bool valid) {
  if (!open || !valid) {
    failed = true;
    return;
  }
  commands.push_back(command);
}

Result CommandListImpl::Close() {
  if (!open) return kFail;
  open = false;
  // An injected failure marks the list itself, so it cannot be executed after the failed Close
  // either.
  if (CallFails(D3D12StandInOp::Close)) failed = true;
  return failed ? kInvalidArg : kOk;
}

// Works only on a closed list; one still open is refused and keeps its commands.
Result CommandListImpl::Reset(CommandAllocator* allocator, PipelineState* initial) {
  if (open || !allocator) return kFail;
  // Must be set before the initial pipeline is recorded, or Record would mark the list failed.
  open = true;
  failed = false;
  commands.clear();
  if (initial) SetPipelineState(initial);
  return kOk;
}

void CommandListImpl::CopyBufferRegion(Resource* dst, uint64_t dstOffset, Resource* src, uint64_t srcOffset,
                                       uint64_t bytes) {
  Command c{Command::Kind::CopyBufferRegion};
  c.dst = static_cast<ResourceImpl*>(dst);
  c.src = static_cast<ResourceImpl*>(src);
  c.dstOffset = dstOffset, c.srcOffset = srcOffset, c.bytes = bytes;
  Record(c, c.dst && c.src && c.dst != c.src && c.dst->IsBuffer() && c.src->IsBuffer() &&
                RangeInside(dstOffset, bytes, c.dst->bytes) && RangeInside(srcOffset, bytes, c.src->bytes));
}

void CommandListImpl::CopyResource(Resource* dst, Resource* src) {
  Command c{Command::Kind::CopyResource};
  c.dst = static_cast<ResourceImpl*>(dst);
  c.src = static_cast<ResourceImpl*>(src);
  Record(c, c.dst && c.src && c.dst != c.src && SameShape(c.dst->GetDesc(), c.src->GetDesc()));
}

void CommandListImpl::CopyTextureRegion(const TextureCopyLocation& dst, const TextureCopyLocation& src) {
  using Type = TextureCopyLocation::Type;
  Command c{Command::Kind::CopyTextureRegion};
  c.dst = static_cast<ResourceImpl*>(dst.resource);
  c.src = static_cast<ResourceImpl*>(src.resource);
  // Stays false when both sides have the same location type, so such a copy fails the list.
  bool valid = false;
  if (dst.type == Type::Subresource && src.type == Type::PlacedFootprint) {
    c.toTexture = true;
    c.footprint = src.footprint;
    valid = TextureCopyFits(c.dst, dst.subresource, c.src, src.footprint);
  } else if (dst.type == Type::PlacedFootprint && src.type == Type::Subresource) {
    c.footprint = dst.footprint;
    valid = TextureCopyFits(c.src, src.subresource, c.dst, dst.footprint);
  }
  Record(c, valid);
}

void CommandListImpl::ResourceBarriers(uint32_t count, const ResourceBarrier* barriers) {
  if (count == 0 || !barriers) {
    // An empty batch counts as a recording error, not as a no-op.
    Record({Command::Kind::Barrier}, false);
    return;
  }
  for (const ResourceBarrier& b : std::span(barriers, count)) {
    Command c{Command::Kind::Barrier};
    c.barrier = b;
    const bool transition = b.type == ResourceBarrier::Type::Transition;
    // Both barrier types need a resource. A transition must also name the whole resource or
    // subresource 0, and must really change the state.
    Record(c, b.resource && (!transition || ((b.subresource == kAllSubresources || b.subresource == 0) &&
                                             b.before != b.after)));
  }
}

void CommandListImpl::SetDescriptorHeap(DescriptorHeap* heap) {
  Command c{Command::Kind::SetHeap};
  c.heap = static_cast<DescriptorHeapImpl*>(heap);
  Record(c, c.heap != nullptr);
}

void CommandListImpl::SetComputeRootSignature(RootSignature* rootSignature) {
  Command c{Command::Kind::SetRootSignature};
  c.rootSignature = static_cast<RootSignatureImpl*>(rootSignature);
  Record(c, c.rootSignature != nullptr);
}

void CommandListImpl::SetPipelineState(PipelineState* pipeline) {
  Command c{Command::Kind::SetPipeline};
  c.pipeline = static_cast<PipelineImpl*>(pipeline);
  Record(c, c.pipeline != nullptr);
}

void CommandListImpl::SetComputeRootDescriptorTable(uint32_t rootIndex, DescriptorHandle base) {
  Command c{Command::Kind::SetTable};
  c.rootIndex = rootIndex;
  c.handle = base;
  Record(c, rootIndex < 3 && base.heap);
}

void CommandListImpl::Dispatch(uint32_t groupsX, uint32_t groupsY, uint32_t groupsZ) {
  Command c{Command::Kind::Dispatch};
  c.groups[0] = groupsX, c.groups[1] = groupsY, c.groups[2] = groupsZ;
  Record(c, groupsX <= kMaxGroupsPerDimension && groupsY <= kMaxGroupsPerDimension &&
                groupsZ <= kMaxGroupsPerDimension);
}

Result CommandQueueImpl::ExecuteCommandLists(uint32_t count, CommandList* const* lists) {
  if (CallFails(D3D12StandInOp::Execute)) return kFail;
  if (count == 0 || !lists) return kInvalidArg;
  for (uint32_t i = 0; i < count; ++i) {
    auto* list = static_cast<CommandListImpl*>(lists[i]);
    // All lists are checked before the first one runs, so a single bad entry leaves memory and
    // states untouched.
    if (!list || list->open || list->failed) return kInvalidArg;
  }
  std::lock_guard lock(ExecutionMutex());
  for (uint32_t i = 0; i < count; ++i) {
    ComputeState state;
    // Stops at the first failing command. What earlier commands wrote, and the states they
    // changed, stay as they are.
    for (const Command& c : static_cast<CommandListImpl*>(lists[i])->commands)
      if (!RunCommand(c, state)) return kDeviceRemoved;
  }
  return kOk;
}

// Needs no wait for earlier work, since ExecuteCommandLists has finished its lists by the time it
// returns.
Result CommandQueueImpl::Signal(Fence* fence, uint64_t value) {
  if (!fence) return kInvalidArg;
  static_cast<FenceImpl*>(fence)->Signal(value);
  return kOk;
}

}  // namespace kova::d3d12standin
