// The DirectX helper the effect's GPU road uses on a host's Direct3D 12 device:
// a context (command list, fence and event, a shader-visible descriptor heap),
// compute shaders from files or from stored blobs, and one shader execution at a
// time: reserve descriptors, give the constant buffer and the views, dispatch and
// wait. Each dispatch is written to a process-wide record.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/d3d12/D3D12.h"

namespace kova {

inline constexpr uint32_t kDXDescriptorHeapSize = 1000;

class ShaderObject {
 public:
  bool loaded() const { return rootSignature_ && pipeline_; }
  // The kernel the shader runs ("" until loaded).
  const std::string& name() const { return name_; }

 private:
  friend class DXContext;
  friend class DXShaderExecution;
  d3d12::Ref<d3d12::RootSignature> rootSignature_;
  d3d12::Ref<d3d12::PipelineState> pipeline_;
  std::string name_;
};

class KOVA_D3D12_API DXContext {
 public:
  // True when it holds the device and queue, a compute command allocator and list,
  // a fence with its event and a shader-visible heap of 1000 descriptors.
  bool Initialize(d3d12::Device* device, d3d12::CommandQueue* queue);
  bool initialized() const { return initialized_; }

  // True when the root signature (from `rootSignaturePath`) and the compute
  // pipeline (from `shaderPath`) were created.
  bool LoadShader(const std::filesystem::path& shaderPath, const std::filesystem::path& rootSignaturePath,
                  ShaderObject& shader);
  // The same from bytes the module stores.
  bool CreateShaderFromBlobs(std::span<const uint8_t> bytecode, std::span<const uint8_t> rootSignature,
                             ShaderObject& shader);

  // The heap that the next binding reserves from, and how much of it is taken.
  d3d12::DescriptorHeap* descriptorHeap() const { return heap_.get(); }
  uint32_t descriptorsUsed() const { return heapUsed_; }

 private:
  friend class DXShaderExecution;
  bool CreateShader(std::span<const uint8_t> bytecode, std::span<const uint8_t> rootSignature, ShaderObject& shader);
  bool initialized_ = false;
  d3d12::Ref<d3d12::Device> device_;
  d3d12::Ref<d3d12::CommandQueue> queue_;
  d3d12::Ref<d3d12::CommandAllocator> allocator_;
  d3d12::Ref<d3d12::CommandList> list_;
  d3d12::Ref<d3d12::Fence> fence_;
  d3d12::Ref<d3d12::Event> event_;
  d3d12::Ref<d3d12::DescriptorHeap> heap_;
  uint64_t fenceValue_ = 0;
  uint32_t heapUsed_ = 0;
};

// One run of a shader: bind, then the constants, views and dispatch.
class KOVA_D3D12_API DXShaderExecution {
 public:
  // Reserves `descriptors` consecutive descriptors (from a fresh heap when the
  // context's is full). Valid with an initialised context, a loaded shader and
  // 1 to 1000 descriptors.
  DXShaderExecution(DXContext* context, const ShaderObject* shader, uint32_t descriptors);
  bool valid() const { return valid_; }

  // `cb` (b0, root table 0): the bytes in a buffer of `length` rounded up to a
  // multiple of 256.
  bool SetConstantBuffer(const void* bytes, size_t length);
  // u0 (root table 1): a raw view of bytes / 4 32-bit elements.
  bool SetUnorderedAccessView(d3d12::Resource* buffer, uint64_t bytes);
  // t0 (root table 2); a second call gives t1 in the next slot.
  bool SetShaderResourceView(d3d12::Resource* buffer, uint64_t bytes);
  // Runs groupsX x groupsY x 1 groups, executes, waits and resets the list. False
  // when the binding is not valid or any step fails.
  bool Dispatch(uint32_t groupsX, uint32_t groupsY);

  // Bytes of the constant buffer made for `cb` (0 before SetConstantBuffer).
  uint64_t constantBufferBytes() const { return constantBufferBytes_; }

 private:
  bool TakeSlot(d3d12::DescriptorHandle* slot);
  DXContext* context_ = nullptr;
  const ShaderObject* shader_ = nullptr;
  bool valid_ = false;
  d3d12::Ref<d3d12::DescriptorHeap> heap_;
  d3d12::DescriptorHandle base_;
  uint32_t reserved_ = 0, taken_ = 0;
  d3d12::Ref<d3d12::Resource> constantBuffer_;
  uint64_t constantBufferBytes_ = 0;
  std::vector<uint8_t> constants_;
  d3d12::Resource* unorderedAccess_ = nullptr;
  uint64_t unorderedAccessBytes_ = 0;
  d3d12::DescriptorHandle tables_[3];
  bool tableSet_[3] = {false, false, false};
  struct Source {
    d3d12::Resource* buffer;
    uint64_t bytes;
  };
  std::vector<Source> sources_;
};

struct DXViewRecord {
  d3d12::Resource* buffer = nullptr;
  uint64_t bytes = 0;
};
struct DXDispatchRecord {
  std::string shader;
  std::vector<uint8_t> constants;  // as given, before rounding
  uint64_t constantBufferBytes = 0;
  DXViewRecord unorderedAccess;
  std::vector<DXViewRecord> shaderResources;
  uint32_t groupsX = 0, groupsY = 0;
  bool succeeded = false;
};
// Every dispatch of a valid binding since the last clear (the latest 4096).
KOVA_D3D12_API std::vector<DXDispatchRecord> DXDispatchLog();
KOVA_D3D12_API void ClearDXDispatchLog();

// Failures on request: context initialisation, shader creation from stored blobs
// of the kernel `stored`, dispatches of the kernel `dispatch` ("" for none).
struct DXHelperFailures {
  bool context = false;
  std::string stored;
  std::string dispatch;
};
KOVA_D3D12_API void SetDXHelperFailures(const DXHelperFailures& failures);

}  // namespace kova
