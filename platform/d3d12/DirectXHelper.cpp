/*
 * Runs compute shaders one at a time on a host's device and logs the runs. DXContext::Initialize
 * must succeed before shaders are created; a DXShaderExecution then reserves a range of the
 * context's heap, its setters fill slots in that range, and Dispatch records, submits and waits on
 * the context's one command list. That list, the fence counter and the heap position are shared by
 * a context's executions without a lock, so only one may use them at a time. The log and the
 * requested failures are process-wide, behind one mutex.
 */
#include "platform/d3d12/DirectXHelper.h"

#include <cstring>
#include <deque>
#include <mutex>

#include "gpu/D3D12ShaderRecords.h"

namespace kova {

using namespace kova::d3d12;

namespace {

constexpr size_t kDXDispatchLogLimit = 4096;

struct DXHelperShared {
  std::mutex mutex;
  std::deque<DXDispatchRecord> log;
  DXHelperFailures failures;
};
DXHelperShared& HelperShared() {
  static DXHelperShared shared;
  return shared;
}

// Returns a copy, so the caller can read the strings after the lock is gone.
DXHelperFailures CurrentFailures() {
  std::lock_guard lock(HelperShared().mutex);
  return HelperShared().failures;
}

void Remember(DXDispatchRecord record) {
  DXHelperShared& s = HelperShared();
  std::lock_guard lock(s.mutex);
  s.log.push_back(std::move(record));
  if (s.log.size() > kDXDispatchLogLimit) s.log.pop_front();
}

// The span points into the blob, which must outlive it; LoadShader's references last until
// CreateShader returns.
std::span<const uint8_t> BlobBytes(Blob* blob) {
  return {static_cast<const uint8_t*>(blob->GetBufferPointer()), blob->GetBufferSize()};
}

// With an alignment of 256, 100 gives 355 / 256 = 1 block, so 256; 256 stays 256 and 257 gives
// 512.
uint64_t RoundUpToConstantBuffer(size_t length) {
  return (uint64_t(length) + kConstantBufferAlignment - 1) / kConstantBufferAlignment * kConstantBufferAlignment;
}

}  // namespace

// Returns a snapshot. The buffer pointers in it hold no reference, so they serve to compare, not
// to use.
std::vector<DXDispatchRecord> DXDispatchLog() {
  std::lock_guard lock(HelperShared().mutex);
  return {HelperShared().log.begin(), HelperShared().log.end()};
}

void ClearDXDispatchLog() {
  std::lock_guard lock(HelperShared().mutex);
  HelperShared().log.clear();
}

void SetDXHelperFailures(const DXHelperFailures& failures) {
  std::lock_guard lock(HelperShared().mutex);
  HelperShared().failures = failures;
}

bool DXContext::Initialize(Device* device, CommandQueue* queue) {
  // Cleared first, so a failed second call leaves the context unusable instead of half replaced.
  initialized_ = false;
  if (!device || !queue || CurrentFailures().context) return false;
  device_ = Ref<Device>::Share(device);
  queue_ = Ref<CommandQueue>::Share(queue);
  if (Failed(device->CreateCommandAllocator(CommandListType::Compute, allocator_.put())) ||
      Failed(device->CreateCommandList(CommandListType::Compute, allocator_.get(), nullptr, list_.put())) ||
      Failed(device->CreateFence(0, fence_.put())) || Failed(CreateAutoResetEvent(event_.put())) ||
      Failed(device->CreateDescriptorHeap(kDXDescriptorHeapSize, heap_.put())))
    return false;
  // Matches the fence's initial value, so the first dispatch signals 1.
  fenceValue_ = 0;
  heapUsed_ = 0;
  initialized_ = true;
  return true;
}

bool DXContext::CreateShader(std::span<const uint8_t> bytecode, std::span<const uint8_t> rootSignature,
                             ShaderObject& shader) {
  shader = ShaderObject();
  if (!initialized_) return false;
  // Both objects stay local until both exist, so a failure leaves the shader unloaded.
  Ref<RootSignature> rs;
  Ref<PipelineState> pipeline;
  if (Failed(device_->CreateRootSignature(rootSignature.data(), rootSignature.size(), rs.put())) ||
      Failed(device_->CreateComputePipelineState(rs.get(), bytecode.data(), bytecode.size(), pipeline.put())))
    return false;
  // The pair gives only the name: if it cannot be read, the shader still loads, with an empty name
  // that no requested dispatch failure matches.
  const auto pair = ReadD3D12ShaderPair(bytecode, rootSignature);
  shader.rootSignature_ = std::move(rs);
  shader.pipeline_ = std::move(pipeline);
  shader.name_ = pair ? pair->name : std::string();
  return true;
}

bool DXContext::LoadShader(const std::filesystem::path& shaderPath, const std::filesystem::path& rootSignaturePath,
                           ShaderObject& shader) {
  shader = ShaderObject();
  Ref<Blob> bytecode, rootSignature;
  if (Failed(ReadFileToBlob(shaderPath, bytecode.put())) ||
      Failed(ReadFileToBlob(rootSignaturePath, rootSignature.put())))
    return false;
  return CreateShader(BlobBytes(bytecode.get()), BlobBytes(rootSignature.get()), shader);
}

bool DXContext::CreateShaderFromBlobs(std::span<const uint8_t> bytecode, std::span<const uint8_t> rootSignature,
                                      ShaderObject& shader) {
  const std::string refused = CurrentFailures().stored;
  if (!refused.empty()) {
    const auto pair = ReadD3D12ShaderPair(bytecode, rootSignature);
    if (pair && pair->name == refused) {
      shader = ShaderObject();
      return false;
    }
  }
  return CreateShader(bytecode, rootSignature, shader);
}

DXShaderExecution::DXShaderExecution(DXContext* context, const ShaderObject* shader, uint32_t descriptors)
    : context_(context), shader_(shader) {
  if (!context || !context->initialized() || !shader || !shader->loaded() || descriptors == 0 ||
      descriptors > kDXDescriptorHeapSize)
    return;
  // With 997 used, 3 more still fit; with 998 they would make 1001, so a fresh heap replaces the
  // old one. An execution that reserved from the old heap keeps it alive through its own
  // reference.
  if (context->heapUsed_ + descriptors > kDXDescriptorHeapSize) {
    Ref<DescriptorHeap> fresh;
    if (Failed(context->device_->CreateDescriptorHeap(kDXDescriptorHeapSize, fresh.put()))) return;
    context->heap_ = std::move(fresh);
    context->heapUsed_ = 0;
  }
  heap_ = context->heap_;
  base_ = {heap_.get(), context->heapUsed_};
  context->heapUsed_ += descriptors;
  reserved_ = descriptors;
  valid_ = true;
}

// Slots go out in call order and are not handed back, even if the setter fails later.
bool DXShaderExecution::TakeSlot(DescriptorHandle* slot) {
  if (!valid_ || taken_ >= reserved_) return false;
  *slot = base_.Offset(taken_++);
  return true;
}

bool DXShaderExecution::SetConstantBuffer(const void* bytes, size_t length) {
  DescriptorHandle slot;
  // TakeSlot comes last, so refused arguments use up no slot.
  if (!bytes || length == 0 || !TakeSlot(&slot)) return false;
  const uint64_t rounded = RoundUpToConstantBuffer(length);
  ResourceDesc desc;
  desc.width = rounded;
  desc.layout = TextureLayout::RowMajor;
  Ref<Resource> buffer;
  void* mapped = nullptr;
  if (Failed(context_->device_->CreateCommittedResource(HeapType::Upload, desc, kStateGenericRead, buffer.put())) ||
      Failed(buffer->Map(&mapped)))
    return false;
  // Clears the rounded size first: after 100 bytes of constants the shader reads 156 zero bytes.
  std::memset(mapped, 0, rounded);
  std::memcpy(mapped, bytes, length);
  buffer->Unmap();
  context_->device_->CreateConstantBufferView({buffer.get(), 0, uint32_t(rounded)}, slot);
  constantBuffer_ = std::move(buffer);
  constantBufferBytes_ = rounded;
  constants_.assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + length);
  tables_[0] = slot;
  tableSet_[0] = true;
  return true;
}

