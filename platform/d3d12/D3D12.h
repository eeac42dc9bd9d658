// The module's narrow Direct3D 12 interface: exactly what its GPU road uses of a
// device and its command queue. Objects are reference counted (AddRef/Release
// return the new count) and are reached only through these abstract classes, so a
// device made in one binary serves another. On this machine the implementation is
// a stand-in over host memory (D3D12StandIn.h); the calls follow the real API's
// rules where the module relies on them: copies need matching sizes and states,
// only upload and read-back heaps map, every step is complete only once its fence
// has been waited for.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <utility>

// The stand-in and the DirectX helper live in one shared library per process
// (libkova_d3d12.so); these are its exported names.
#define KOVA_D3D12_API __attribute__((visibility("default")))

namespace kova::d3d12 {

// Call results: 0 success, negative failure.
using Result = int32_t;
inline constexpr Result kOk = 0;
inline constexpr Result kFail = int32_t(0x80004005u);
inline constexpr Result kInvalidArg = int32_t(0x80070057u);
inline constexpr Result kOutOfMemory = int32_t(0x8007000Eu);
inline constexpr Result kDeviceRemoved = int32_t(0x887A0005u);
inline constexpr bool Failed(Result r) { return r < 0; }

enum class HeapType : uint32_t { Default, Upload, ReadBack };
enum class Dimension : uint32_t { Buffer, Texture2D, Texture3D };
enum class Format : uint32_t { Unknown, Float4 };  // Float4: four 32-bit floats a pixel
enum class TextureLayout : uint32_t { Unknown, RowMajor };
enum class CommandListType : uint32_t { Direct, Compute };

inline constexpr uint32_t kResourceFlagNone = 0, kResourceFlagAllowUnorderedAccess = 0x4;

// Resource states (bits).
inline constexpr uint32_t kStateCommon = 0, kStateUnorderedAccess = 0x8, kStateShaderResource = 0x40,
                          kStateCopyDest = 0x400, kStateCopySource = 0x800, kStateGenericRead = 0x1000;

inline constexpr uint32_t kRowPitchAlignment = 256;        // copyable footprint rows
inline constexpr uint32_t kPlacementAlignment = 512;       // footprint offsets in a buffer
inline constexpr uint32_t kConstantBufferAlignment = 256;  // constant-buffer view sizes
inline constexpr uint32_t kAllSubresources = 0xFFFFFFFFu;

struct ResourceDesc {
  Dimension dimension = Dimension::Buffer;
  uint64_t width = 0;  // bytes for a buffer, pixels for a texture
  uint32_t height = 1;
  uint16_t depthOrArraySize = 1;
  uint16_t mipLevels = 1;
  Format format = Format::Unknown;
  uint32_t sampleCount = 1;
  TextureLayout layout = TextureLayout::Unknown;  // buffers: RowMajor
  uint32_t flags = kResourceFlagNone;
};

struct SubresourceFootprint {
  Format format = Format::Unknown;
  uint32_t width = 0, height = 0, depth = 0, rowPitch = 0;
};
struct PlacedFootprint {
  uint64_t offset = 0;
  SubresourceFootprint footprint;
};

class Object {
 public:
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;

