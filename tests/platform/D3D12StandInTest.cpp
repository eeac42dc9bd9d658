// The Direct3D 12 stand-in: footprints, heaps and mapping, copies and barriers
// against the tracked state, fences and events (late ones too), reference counts,
// the failure switches, and root signatures and pipelines from the stored records.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "StandInD3D12Fixture.h"
#include "gpu/D3D12ShaderRecords.h"

namespace kova {
namespace {

using namespace kova::d3d12;
using StandInD3D12 = test::StandInD3D12Test;

// Fills n bytes with a pattern whose position can be recognised: byte i is i * 13 + 5 modulo 256,
// so byte 0 is 5, byte 1 is 18 and byte 20 is 265 - 256 = 9. As 13 is odd, 256 neighbouring bytes
// are all different, and a copy that lands a few bytes off shows up in a comparison.
std::vector<uint8_t> StandInRamp(size_t n) {
  std::vector<uint8_t> b(n);
  for (size_t i = 0; i < n; ++i) b[i] = uint8_t(i * 13 + 5);
  return b;
}

// Float4 takes 16 bytes a texel, so 17 texels need 272 bytes and the pitch goes up to 512, while
// 16 texels fill one 256-byte pitch exactly. The last row counts without its padding: 17 x 3 gives
// 512 * 2 + 272 = 1296.
TEST_F(StandInD3D12, FootprintRowsAreAlignedTo256) {
  const struct {
    Dimension dimension;
    uint64_t width;
    uint32_t height;
    uint16_t depth;
    // The row count is for one depth slice: the 10 x 5 x 2 volume reports 5 rows, though its total
    // spans 10.
    uint32_t pitch, rows;
    uint64_t rowSize, total;
  } cases[] = {
      // total = pitch x (rows x depth - 1) + row size
      {Dimension::Texture2D, 10, 5, 1, 256, 5, 160, 256 * 4 + 160},
      {Dimension::Texture2D, 16, 5, 1, 256, 5, 256, 256 * 5},
      {Dimension::Texture2D, 17, 3, 1, 512, 3, 272, 512 * 2 + 272},
      {Dimension::Texture2D, 1, 1, 1, 256, 1, 16, 16},
      {Dimension::Texture3D, 10, 5, 2, 256, 5, 160, 256 * 9 + 160},
      {Dimension::Buffer, 768, 1, 1, 768, 1, 768, 768},
  };
  for (const auto& c : cases) {
    ResourceDesc desc;
    desc.dimension = c.dimension;
    desc.width = c.width, desc.height = c.height, desc.depthOrArraySize = c.depth;
    // A buffer is described with no format and a row-major layout; its width is in bytes, so 768
    // comes back as both the pitch and the row size.
    desc.format = c.dimension == Dimension::Buffer ? Format::Unknown : Format::Float4;
    desc.layout = c.dimension == Dimension::Buffer ? TextureLayout::RowMajor : TextureLayout::Unknown;
    PlacedFootprint placed;
    uint32_t rows = 0;
    uint64_t rowSize = 0, total = 0;
    // The base offset of 1024 must come back in the footprint but stay out of the total: the 1 x 1
    // texture still needs 16 bytes.
    device->GetCopyableFootprint(desc, 1024, &placed, &rows, &rowSize, &total);
    EXPECT_EQ(placed.offset, 1024u) << c.width;
    EXPECT_EQ(placed.footprint.rowPitch, c.pitch) << c.width;
    EXPECT_EQ(rows, c.rows) << c.width;
    EXPECT_EQ(rowSize, c.rowSize) << c.width;
    EXPECT_EQ(total, c.total) << c.width;
  }
}

// The fixture's MakeTexture picks the dimension from the depth: 1 gives a 2D texture and 3 a
// volume. Both start in the common state on the default heap, which the barrier and copy tests
// build on.
TEST_F(StandInD3D12, TestEntriesMakeDevicesAndFloatTextures) {
  for (uint32_t depth : {1u, 3u}) {
    Ref<Resource> t = MakeTexture(7, 5, depth);
    ASSERT_TRUE(t);
    const ResourceDesc d = t->GetDesc();
    EXPECT_EQ(d.dimension, depth == 1 ? Dimension::Texture2D : Dimension::Texture3D);
    EXPECT_EQ(d.width, 7u);
    EXPECT_EQ(d.height, 5u);
    EXPECT_EQ(d.depthOrArraySize, depth);
    EXPECT_EQ(d.format, Format::Float4);
    EXPECT_EQ(t->GetHeapType(), HeapType::Default);
    EXPECT_EQ(StandInD3D12ResourceState(t.get()), kStateCommon);
  }
  // Each call makes a fresh pair.
  Ref<Device> other;
  Ref<CommandQueue> otherQueue;
  ASSERT_EQ(CreateStandInD3D12Device(other.put(), otherQueue.put()), kOk);
  // The fixture still holds its own device and queue, so a different address here means a
  // different object and not reused memory.
  EXPECT_NE(other.get(), device.get());
  EXPECT_NE(otherQueue.get(), queue.get());
}

TEST_F(StandInD3D12, OnlyUploadAndReadBackHeapsMap) {
  // Starts out non-null, so that the null check after the refused Map proves that Map cleared the
  // pointer itself.
  void* p = &p;
  EXPECT_EQ(MakeBuffer(64)->Map(&p), kInvalidArg);
  EXPECT_EQ(p, nullptr);
  for (HeapType heap : {HeapType::Upload, HeapType::ReadBack}) {
    Ref<Resource> b = MakeBuffer(64, heap);
    ASSERT_EQ(b->Map(&p), kOk);
    EXPECT_NE(p, nullptr);
    b->Unmap();
  }
  // Upload heaps are created readable, read-back heaps as copy destinations, and
  // neither holds a texture.
  ResourceDesc buffer;
  buffer.width = 64;
  buffer.layout = TextureLayout::RowMajor;
  Ref<Resource> r;
  // The description is the same for both calls; each heap is given an initial state that it does
  // not accept, and that alone has to cause the refusal.
  EXPECT_EQ(device->CreateCommittedResource(HeapType::Upload, buffer, kStateCommon, r.put()), kInvalidArg);
  EXPECT_EQ(device->CreateCommittedResource(HeapType::ReadBack, buffer, kStateGenericRead, r.put()), kInvalidArg);
  ResourceDesc texture = MakeTexture(4, 4)->GetDesc();
  // With the flags cleared and the state one that an upload heap accepts, neither of them can be
  // the reason for the refusal; what remains is that this is a texture.
  texture.flags = kResourceFlagNone;
  EXPECT_EQ(device->CreateCommittedResource(HeapType::Upload, texture, kStateGenericRead, r.put()), kInvalidArg);
  EXPECT_FALSE(r);
}

TEST_F(StandInD3D12, CopiesMoveBytesAndRefuseWrongSizes) {
  const std::vector<uint8_t> bytes = StandInRamp(512);
  Ref<Resource> upload = MakeBuffer(512, HeapType::Upload), middle = MakeBuffer(512),
                readBack = MakeBuffer(512, HeapType::ReadBack), small = MakeBuffer(256);
  Fill(upload.get(), bytes);
  // Both copies go into one list and run in the order recorded, so the second reads what the first
  // wrote. The data passes through a default-heap buffer because that heap cannot be mapped to
  // look at it directly.
  ASSERT_EQ(Run([&](CommandList* l) {
              l->CopyResource(middle.get(), upload.get());
              l->CopyBufferRegion(readBack.get(), 100, middle.get(), 16, 300);
            }),
            kOk);
  const std::vector<uint8_t> out = Contents(readBack.get());
  // Source bytes 16 to 315 land at 100 to 399. Byte 16 of the ramp is 16 * 13 + 5 = 213, so that
  // is the value expected at out[100].
  EXPECT_EQ(std::vector<uint8_t>(out.begin() + 100, out.begin() + 400),
            std::vector<uint8_t>(bytes.begin() + 16, bytes.begin() + 316));
  // Nothing may be written ahead of the destination offset; a new read-back buffer reads as zeros.
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 100), std::vector<uint8_t>(100, 0));