bool DXShaderExecution::SetUnorderedAccessView(Resource* buffer, uint64_t bytes) {
  DescriptorHandle slot;
  // The count is in whole 32-bit elements: 3 bytes are refused and 10 give 2 elements.
  if (!buffer || bytes / 4 == 0 || bytes / 4 > UINT32_MAX || !TakeSlot(&slot)) return false;
  context_->device_->CreateUnorderedAccessView(buffer, {0, uint32_t(bytes / 4)}, slot);
  // Kept without a reference: the caller must keep the buffer alive until Dispatch returns.
  unorderedAccess_ = buffer;
  unorderedAccessBytes_ = bytes;
  tables_[1] = slot;
  tableSet_[1] = true;
  return true;
}

bool DXShaderExecution::SetShaderResourceView(Resource* buffer, uint64_t bytes) {
  DescriptorHandle slot;
  if (!buffer || bytes / 4 == 0 || bytes / 4 > UINT32_MAX || !TakeSlot(&slot)) return false;
  context_->device_->CreateShaderResourceView(buffer, {0, uint32_t(bytes / 4)}, slot);
  // The table starts at the first source's slot, so further sources must be bound straight after
  // it; another setter in between would put its descriptor where t1 is expected.
  if (!tableSet_[2]) {
    tables_[2] = slot;
    tableSet_[2] = true;
  }
  sources_.push_back({buffer, bytes});
  return true;
}