 protected:
  virtual ~Object() = default;
};

class Resource : public Object {
 public:
  virtual ResourceDesc GetDesc() const = 0;
  virtual HeapType GetHeapType() const = 0;
  // Upload and read-back heaps only: the whole of subresource 0.
  virtual Result Map(void** data) = 0;
  virtual void Unmap() = 0;
};

class Blob : public Object {
 public:
  virtual const void* GetBufferPointer() const = 0;
  virtual size_t GetBufferSize() const = 0;
};

class RootSignature : public Object {};
class PipelineState : public Object {};
class CommandAllocator : public Object {
 public:
  virtual Result Reset() = 0;
};

// Shader-visible heap of constant-buffer, shader-resource and unordered-access views.
class DescriptorHeap : public Object {
 public:
  virtual uint32_t GetCount() const = 0;
};
struct DescriptorHandle {
  DescriptorHeap* heap = nullptr;
  uint32_t index = 0;
  DescriptorHandle Offset(uint32_t n) const { return {heap, index + n}; }
};

// Constant-buffer view over bytes [offset, offset + sizeInBytes) of a buffer; the
// size is a multiple of 256.
struct ConstantBufferViewDesc {
  Resource* buffer = nullptr;
  uint64_t offset = 0;
  uint32_t sizeInBytes = 0;
};
// A raw buffer view: 32-bit elements [firstElement, firstElement + numElements).
struct RawBufferViewDesc {
  uint64_t firstElement = 0;
  uint32_t numElements = 0;
};

struct TextureCopyLocation {
  enum class Type : uint32_t { Subresource, PlacedFootprint };
  Resource* resource = nullptr;
  Type type = Type::Subresource;
  uint32_t subresource = 0;
  PlacedFootprint footprint;
};

struct ResourceBarrier {
  enum class Type : uint32_t { Transition, UnorderedAccess };
  Type type = Type::Transition;
  Resource* resource = nullptr;
  uint32_t subresource = kAllSubresources;
  uint32_t before = kStateCommon, after = kStateCommon;
};

// Recording errors (a copy out of bounds, a wrong argument) make Close fail.
class CommandList : public Object {
 public:
  virtual Result Close() = 0;
  virtual Result Reset(CommandAllocator* allocator, PipelineState* initial) = 0;
  virtual void CopyBufferRegion(Resource* dst, uint64_t dstOffset, Resource* src, uint64_t srcOffset,
                                uint64_t bytes) = 0;
  // Same dimension and size.
  virtual void CopyResource(Resource* dst, Resource* src) = 0;
  // A whole subresource between a texture and a placed footprint in a buffer.
  virtual void CopyTextureRegion(const TextureCopyLocation& dst, const TextureCopyLocation& src) = 0;
  virtual void ResourceBarriers(uint32_t count, const ResourceBarrier* barriers) = 0;
  virtual void SetDescriptorHeap(DescriptorHeap* heap) = 0;
  virtual void SetComputeRootSignature(RootSignature* rootSignature) = 0;
  virtual void SetPipelineState(PipelineState* pipeline) = 0;
  virtual void SetComputeRootDescriptorTable(uint32_t rootIndex, DescriptorHandle base) = 0;
  virtual void Dispatch(uint32_t groupsX, uint32_t groupsY, uint32_t groupsZ) = 0;
};

class Event;
class Fence : public Object {
 public:
  virtual uint64_t GetCompletedValue() const = 0;
  // Sets `event` once the completed value reaches `value` (at once when it has).
  virtual Result SetEventOnCompletion(uint64_t value, Event* event) = 0;
};

class CommandQueue : public Object {
 public:
  // Runs the closed lists in order. A list that is open or failed, or a command
  // that the device refuses (a barrier against the wrong state, a dispatch with a
  // missing or too small view) fails the call.
  virtual Result ExecuteCommandLists(uint32_t count, CommandList* const* lists) = 0;
  virtual Result Signal(Fence* fence, uint64_t value) = 0;
};

class Device : public Object {
 public:
  virtual Result CreateCommittedResource(HeapType heap, const ResourceDesc& desc, uint32_t initialState,
                                         Resource** out) = 0;
  virtual Result CreateCommandAllocator(CommandListType type, CommandAllocator** out) = 0;
  // The list starts open, recording.
  virtual Result CreateCommandList(CommandListType type, CommandAllocator* allocator, PipelineState* initial,
                                   CommandList** out) = 0;
  virtual Result CreateFence(uint64_t initialValue, Fence** out) = 0;
  virtual Result CreateRootSignature(const void* blob, size_t bytes, RootSignature** out) = 0;
  virtual Result CreateComputePipelineState(RootSignature* rootSignature, const void* bytecode, size_t bytes,
                                            PipelineState** out) = 0;
  virtual Result CreateDescriptorHeap(uint32_t count, DescriptorHeap** out) = 0;
  virtual void CreateConstantBufferView(const ConstantBufferViewDesc& desc, DescriptorHandle at) = 0;
  virtual void CreateUnorderedAccessView(Resource* buffer, const RawBufferViewDesc& desc, DescriptorHandle at) = 0;
  virtual void CreateShaderResourceView(Resource* buffer, const RawBufferViewDesc& desc, DescriptorHandle at) = 0;
  // Subresource 0 of `desc` placed at `baseOffset`: rows of rowSize bytes, rowPitch
  // apart (a multiple of 256); total = rowPitch x (rows x depth - 1) + rowSize.
  virtual void GetCopyableFootprint(const ResourceDesc& desc, uint64_t baseOffset, PlacedFootprint* layout,
                                    uint32_t* numRows, uint64_t* rowSize, uint64_t* totalBytes) const = 0;
};

// An auto-reset event: a wait that ends resets it.
class Event : public Object {
 public:
  virtual void Set() = 0;
  // Waits without time-out. kWaitSignalled, or kWaitFailed for a wait that could
  // never end (nothing is left that would set the event).
  virtual uint32_t WaitInfinite() = 0;
};
inline constexpr uint32_t kWaitSignalled = 0, kWaitFailed = 0xFFFFFFFFu;

KOVA_D3D12_API Result CreateAutoResetEvent(Event** out);
// The whole file as a blob.
KOVA_D3D12_API Result ReadFileToBlob(const std::filesystem::path& path, Blob** out);

// A buffer of `bytes` in `heap`, in the state the heap's buffers start in: an
// upload buffer readable, a read-back buffer a copy destination, a default-heap
// buffer common and open to unordered access.
inline Result CreateHeapBuffer(Device* device, HeapType heap, uint64_t bytes, Resource** out) {
  ResourceDesc desc;
  desc.width = bytes;
  desc.layout = TextureLayout::RowMajor;
  uint32_t state = kStateCommon;
  if (heap == HeapType::Default) desc.flags = kResourceFlagAllowUnorderedAccess;
  if (heap == HeapType::Upload) state = kStateGenericRead;
  if (heap == HeapType::ReadBack) state = kStateCopyDest;
  return device->CreateCommittedResource(heap, desc, state, out);
}

// Holds one reference.
template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  // Takes over a reference the caller already holds.
  static Ref Adopt(T* p) {
    Ref r;
    r.p_ = p;
    return r;
  }
  // Adds a reference of its own.
  static Ref Share(T* p) {
    if (p) p->AddRef();
    return Adopt(p);
  }
  Ref(const Ref& o) : p_(o.p_) {
    if (p_) p_->AddRef();
  }
  Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  Ref& operator=(Ref o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  ~Ref() { reset(); }
  void reset() {
    if (T* p = std::exchange(p_, nullptr)) p->Release();
  }
  // Releases what is held; the address for a creation call to fill.
  T** put() {
    reset();
    return &p_;
  }
  T* detach() { return std::exchange(p_, nullptr); }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

}  // namespace kova::d3d12