  // Recording errors show at Close.
  EXPECT_EQ(Run([&](CommandList* l) { l->CopyResource(small.get(), upload.get()); }), kInvalidArg);
  // The source range ends at 300 + 256 = 556, past the 512 bytes of the upload buffer, while the
  // destination range fits exactly.
  EXPECT_EQ(Run([&](CommandList* l) { l->CopyBufferRegion(small.get(), 0, upload.get(), 300, 256); }), kInvalidArg);
  // Now the destination is the one that overruns: 1 + 256 = 257 bytes in a buffer of 256.
  EXPECT_EQ(Run([&](CommandList* l) { l->CopyBufferRegion(small.get(), 1, upload.get(), 0, 256); }), kInvalidArg);
  // An upload heap is no copy destination.
  EXPECT_EQ(Run([&](CommandList* l) { l->CopyBufferRegion(upload.get(), 0, small.get(), 0, 16); }), kDeviceRemoved);
}

// A round trip from buffer to texture and back. Ten texels make a 160-byte row in a 256-byte
// pitch, so three rows need 2 * 256 + 160 = 672 bytes, and the same footprint serves both buffers.
TEST_F(StandInD3D12, TextureRegionsCopyThroughPaddedFootprints) {
  const uint32_t w = 10, h = 3;
  Ref<Resource> texture = MakeTexture(w, h);
  PlacedFootprint placed;
  uint64_t total = 0;
  // The row count and row size are optional outputs, and null skips them.
  device->GetCopyableFootprint(texture->GetDesc(), 0, &placed, nullptr, nullptr, &total);
  Ref<Resource> upload = MakeBuffer(total, HeapType::Upload), readBack = MakeBuffer(total, HeapType::ReadBack);
  const std::vector<uint8_t> bytes = StandInRamp(total);
  Fill(upload.get(), bytes);
  // A texture location needs just the resource, with the other members at their defaults. A buffer
  // location must also say that it is a placed footprint and give the layout of its rows.
  TextureCopyLocation tex{texture.get()};
  TextureCopyLocation up{upload.get(), TextureCopyLocation::Type::PlacedFootprint, 0, placed};
  TextureCopyLocation down{readBack.get(), TextureCopyLocation::Type::PlacedFootprint, 0, placed};
  ASSERT_EQ(Run([&](CommandList* l) {
              l->CopyTextureRegion(tex, up);
              l->CopyTextureRegion(down, tex);
            }),
            kOk);
  // The 160 bytes of each row come back; the 96 bytes of padding stay zero.
  const std::vector<uint8_t> out = Contents(readBack.get());
  for (uint32_t y = 0; y < h; ++y) {
    EXPECT_TRUE(std::equal(out.begin() + y * 256, out.begin() + y * 256 + 160, bytes.begin() + y * 256)) << y;
    // The last row has no padding to check: it starts at 512 and ends at 672, which is the end of
    // the buffer.
    if (y + 1 < h) {
      EXPECT_EQ(std::vector<uint8_t>(out.begin() + y * 256 + 160, out.begin() + y * 256 + 256),
                std::vector<uint8_t>(96, 0));
    }
  }
  // A footprint that does not describe the texture, or one that leaves the buffer.
  TextureCopyLocation wrong = up;
  // The texture is 10 wide, so a footprint of 9 does not match it even though its rows would fit
  // in the buffer.
  wrong.footprint.footprint.width = 9;
  EXPECT_EQ(Run([&](CommandList* l) { l->CopyTextureRegion(tex, wrong); }), kInvalidArg);
  TextureCopyLocation beyond = up;
  // 512 is a valid placement alignment in Direct3D 12, so the range is what fails: 512 + 672 =
  // 1184 bytes in a buffer of 672.
  beyond.footprint.offset = 512;
  EXPECT_EQ(Run([&](CommandList* l) { l->CopyTextureRegion(tex, beyond); }), kInvalidArg);
}

