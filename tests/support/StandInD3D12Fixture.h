// A fresh stand-in Direct3D 12 device and queue per test, with every switch
// cleared; when the test's objects are gone, no object of the layer may be left.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/d3d12/D3D12.h"
#include "platform/d3d12/D3D12StandIn.h"

namespace kova::test {

class StandInD3D12Test : public ::testing::Test {
 protected:
  StandInD3D12Test() {
    ResetStandInD3D12();
    EXPECT_EQ(StandInD3D12LiveObjects(), 0) << "objects left over from an earlier test";
    EXPECT_EQ(CreateStandInD3D12Device(device.put(), queue.put()), d3d12::kOk);
  }
  // Runs after the derived fixture's members are gone.
  ~StandInD3D12Test() override {
    ResetStandInD3D12();
    device.reset();
    queue.reset();
    EXPECT_EQ(StandInD3D12LiveObjects(), 0) << "the test left objects of the layer alive";
  }

  d3d12::Ref<d3d12::Resource> MakeBuffer(uint64_t bytes, d3d12::HeapType heap = d3d12::HeapType::Default) {
    d3d12::Ref<d3d12::Resource> r;
    EXPECT_EQ(d3d12::CreateHeapBuffer(device.get(), heap, bytes, r.put()), d3d12::kOk);
    return r;
  }
  d3d12::Ref<d3d12::Resource> MakeTexture(uint32_t w, uint32_t h, uint32_t d = 1) {
    d3d12::Ref<d3d12::Resource> r;
    EXPECT_EQ(CreateStandInD3D12Texture(device.get(), w, h, d, r.put()), d3d12::kOk);
    return r;
  }
  // The bytes of an upload or read-back buffer.
  static std::vector<uint8_t> Contents(d3d12::Resource* r) {
    void* p = nullptr;
    if (d3d12::Failed(r->Map(&p))) return {};
    std::vector<uint8_t> out(static_cast<uint8_t*>(p), static_cast<uint8_t*>(p) + r->GetDesc().width);
    r->Unmap();
    return out;
  }
  static void Fill(d3d12::Resource* r, const std::vector<uint8_t>& bytes) {
    void* p = nullptr;
    ASSERT_EQ(r->Map(&p), d3d12::kOk);
    std::memcpy(p, bytes.data(), bytes.size());
    r->Unmap();
  }
  // Records with `record`, closes, executes: the execution's result (or Close's).
  template <typename F>
  d3d12::Result Run(F&& record) {
    d3d12::Ref<d3d12::CommandAllocator> allocator;
    d3d12::Ref<d3d12::CommandList> list;
    EXPECT_EQ(device->CreateCommandAllocator(d3d12::CommandListType::Direct, allocator.put()), d3d12::kOk);
    EXPECT_EQ(device->CreateCommandList(d3d12::CommandListType::Direct, allocator.get(), nullptr, list.put()),
              d3d12::kOk);
    record(list.get());
    if (const d3d12::Result r = list->Close(); d3d12::Failed(r)) return r;
    d3d12::CommandList* lists[] = {list.get()};
    return queue->ExecuteCommandLists(1, lists);
  }

  d3d12::Ref<d3d12::Device> device;
  d3d12::Ref<d3d12::CommandQueue> queue;
};

}  // namespace kova::test