bool DXShaderExecution::Dispatch(uint32_t groupsX, uint32_t groupsY) {
  if (!valid_) return false;
  DXDispatchRecord record;
  record.shader = shader_->name();
  record.constants = constants_;
  record.constantBufferBytes = constantBufferBytes_;
  record.unorderedAccess = {unorderedAccess_, unorderedAccessBytes_};
  for (const Source& s : sources_) record.shaderResources.push_back({s.buffer, s.bytes});
  record.groupsX = groupsX, record.groupsY = groupsY;
  // A requested failure is logged as not succeeded and returns before the list is touched, which
  // leaves it ready for the next run.
  if (!CurrentFailures().dispatch.empty() && CurrentFailures().dispatch == shader_->name()) {
    Remember(std::move(record));
    return false;
  }

  DXContext& c = *context_;
  CommandList* list = c.list_.get();
  // The heap and root signature go in before the tables, which point into that heap and are laid
  // out by that signature.
  list->SetDescriptorHeap(heap_.get());
  list->SetComputeRootSignature(shader_->rootSignature_.get());
  list->SetPipelineState(shader_->pipeline_.get());
  for (uint32_t t = 0; t < 3; ++t)
    if (tableSet_[t]) list->SetComputeRootDescriptorTable(t, tables_[t]);
  // Makes this dispatch wait for earlier unordered writes to the same buffer.
  if (unorderedAccess_) {
    ResourceBarrier barrier;
    barrier.type = ResourceBarrier::Type::UnorderedAccess;
    barrier.resource = unorderedAccess_;
    list->ResourceBarriers(1, &barrier);
  }
  list->Dispatch(groupsX, groupsY, 1);
  bool ok = !Failed(list->Close());
  CommandList* lists[] = {list};
  ok = ok && !Failed(c.queue_->ExecuteCommandLists(1, lists));
  // Advances even after a failed step, so no value is used for two dispatches.
  const uint64_t value = ++c.fenceValue_;
  ok = ok && !Failed(c.queue_->Signal(c.fence_.get(), value));
  // The event is armed only if the fence is still behind; waiting matters because an allocator may
  // be reset only after the GPU has finished its commands.
  if (ok && c.fence_->GetCompletedValue() < value)
    ok = !Failed(c.fence_->SetEventOnCompletion(value, c.event_.get())) && c.event_->WaitInfinite() == kWaitSignalled;
  // The list is recorded afresh for the next shader whatever happened.
  ok = !Failed(c.allocator_->Reset()) && ok;
  // The call stands left of && so that it runs even when an earlier step failed.
  ok = !Failed(list->Reset(c.allocator_.get(), nullptr)) && ok;
  record.succeeded = ok;
  Remember(std::move(record));
  return ok;
}

}  // namespace kova