TEST_F(StandInD3D12, BarriersAreCheckedAgainstTheTrackedState) {
  Ref<Resource> r = MakeBuffer(64);
  // Runs a list holding a single barrier and returns the result. A wrong before state is reported
  // as a removed device, since the tracked state is compared when the list runs; a barrier that
  // changes nothing is an invalid argument.
  auto transition = [&](uint32_t before, uint32_t after) {
    ResourceBarrier b;
    b.resource = r.get();
    b.before = before, b.after = after;
    return Run([&](CommandList* l) { l->ResourceBarriers(1, &b); });
  };
  EXPECT_EQ(transition(kStateCopyDest, kStateCommon), kDeviceRemoved);  // it is common
  // A refused barrier leaves the tracked state alone, and the device goes on working: the next
  // transition on it succeeds.
  EXPECT_EQ(StandInD3D12ResourceState(r.get()), kStateCommon);
  EXPECT_EQ(transition(kStateCommon, kStateShaderResource), kOk);
  EXPECT_EQ(StandInD3D12ResourceState(r.get()), kStateShaderResource);
  // Not a copy destination in this state.
  Ref<Resource> upload = MakeBuffer(64, HeapType::Upload);
  EXPECT_EQ(Run([&](CommandList* l) { l->CopyResource(r.get(), upload.get()); }), kDeviceRemoved);
  // This also shows that the refused copy did not move the buffer out of the shader-resource
  // state, or the before state would not match.
  EXPECT_EQ(transition(kStateShaderResource, kStateCommon), kOk);
  EXPECT_EQ(transition(kStateCommon, kStateCommon), kInvalidArg);  // no change is no barrier
}

