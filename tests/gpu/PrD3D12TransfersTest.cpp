// The editing host's Direct3D 12 transfers on the stand-in device: padded and
// packed footprints give the same bytes, uploads leave the target common, and
// every refusal or injected failure answers 0x80000000 with nothing left alive.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "StandInD3D12Fixture.h"
#include "gpu/PrD3D12Transfers.h"

namespace kova {
namespace {

using namespace kova::d3d12;
using test::StandInD3D12Test;

constexpr prSuiteError kPrOk = 0;
constexpr prSuiteError kPrFailed = prSuiteError(0x80000000u);

// w x h float4 pixels; byte i of the frame is (i x 13 + 5) mod 256.
std::vector<uint8_t> PrTransferPattern(uint32_t w, uint32_t h) {
  std::vector<uint8_t> bytes(size_t(w) * h * 16);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 13 + 5);
  return bytes;
}

using PrD3D12Transfers = StandInD3D12Test;

// 10 float4 pixels a row (160 bytes) lie in 256-byte footprint rows and move row
// by row; 16 pixels fill them and move in one copy. Both come back as sent.
TEST_F(PrD3D12Transfers, PaddedAndPackedFootprintsGiveTheSameBytes) {
  for (const uint32_t w : {10u, 16u}) {
    SCOPED_TRACE(w);
    const uint32_t h = 4;
    const std::vector<uint8_t> sent = PrTransferPattern(w, h);
    Ref<Resource> texture = MakeTexture(w, h);
    ASSERT_EQ(PrUploadD3D12Resource(device.get(), queue.get(), texture.get(), sent.data(), sent.size()), kPrOk);
    EXPECT_EQ(StandInD3D12ResourceState(texture.get()), kStateCommon);
    std::vector<uint8_t> back(sent.size() + 32, 0xEE);
    ASSERT_EQ(PrReadBackD3D12Resource(device.get(), queue.get(), texture.get(), back.data(), sent.size()), kPrOk);
    EXPECT_TRUE(std::equal(sent.begin(), sent.end(), back.begin()));
    EXPECT_EQ(std::vector<uint8_t>(back.end() - 32, back.end()), std::vector<uint8_t>(32, 0xEE));
  }
}

TEST_F(PrD3D12Transfers, BufferRoundTripLeavesItCommon) {
  const std::vector<uint8_t> sent = PrTransferPattern(12, 1);  // 192 bytes
  Ref<Resource> buffer = MakeBuffer(256);
  ASSERT_EQ(PrUploadD3D12Resource(device.get(), queue.get(), buffer.get(), sent.data(), sent.size()), kPrOk);
  EXPECT_EQ(StandInD3D12ResourceState(buffer.get()), kStateCommon);
  std::vector<uint8_t> back(sent.size());
  ASSERT_EQ(PrReadBackD3D12Resource(device.get(), queue.get(), buffer.get(), back.data(), back.size()), kPrOk);
  EXPECT_EQ(back, sent);
  // More bytes than the buffer holds: refused.
  std::vector<uint8_t> big(300);
  EXPECT_EQ(PrReadBackD3D12Resource(device.get(), queue.get(), buffer.get(), big.data(), big.size()), kPrFailed);
  EXPECT_EQ(PrUploadD3D12Resource(device.get(), queue.get(), buffer.get(), big.data(), big.size()), kPrFailed);
}

// Missing arguments, a byte count of 0 and a 3-D texture.
TEST_F(PrD3D12Transfers, RefusalsAnswerFailWithNothingAlive) {
  Ref<Resource> texture = MakeTexture(4, 4);
  Ref<Resource> volume = MakeTexture(4, 4, 2);
  std::vector<uint8_t> host(4 * 4 * 16 * 2);
  const int64_t live = StandInD3D12LiveObjects();
  const struct {
    const char* name;
    Device* device;
    CommandQueue* queue;
    Resource* resource;
    uint8_t* host;
    size_t bytes;
  } cases[] = {
      {"no device", nullptr, queue.get(), texture.get(), host.data(), 256},
      {"no queue", device.get(), nullptr, texture.get(), host.data(), 256},
      {"no resource", device.get(), queue.get(), nullptr, host.data(), 256},
      {"no host memory", device.get(), queue.get(), texture.get(), nullptr, 256},
      {"no bytes", device.get(), queue.get(), texture.get(), host.data(), 0},
      {"3-D texture", device.get(), queue.get(), volume.get(), host.data(), host.size()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PrReadBackD3D12Resource(c.device, c.queue, c.resource, c.host, c.bytes), kPrFailed);
    EXPECT_EQ(PrUploadD3D12Resource(c.device, c.queue, c.resource, c.host, c.bytes), kPrFailed);
    EXPECT_EQ(StandInD3D12LiveObjects(), live);
  }
  EXPECT_EQ(PrExecuteAndWait(device.get(), queue.get(), nullptr), kPrFailed);
  EXPECT_EQ(PrExecuteAndWait(nullptr, queue.get(), nullptr), kPrFailed);
}

// Every creation, mapping and submission step that can fail, on both transfers
// and both kinds of resource.
TEST_F(PrD3D12Transfers, EveryInjectedFailureAnswersFailWithNothingLeftAlive) {
  const D3D12StandInOp ops[] = {D3D12StandInOp::Resource, D3D12StandInOp::Map,   D3D12StandInOp::Allocator,
                                D3D12StandInOp::List,     D3D12StandInOp::Close, D3D12StandInOp::Execute,
                                D3D12StandInOp::Fence,    D3D12StandInOp::Event};
  const std::vector<uint8_t> bytes = PrTransferPattern(10, 3);
  using Transfer = std::function<prSuiteError(Resource*, std::vector<uint8_t>&)>;
  const struct {
    const char* name;
    Transfer run;
  } transfers[] = {
      {"read-back",
       [&](Resource* r, std::vector<uint8_t>& io) {
         return PrReadBackD3D12Resource(device.get(), queue.get(), r, io.data(), io.size());
       }},
      {"upload",
       [&](Resource* r, std::vector<uint8_t>& io) {
         return PrUploadD3D12Resource(device.get(), queue.get(), r, io.data(), io.size());
       }},
  };
  for (const auto& t : transfers)
    for (const bool texture : {false, true})
      for (const D3D12StandInOp op : ops) {
        SCOPED_TRACE(std::string(t.name) + (texture ? " texture / " : " buffer / ") +
                     std::string(D3D12StandInOpName(op)));
        const int64_t live = StandInD3D12LiveObjects();
        {
          Ref<Resource> target = texture ? MakeTexture(10, 3) : MakeBuffer(bytes.size());
          std::vector<uint8_t> io = bytes;
          FailStandInD3D12Call(op, 1);
          EXPECT_EQ(t.run(target.get(), io), kPrFailed);
          FailStandInD3D12Call(op, 0);
        }
        EXPECT_EQ(StandInD3D12LiveObjects(), live);
      }
}

// A recorded copy executed and waited for; a failed close or fence answers Fail.
TEST_F(PrD3D12Transfers, ExecuteAndWaitRunsTheListOrFails) {
  const std::vector<uint8_t> sent = PrTransferPattern(4, 1);
  Ref<Resource> from = MakeBuffer(sent.size(), HeapType::Upload);
  Ref<Resource> to = MakeBuffer(sent.size(), HeapType::ReadBack);
  Fill(from.get(), sent);
  const struct {
    const char* name;
    D3D12StandInOp fail;
    prSuiteError want;
  } cases[] = {{"runs", D3D12StandInOp::Count, kPrOk},
               {"close fails", D3D12StandInOp::Close, kPrFailed},
               {"fence fails", D3D12StandInOp::Fence, kPrFailed}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Ref<CommandAllocator> allocator;
    Ref<CommandList> list;
    ASSERT_EQ(device->CreateCommandAllocator(CommandListType::Direct, allocator.put()), kOk);
    ASSERT_EQ(device->CreateCommandList(CommandListType::Direct, allocator.get(), nullptr, list.put()), kOk);
    list->CopyBufferRegion(to.get(), 0, from.get(), 0, sent.size());
    if (c.fail != D3D12StandInOp::Count) FailStandInD3D12Call(c.fail, 1);
    EXPECT_EQ(PrExecuteAndWait(device.get(), queue.get(), list.get()), c.want);
    if (c.fail != D3D12StandInOp::Count) FailStandInD3D12Call(c.fail, 0);
    if (c.want == kPrOk) {
      EXPECT_EQ(Contents(to.get()), sent);
    }
  }
}

}  // namespace
}  // namespace kova
