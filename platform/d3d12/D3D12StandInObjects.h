// The stand-in's objects, shared by its device, command and sync files. Every
// object comes from this one implementation, so an interface pointer is cast back
// to its class.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "gpu/D3D12ShaderRecords.h"
#include "platform/d3d12/D3D12.h"
#include "platform/d3d12/D3D12StandIn.h"

namespace kova::d3d12standin {

using namespace kova::d3d12;

std::atomic<int64_t>& LiveObjectCount();
// Counts the call of `op`; true when its failure switch hits this call.
bool CallFails(D3D12StandInOp op);
bool LateFenceMode();

// Reference count and the layer's live-object count.
template <typename Interface>
class Counted : public Interface {
 public:
  Counted() { LiveObjectCount().fetch_add(1, std::memory_order_relaxed); }
  Counted(const Counted&) = delete;
  Counted& operator=(const Counted&) = delete;
  uint32_t AddRef() override { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }
  uint32_t Release() override {
    const uint32_t left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
  }

 protected:
  ~Counted() override { LiveObjectCount().fetch_sub(1, std::memory_order_relaxed); }

 private:
  std::atomic<uint32_t> refs_{1};
};

inline constexpr uint64_t kFloat4Bytes = 16;

class ResourceImpl final : public Counted<Resource> {
 public:
  ResourceImpl(HeapType heap, const ResourceDesc& desc, uint32_t state, uint64_t bytes)
      : state(state), data(new uint8_t[bytes]()), bytes(bytes), heap_(heap), desc_(desc) {}
  ResourceDesc GetDesc() const override { return desc_; }
  HeapType GetHeapType() const override { return heap_; }
  Result Map(void** out) override;
  void Unmap() override;

  bool IsBuffer() const { return desc_.dimension == Dimension::Buffer; }
  // Texture rows are stored packed: width x 16 bytes, height rows a slice.
  uint64_t RowBytes() const { return desc_.width * kFloat4Bytes; }

  uint32_t state;  // tracked; changed only by executed barriers
  std::unique_ptr<uint8_t[]> data;
  uint64_t bytes;

 private:
  HeapType heap_;
  ResourceDesc desc_;
  std::atomic<int> maps_{0};
};

class RootSignatureImpl final : public Counted<RootSignature> {
 public:
  RootSignatureImpl(std::vector<uint8_t> bytes, const D3D12RootSignatureRecord& record)
      : bytes(std::move(bytes)), record(record) {}
  const std::vector<uint8_t> bytes;
  const D3D12RootSignatureRecord record;
  uint32_t SourceViews() const { return record.tables[2].descriptorCount; }
};

class PipelineImpl final : public Counted<PipelineState> {
 public:
  PipelineImpl(RootSignatureImpl* rootSignature, D3D12ShaderPair shader)
      : rootSignature(Ref<RootSignature>::Share(rootSignature)), shader(std::move(shader)) {}
  const Ref<RootSignature> rootSignature;
  const D3D12ShaderPair shader;
};

struct Descriptor {
  enum class Kind : uint8_t { Empty, Invalid, ConstantBuffer, UnorderedAccess, ShaderResource };
  Kind kind = Kind::Empty;
  ResourceImpl* resource = nullptr;  // not held, as a real descriptor holds nothing
  uint64_t offset = 0, size = 0;     // bytes
};

class DescriptorHeapImpl final : public Counted<DescriptorHeap> {
 public:
  explicit DescriptorHeapImpl(uint32_t count) : slots(count) {}
  uint32_t GetCount() const override { return uint32_t(slots.size()); }
  std::vector<Descriptor> slots;
};

class BlobImpl final : public Counted<Blob> {
 public:
  explicit BlobImpl(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  const void* GetBufferPointer() const override { return bytes_.data(); }
  size_t GetBufferSize() const override { return bytes_.size(); }

 private:
  std::vector<uint8_t> bytes_;
};

class CommandAllocatorImpl final : public Counted<CommandAllocator> {
 public:
  Result Reset() override { return kOk; }
};

class EventImpl;

class FenceImpl final : public Counted<Fence> {
 public:
  explicit FenceImpl(uint64_t value) : completed_(value) {}
  uint64_t GetCompletedValue() const override;
  Result SetEventOnCompletion(uint64_t value, Event* event) override;

  // A queue's signal: completes now, or stays pending in the late-fence mode.
  void Signal(uint64_t value);
  // A wait on one of this fence's events begins: a pending signal completes.
  void CompleteLate();
  void Forget(EventImpl* event);