// A list is created open, so the first call that may succeed on it is Close, not Reset. The order
// from there is Close, execute, Reset, record, Close.
TEST_F(StandInD3D12, ListsCloseOnceAndResetOnlyWhenClosed) {
  Ref<CommandAllocator> allocator;
  Ref<CommandList> list;
  ASSERT_EQ(device->CreateCommandAllocator(CommandListType::Direct, allocator.put()), kOk);
  ASSERT_EQ(device->CreateCommandList(CommandListType::Direct, allocator.get(), nullptr, list.put()), kOk);
  // The queue takes raw pointers; the reference held by list keeps the object alive through each
  // execution.
  CommandList* lists[] = {list.get()};
  EXPECT_EQ(queue->ExecuteCommandLists(1, lists), kInvalidArg);  // still open
  EXPECT_EQ(list->Reset(allocator.get(), nullptr), kFail);
  EXPECT_EQ(list->Close(), kOk);
  EXPECT_EQ(list->Close(), kFail);
  EXPECT_EQ(queue->ExecuteCommandLists(1, lists), kOk);  // an empty list runs
  EXPECT_EQ(list->Reset(allocator.get(), nullptr), kOk);
  list->Dispatch(1, 1, 1);  // no pipeline: refused when it runs
  // Close still succeeds, because the missing pipeline is not a recording error; it comes out in
  // the execution below.
  EXPECT_EQ(list->Close(), kOk);
  EXPECT_EQ(queue->ExecuteCommandLists(1, lists), kDeviceRemoved);
}

TEST_F(StandInD3D12, FencesSetAutoResetEventsAtOnceOrWhenAWaitBegins) {
  Ref<Fence> fence;
  Ref<Event> event;
  ASSERT_EQ(device->CreateFence(0, fence.put()), kOk);
  ASSERT_EQ(CreateAutoResetEvent(event.put()), kOk);
  EXPECT_EQ(fence->GetCompletedValue(), 0u);
  // By default a signal completes the fence immediately, so the value can be read without any
  // wait.
  ASSERT_EQ(queue->Signal(fence.get(), 1), kOk);
  EXPECT_EQ(fence->GetCompletedValue(), 1u);
  ASSERT_EQ(fence->SetEventOnCompletion(1, event.get()), kOk);  // reached: set at once
  EXPECT_EQ(event->WaitInfinite(), kWaitSignalled);
  // The wait returns a failure instead of blocking, so a signal that never comes ends in a failed
  // check and not in a hung test.
  EXPECT_EQ(event->WaitInfinite(), kWaitFailed);  // auto-reset, and nothing will set it again

  // From here on a signal stays pending until a wait begins. Neither reading the value nor arming
  // the event completes it, so the fence stays at 1 through both checks below.
  SetStandInD3D12LateFence(true);
  ASSERT_EQ(queue->Signal(fence.get(), 2), kOk);
  EXPECT_EQ(fence->GetCompletedValue(), 1u);
  ASSERT_EQ(fence->SetEventOnCompletion(2, event.get()), kOk);
  EXPECT_EQ(fence->GetCompletedValue(), 1u);
  EXPECT_EQ(event->WaitInfinite(), kWaitSignalled);  // the wait began: the fence completed
  EXPECT_EQ(fence->GetCompletedValue(), 2u);
  // An event released while armed leaves the fence safely.
  Ref<Event> dropped;
  ASSERT_EQ(CreateAutoResetEvent(dropped.put()), kOk);
  ASSERT_EQ(queue->Signal(fence.get(), 3), kOk);
  ASSERT_EQ(fence->SetEventOnCompletion(3, dropped.get()), kOk);
  // Drops the only reference the test holds while value 3 is still pending. The same value is then
  // armed with a second event, which must be set as usual.
  dropped.reset();
  ASSERT_EQ(fence->SetEventOnCompletion(3, event.get()), kOk);
  EXPECT_EQ(event->WaitInfinite(), kWaitSignalled);
}

TEST_F(StandInD3D12, ObjectsCountReferencesAndTheLayerCountsObjects) {
  // Counts are compared with this starting value, so each check shows what the test itself has
  // added or released.
  const int64_t base = StandInD3D12LiveObjects();
  EXPECT_EQ(base, 2);  // the device and the queue
  const auto stored = StoredD3D12ShadersAE()[0];
  Ref<RootSignature> rs;
  Ref<PipelineState> pipeline;
  ASSERT_EQ(device->CreateRootSignature(stored.rootSignature.data(), stored.rootSignature.size(), rs.put()), kOk);
  ASSERT_EQ(device->CreateComputePipelineState(rs.get(), stored.shader.data(), stored.shader.size(), pipeline.put()),
            kOk);
  EXPECT_EQ(StandInD3D12LiveObjects(), base + 2);
  // AddRef and Release return the count after the change: 3 with the extra reference, then 2
  // again.
  EXPECT_EQ(rs->AddRef(), 3u);  // ours, the pipeline's, this one
  EXPECT_EQ(rs->Release(), 2u);
  rs.reset();
  EXPECT_EQ(StandInD3D12LiveObjects(), base + 2);  // the pipeline holds it
  // The pipeline takes the last reference to the root signature with it, so both objects go and
  // the count falls by two.
  pipeline.reset();
  EXPECT_EQ(StandInD3D12LiveObjects(), base);
}