 private:
  void Complete(uint64_t value);  // mutex held
  struct Waiter {
    uint64_t value;
    EventImpl* event;  // not held: the event holds the fence and leaves the list when it dies
  };
  mutable std::mutex mutex_;
  uint64_t completed_;
  uint64_t pending_ = 0;
  bool hasPending_ = false;
  std::vector<Waiter> waiters_;
};

class EventImpl final : public Counted<Event> {
 public:
  ~EventImpl() override;
  void Set() override { signalled_.store(true); }
  uint32_t WaitInfinite() override;
  // The fence that will set this event.
  void ArmedBy(FenceImpl* fence);

 private:
  std::atomic<bool> signalled_{false};
  std::mutex mutex_;
  std::vector<Ref<Fence>> fences_;
};

// One recorded command.
struct Command {
  enum class Kind : uint8_t {
    CopyBufferRegion, CopyResource, CopyTextureRegion, Barrier,
    SetHeap, SetRootSignature, SetPipeline, SetTable, Dispatch
  };
  Kind kind;
  ResourceImpl* dst = nullptr;
  ResourceImpl* src = nullptr;
  uint64_t dstOffset = 0, srcOffset = 0, bytes = 0;
  bool toTexture = false;          // texture copies: the texture is the destination
  PlacedFootprint footprint;       // texture copies: the buffer side
  ResourceBarrier barrier;
  DescriptorHeapImpl* heap = nullptr;
  RootSignatureImpl* rootSignature = nullptr;
  PipelineImpl* pipeline = nullptr;
  uint32_t rootIndex = 0;
  DescriptorHandle handle;
  uint32_t groups[3] = {0, 0, 0};
};

class CommandListImpl final : public Counted<CommandList> {
 public:
  Result Close() override;
  Result Reset(CommandAllocator* allocator, PipelineState* initial) override;
  void CopyBufferRegion(Resource* dst, uint64_t dstOffset, Resource* src, uint64_t srcOffset,
                        uint64_t bytes) override;
  void CopyResource(Resource* dst, Resource* src) override;
  void CopyTextureRegion(const TextureCopyLocation& dst, const TextureCopyLocation& src) override;
  void ResourceBarriers(uint32_t count, const ResourceBarrier* barriers) override;
  void SetDescriptorHeap(DescriptorHeap* heap) override;
  void SetComputeRootSignature(RootSignature* rootSignature) override;
  void SetPipelineState(PipelineState* pipeline) override;
  void SetComputeRootDescriptorTable(uint32_t rootIndex, DescriptorHandle base) override;
  void Dispatch(uint32_t groupsX, uint32_t groupsY, uint32_t groupsZ) override;

  bool open = true;
  bool failed = false;  // a recording error: Close fails, execution refuses the list
  std::vector<Command> commands;

 private:
  void Record(const Command& command, bool valid);
};

class CommandQueueImpl final : public Counted<CommandQueue> {
 public:
  Result ExecuteCommandLists(uint32_t count, CommandList* const* lists) override;
  Result Signal(Fence* fence, uint64_t value) override;
};

class DeviceImpl final : public Counted<Device> {
 public:
  Result CreateCommittedResource(HeapType heap, const ResourceDesc& desc, uint32_t initialState,
                                 Resource** out) override;
  Result CreateCommandAllocator(CommandListType type, CommandAllocator** out) override;
  Result CreateCommandList(CommandListType type, CommandAllocator* allocator, PipelineState* initial,
                           CommandList** out) override;
  Result CreateFence(uint64_t initialValue, Fence** out) override;
  Result CreateRootSignature(const void* blob, size_t bytes, RootSignature** out) override;
  Result CreateComputePipelineState(RootSignature* rootSignature, const void* bytecode, size_t bytes,
                                    PipelineState** out) override;
  Result CreateDescriptorHeap(uint32_t count, DescriptorHeap** out) override;
  void CreateConstantBufferView(const ConstantBufferViewDesc& desc, DescriptorHandle at) override;
  void CreateUnorderedAccessView(Resource* buffer, const RawBufferViewDesc& desc, DescriptorHandle at) override;
  void CreateShaderResourceView(Resource* buffer, const RawBufferViewDesc& desc, DescriptorHandle at) override;
  void GetCopyableFootprint(const ResourceDesc& desc, uint64_t baseOffset, PlacedFootprint* layout,
                            uint32_t* numRows, uint64_t* rowSize, uint64_t* totalBytes) const override;
};

// The footprint of subresource 0 (all zero for a description the stand-in cannot hold).
struct Footprint {
  PlacedFootprint placed;
  uint32_t rows = 0;  // per slice
  uint64_t rowSize = 0, total = 0;
};
Footprint FootprintOf(const ResourceDesc& desc, uint64_t baseOffset);

}  // namespace kova::d3d12standin