TEST_F(StandInD3D12, FailureSwitchesFailTheNthCallOnly) {
  // Each operation must survive the trip to its name and back, with Count serving as the end of
  // the range.
  for (size_t i = 0; i < size_t(D3D12StandInOp::Count); ++i) {
    const auto op = D3D12StandInOp(i);
    EXPECT_EQ(D3D12StandInOpFromName(D3D12StandInOpName(op)), op);
  }
  EXPECT_FALSE(D3D12StandInOpFromName("resources"));
  // The count starts with the next call: MakeBuffer is the first and passes, the direct creation
  // after it is the second and fails, and the third passes again.
  FailStandInD3D12Call(D3D12StandInOp::Resource, 2);
  Ref<Resource> a = MakeBuffer(16);
  EXPECT_TRUE(a);
  Ref<Resource> b;
  ResourceDesc desc = a->GetDesc();
  EXPECT_EQ(device->CreateCommittedResource(HeapType::Default, desc, kStateCommon, b.put()), kOutOfMemory);
  EXPECT_FALSE(b);
  EXPECT_EQ(device->CreateCommittedResource(HeapType::Default, desc, kStateCommon, b.put()), kOk);
  // A refused call is counted as well: one that passed, one refused, one that passed.
  EXPECT_EQ(StandInD3D12Calls(D3D12StandInOp::Resource), 3u);
  // A switch cleared with 0.
  FailStandInD3D12Call(D3D12StandInOp::Fence, 1);
  // Setting 0 takes back the request made just before, so the first fence creation goes through.
  FailStandInD3D12Call(D3D12StandInOp::Fence, 0);
  Ref<Fence> fence;
  EXPECT_EQ(device->CreateFence(0, fence.put()), kOk);
  // Failed creations leave nothing alive.
  const int64_t live = StandInD3D12LiveObjects();
  FailStandInD3D12Call(D3D12StandInOp::DescriptorHeap, 1);
  Ref<DescriptorHeap> heap;
  EXPECT_TRUE(Failed(device->CreateDescriptorHeap(10, heap.put())));
  EXPECT_EQ(StandInD3D12LiveObjects(), live);
}

TEST_F(StandInD3D12, PipelinesNeedAMatchingStoredPair) {
  const auto stored = StoredD3D12ShadersAE();
  const StoredD3D12Shader& copy = stored[0];
  const StoredD3D12Shader& bloom = stored[2];
  // The root signature says which views a shader may bind, so a pipeline is accepted only if it
  // fits the shader. Both are made from intact records first, which leaves the pairing as the one
  // thing under test.
  Ref<RootSignature> copyRoot, bloomRoot;
  ASSERT_EQ(device->CreateRootSignature(copy.rootSignature.data(), copy.rootSignature.size(), copyRoot.put()), kOk);
  ASSERT_EQ(device->CreateRootSignature(bloom.rootSignature.data(), bloom.rootSignature.size(), bloomRoot.put()),
            kOk);
  Ref<PipelineState> pipeline;
  // The bloom shader's two sources do not fit the copy shader's one.
  EXPECT_EQ(device->CreateComputePipelineState(copyRoot.get(), bloom.shader.data(), bloom.shader.size(),
                                               pipeline.put()),
            kInvalidArg);
  EXPECT_EQ(device->CreateComputePipelineState(bloomRoot.get(), bloom.shader.data(), bloom.shader.size(),
                                               pipeline.put()),
            kOk);
  // The damage goes into a copy; the stored record itself is left as it was.
  std::vector<uint8_t> damaged(copy.rootSignature.begin(), copy.rootSignature.end());
  damaged[4] = 1;  // version 1.0
  Ref<RootSignature> refused;
  EXPECT_EQ(device->CreateRootSignature(damaged.data(), damaged.size(), refused.put()), kInvalidArg);
  EXPECT_EQ(device->CreateRootSignature(damaged.data(), damaged.size() - 4, refused.put()), kInvalidArg);
  EXPECT_FALSE(refused);
}

TEST_F(StandInD3D12, BlobsHoldAWholeFile) {
  // The process id in the name keeps test processes running at the same time from sharing the
  // file.
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("kova-blob-" + std::to_string(::getpid()) + ".bin");
  const std::vector<uint8_t> bytes = StandInRamp(1000);
  {
    // The inner scope closes the stream, which flushes the bytes before the file is read back.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  Ref<Blob> blob;
  ASSERT_EQ(ReadFileToBlob(path, blob.put()), kOk);
  // This has to stop the test on a mismatch, because memcmp below reads the full expected length
  // from the blob.
  ASSERT_EQ(blob->GetBufferSize(), bytes.size());
  EXPECT_EQ(std::memcmp(blob->GetBufferPointer(), bytes.data(), bytes.size()), 0);
  std::filesystem::remove(path);
  // The blob held the earlier file until now; a failed read has to leave it empty and not with the
  // old contents.
  EXPECT_EQ(ReadFileToBlob(path, blob.put()), kFail);
  EXPECT_FALSE(blob);
}

}  // namespace
}  // namespace kova
