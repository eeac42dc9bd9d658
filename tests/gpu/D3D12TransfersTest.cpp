// The four Direct3D 12 transfers on the stand-in device: bounded row copies, round
// trips, every injected failure, the late fence and bad input.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "StandInD3D12Fixture.h"
#include "gpu/D3D12Transfers.h"

namespace kova {
namespace {

using namespace kova::d3d12;
using test::StandInD3D12Test;

// A texture's pixels: channel c of pixel (x, y) is x + 100 y + c / 4.
std::vector<float> Pattern(uint32_t w, uint32_t h) {
  // The values are small multiples of 0.25, which floats hold exactly, so results can be compared
  // with ==. For w = 10, channel 3 of pixel (2, 1) is 102.75 at index (10 + 2) * 4 + 3 = 51.
  std::vector<float> v(size_t(w) * h * 4);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x)
      for (uint32_t c = 0; c < 4; ++c) v[(size_t(y) * w + x) * 4 + c] = float(x + 100 * y) + 0.25f * float(c);
  return v;
}
std::vector<uint8_t> Bytes(const std::vector<float>& v) {
  std::vector<uint8_t> b(v.size() * 4);
  std::memcpy(b.data(), v.data(), b.size());
  return b;
}
// Wraps modulo 256. As 7 is odd, a value returns only after 256 bytes, so a shifted or misplaced
// copy is visible; start 3 gives 3, 10, 17 and so on.
std::vector<uint8_t> Ramp(size_t n, uint8_t start) {
  std::vector<uint8_t> b(n);
  for (size_t i = 0; i < n; ++i) b[i] = uint8_t(start + i * 7);
  return b;
}

TEST(D3D12RowPlan, RowsAreBoundedByPitchRowSizeAndLength) {
  const struct {
    // Three inputs and the caller's length come first, then the wanted plan. callerRow is length /
    // rows, and rowCopy is the smaller of that and rowSize: 500 / 5 = 100 against 160 gives 100.
    // single needs pitch, rowSize and callerRow to be equal, since only then do both sides lie in
    // memory without gaps.
    uint64_t pitch, rowSize;
    uint32_t rows;
    size_t length;
    uint64_t callerRow, rowCopy;
    bool single;
  } cases[] = {
      {256, 160, 5, 800, 160, 160, false},   // 10 float4 pixels a row: padded pitch, row by row
      {256, 256, 5, 1280, 256, 256, true},   // 16 pixels: pitch = row size = length / rows
      {256, 160, 5, 500, 100, 100, false},   // a short caller row copies only its own bytes
      {256, 256, 5, 2560, 512, 256, false},  // a long caller row copies only the texture's row
      {256, 256, 5, 1284, 256, 256, true},   // the remainder of length / rows is never read
      {256, 160, 0, 800, 0, 0, false},       // no rows
  };
  for (const auto& c : cases) {
    // The last case has no rows, so the plan must come back as zeros without dividing the length
    // by 0.
    const D3D12RowPlan plan = PlanD3D12Rows(c.pitch, c.rowSize, c.rows, c.length);
    EXPECT_EQ(plan.callerRow, c.callerRow) << c.pitch << " " << c.rowSize << " " << c.length;
    EXPECT_EQ(plan.rowCopy, c.rowCopy) << c.pitch << " " << c.rowSize << " " << c.length;
    EXPECT_EQ(plan.single, c.single) << c.pitch << " " << c.rowSize << " " << c.length;
  }
}

class D3D12Transfers : public StandInD3D12Test {
 protected:
  // Fills the texture through the upload under test. The check is an EXPECT because ASSERT returns
  // without a value and cannot be used in a function that returns one.
  Ref<Resource> TextureWith(const std::vector<float>& pixels, uint32_t w, uint32_t h) {
    Ref<Resource> t = MakeTexture(w, h);
    EXPECT_EQ(UploadD3D12Resource(device.get(), queue.get(), t.get(), pixels.data(), pixels.size() * 4), 0);
    return t;
  }
};

TEST_F(D3D12Transfers, PaddedRowsReadBackRowByRowAndPackedRowsInOneCopyWithTheSameBytes) {
  // A float4 pixel takes 16 bytes, so 10 pixels make a 160-byte row padded to the 256-byte pitch,
  // while 16 pixels fill the pitch exactly. The two widths therefore take the two copy paths.
  for (uint32_t w : {10u, 16u}) {
    const uint32_t h = 5;
    PlacedFootprint placed;
    uint32_t rows = 0;
    uint64_t rowSize = 0, total = 0;
    device->GetCopyableFootprint(MakeTexture(w, h)->GetDesc(), 0, &placed, &rows, &rowSize, &total);
    EXPECT_EQ(placed.footprint.rowPitch, 256u);
    EXPECT_EQ(rowSize, w * 16u);
    // Confirms which path the read-back below will take, so the test cannot quietly exercise the
    // same one twice.
    EXPECT_EQ(PlanD3D12Rows(placed.footprint.rowPitch, rowSize, rows, size_t(w) * h * 16).single, w == 16) << w;

    const std::vector<float> pixels = Pattern(w, h);
    Ref<Resource> t = TextureWith(pixels, w, h);
    std::vector<uint8_t> out(pixels.size() * 4 + 64, 0xAB);  // 64 guard bytes past `length`
    ASSERT_EQ(ReadBackD3D12Resource(device.get(), queue.get(), t.get(), out.data(), pixels.size() * 4), 0);
    const std::vector<uint8_t> want = Bytes(pixels);
    EXPECT_TRUE(std::equal(want.begin(), want.end(), out.begin())) << w;
    // Copying a whole pitch for the last 160-byte row would write 256 - 160 = 96 bytes too many
    // and run over this guard.
    EXPECT_EQ(std::vector<uint8_t>(out.end() - 64, out.end()), std::vector<uint8_t>(64, 0xAB)) << w;
  }
}

TEST_F(D3D12Transfers, ShortCallerRowsTakeOnlyTheirShareOfEachTextureRow) {
  const uint32_t w = 10, h = 4;
  const std::vector<float> pixels = Pattern(w, h);
  Ref<Resource> t = TextureWith(pixels, w, h);
  // 100 bytes a caller row: the first 6.25 pixels of each texture row.
  std::vector<uint8_t> out(400 + 32, 0xCD);
  ASSERT_EQ(ReadBackD3D12Resource(device.get(), queue.get(), t.get(), out.data(), 400), 0);
  const std::vector<uint8_t> all = Bytes(pixels);
  // The steps differ: rows lie 100 bytes apart in the output, since 400 / 4 = 100, but 160 bytes
  // apart in the full picture.
  for (uint32_t y = 0; y < h; ++y)
    EXPECT_TRUE(std::equal(out.begin() + y * 100, out.begin() + y * 100 + 100, all.begin() + y * 160)) << y;
  EXPECT_EQ(std::vector<uint8_t>(out.begin() + 400, out.end()), std::vector<uint8_t>(32, 0xCD));

  // Uploading the same short rows leaves the rest of each texture row zero.
  ASSERT_EQ(UploadD3D12Resource(device.get(), queue.get(), t.get(), out.data(), 400), 0);
  // Reading at full length gives 640 / 4 = 160 bytes a row, which exposes the 60 bytes the short
  // upload did not supply. They must be zero, not left over from the first upload.
  std::vector<uint8_t> back(all.size());
  ASSERT_EQ(ReadBackD3D12Resource(device.get(), queue.get(), t.get(), back.data(), back.size()), 0);
  for (uint32_t y = 0; y < h; ++y) {
    EXPECT_TRUE(std::equal(back.begin() + y * 160, back.begin() + y * 160 + 100, all.begin() + y * 160)) << y;
    EXPECT_EQ(std::vector<uint8_t>(back.begin() + y * 160 + 100, back.begin() + y * 160 + 160),
              std::vector<uint8_t>(60, 0))
        << y;
  }
}

TEST_F(D3D12Transfers, UploadsReadBackExactlyAndLeaveTheTargetCommon) {
  // A 768-byte buffer, as the picture-level pass fills it.
  Ref<Resource> buffer;
  ASSERT_TRUE(CreateDefaultHeapBuffer(device.get(), 768, true, buffer.put()));
  const std::vector<uint8_t> bytes = Ramp(768, 3);
  ASSERT_EQ(UploadD3D12Resource(device.get(), queue.get(), buffer.get(), bytes.data(), bytes.size()), 0);
  // A transfer has to hand the resource back in the common state, whatever state the copy itself
  // needed.
  EXPECT_EQ(StandInD3D12ResourceState(buffer.get()), kStateCommon);
  std::vector<uint8_t> out(768);
  ASSERT_TRUE(ReadBackD3D12Buffer(device.get(), queue.get(), buffer.get(), out.data(), out.size()));
  EXPECT_EQ(out, bytes);
  // A length below the buffer's size is allowed and reads from its start.
  std::vector<uint8_t> head(100);
  ASSERT_EQ(ReadBackD3D12Resource(device.get(), queue.get(), buffer.get(), head.data(), head.size()), 0);
  EXPECT_EQ(head, std::vector<uint8_t>(bytes.begin(), bytes.begin() + 100));

  // 33 pixels make a 528-byte row, which is padded to a pitch of 768, so this round trip goes row
  // by row in both directions.
  const std::vector<float> pixels = Pattern(33, 7);
  Ref<Resource> t = TextureWith(pixels, 33, 7);
  EXPECT_EQ(StandInD3D12ResourceState(t.get()), kStateCommon);
  std::vector<float> back(pixels.size());
  ASSERT_EQ(ReadBackD3D12Resource(device.get(), queue.get(), t.get(), back.data(), back.size() * 4), 0);
  EXPECT_EQ(back, pixels);
}

TEST_F(D3D12Transfers, OnlyALateFenceIsWaitedForAndAFailedWaitFails) {
  const std::vector<float> pixels = Pattern(16, 3);
  Ref<Resource> t = TextureWith(pixels, 16, 3);
  // TextureWith has already run one upload, so this count covers a real transfer whose fence was
  // complete when checked.
  EXPECT_EQ(StandInD3D12Calls(D3D12StandInOp::Wait), 0u);  // complete at once: no wait

  SetStandInD3D12LateFence(true);
  std::vector<float> other = Pattern(16, 3);
  // The new picture is the negative of the old one, so a read-back that returned the earlier
  // contents would not match.
  for (float& v : other) v = -v;
  ASSERT_EQ(UploadD3D12Resource(device.get(), queue.get(), t.get(), other.data(), other.size() * 4), 0);
  std::vector<float> back(pixels.size());
  ASSERT_EQ(ReadBackD3D12Resource(device.get(), queue.get(), t.get(), back.data(), back.size() * 4), 0);
  EXPECT_EQ(back, other);
  // The count was 0 before the late fence was switched on, so these two are the upload and the
  // read-back.
  EXPECT_EQ(StandInD3D12Calls(D3D12StandInOp::Wait), 2u);  // one per transfer

  // Makes the next wait fail while the fence is still late, so the read-back cannot know that the
  // GPU copy has finished.
  FailStandInD3D12Call(D3D12StandInOp::Wait, 1);
  std::vector<float> untouched(pixels.size(), -1.0f), io = untouched;
  EXPECT_EQ(ReadBackD3D12Resource(device.get(), queue.get(), t.get(), io.data(), io.size() * 4), 512);
  // The caller's memory may be written only after the wait succeeds; here it must keep its -1
  // values.
  EXPECT_EQ(io, untouched);
}

// One transfer against a fresh target; true when it reported success.
struct TransferCase {
  // run reduces the two result styles, bool and 0 for success, to one bool. texture tells the test
  // which kind of target to make before calling it.
  const char* name;
  bool texture;
  std::function<bool(Device*, CommandQueue*, Resource*, std::vector<uint8_t>&)> run;
};
// ReadBackD3D12Buffer has no texture entry because it refuses textures, which
// BadInputFailsAndChangesNothing checks.
const TransferCase kTransferCases[] = {
    {"ReadBackD3D12Buffer", false,
     [](Device* d, CommandQueue* q, Resource* r, std::vector<uint8_t>& io) {
       return ReadBackD3D12Buffer(d, q, r, io.data(), io.size());
     }},
    {"ReadBackD3D12Resource buffer", false,
     [](Device* d, CommandQueue* q, Resource* r, std::vector<uint8_t>& io) {
       return ReadBackD3D12Resource(d, q, r, io.data(), io.size()) == 0;
     }},
    {"ReadBackD3D12Resource texture", true,
     [](Device* d, CommandQueue* q, Resource* r, std::vector<uint8_t>& io) {
       return ReadBackD3D12Resource(d, q, r, io.data(), io.size()) == 0;
     }},
    {"UploadD3D12Resource buffer", false,
     [](Device* d, CommandQueue* q, Resource* r, std::vector<uint8_t>& io) {
       return UploadD3D12Resource(d, q, r, io.data(), io.size()) == 0;
     }},
    {"UploadD3D12Resource texture", true,
     [](Device* d, CommandQueue* q, Resource* r, std::vector<uint8_t>& io) {
       return UploadD3D12Resource(d, q, r, io.data(), io.size()) == 0;
     }},
};

TEST_F(D3D12Transfers, EveryInjectedFailureFailsAndChangesNothing) {
  // Wait is left out because it is not called when the fence completes at once; its failure is
  // tested with the late fence above.
  const D3D12StandInOp ops[] = {D3D12StandInOp::Resource, D3D12StandInOp::Map,   D3D12StandInOp::Allocator,
                                D3D12StandInOp::List,     D3D12StandInOp::Close, D3D12StandInOp::Execute,
                                D3D12StandInOp::Fence,    D3D12StandInOp::Event};
  // Width 10 gives padded rows, so the texture cases use the row-by-row path. The same 10 * 3 * 16
  // = 480 bytes size the buffer cases.
  const uint32_t w = 10, h = 3;
  const size_t bytes = size_t(w) * h * 16;
  const std::vector<uint8_t> before = Bytes(Pattern(w, h)), other = Ramp(bytes, 11);
  for (const TransferCase& tc : kTransferCases) {
    for (D3D12StandInOp op : ops) {
      SCOPED_TRACE(std::string(tc.name) + " / " + std::string(D3D12StandInOpName(op)));
      // Taken before the target exists and compared after the inner scope has released it, so any
      // object that a failed transfer leaves behind changes the count.
      const int64_t live = StandInD3D12LiveObjects();
      {
        Ref<Resource> target = tc.texture ? MakeTexture(w, h) : MakeBuffer(bytes);
        ASSERT_EQ(UploadD3D12Resource(device.get(), queue.get(), target.get(), before.data(), bytes), 0);
        const uint64_t calls = StandInD3D12Calls(op);
        // Armed only after the target is filled, so the failure falls inside tc.run and not in the
        // preparation.
        FailStandInD3D12Call(op, 1);
        std::vector<uint8_t> io = other;
        EXPECT_FALSE(tc.run(device.get(), queue.get(), target.get(), io));
        // A transfer could also fail for some other reason; the higher count shows that it got as
        // far as the call chosen to fail.
        EXPECT_GT(StandInD3D12Calls(op), calls) << "the failure was not reached";
        // Clears the injection so that the checking read-back can succeed. The device, queue and
        // target remain usable afterwards.
        ResetStandInD3D12();
        EXPECT_EQ(io, other);  // a read-back's destination, an upload's source
        // An upload's target keeps its bytes and its state.
        EXPECT_EQ(StandInD3D12ResourceState(target.get()), kStateCommon);
        std::vector<uint8_t> now(bytes);
        ASSERT_EQ(ReadBackD3D12Resource(device.get(), queue.get(), target.get(), now.data(), bytes), 0);
        // Holds for read-backs and uploads alike: an upload that fails at any of these steps must
        // not have replaced part of the target.
        EXPECT_EQ(now, before);
      }
      EXPECT_EQ(StandInD3D12LiveObjects(), live);
    }
  }
}

TEST_F(D3D12Transfers, BadInputFailsAndChangesNothing) {
  Ref<Resource> volume = MakeTexture(8, 8, 4);
  Ref<Resource> buffer = MakeBuffer(256);
  Ref<Resource> texture = MakeTexture(4, 4);
  // Sized for the whole volume, 8 * 8 * 4 * 16 = 4096 bytes, so the 3-D calls are refused for
  // their dimension and not for their length. It also keeps the 257-byte requests within the
  // vector.
  std::vector<uint8_t> io(8 * 8 * 4 * 16, 0x5A);
  const std::vector<uint8_t> untouched = io;
  Device* d = device.get();
  CommandQueue* q = queue.get();
  // A 3-D resource.
  EXPECT_EQ(ReadBackD3D12Resource(d, q, volume.get(), io.data(), io.size()), 512);
  EXPECT_EQ(UploadD3D12Resource(d, q, volume.get(), io.data(), io.size()), 512);
  // A length beyond the buffer.
  EXPECT_FALSE(ReadBackD3D12Buffer(d, q, buffer.get(), io.data(), 257));
  EXPECT_EQ(ReadBackD3D12Resource(d, q, buffer.get(), io.data(), 257), 512);
  // 257 is one byte more than the buffer holds, the smallest length that must be refused.
  EXPECT_EQ(UploadD3D12Resource(d, q, buffer.get(), io.data(), 257), 512);
  // A texture is not a buffer.
  EXPECT_FALSE(ReadBackD3D12Buffer(d, q, texture.get(), io.data(), 256));
  // Missing arguments and a length of 0.
  EXPECT_FALSE(ReadBackD3D12Buffer(nullptr, q, buffer.get(), io.data(), 256));
  // Each of these calls spoils a single argument and keeps the rest valid, so every check is
  // tested by itself.
  EXPECT_FALSE(ReadBackD3D12Buffer(d, nullptr, buffer.get(), io.data(), 256));
  EXPECT_FALSE(ReadBackD3D12Buffer(d, q, nullptr, io.data(), 256));
  EXPECT_FALSE(ReadBackD3D12Buffer(d, q, buffer.get(), nullptr, 256));
  EXPECT_FALSE(ReadBackD3D12Buffer(d, q, buffer.get(), io.data(), 0));
  EXPECT_EQ(ReadBackD3D12Resource(nullptr, q, texture.get(), io.data(), 256), 512);
  EXPECT_EQ(ReadBackD3D12Resource(d, nullptr, texture.get(), io.data(), 256), 512);
  EXPECT_EQ(ReadBackD3D12Resource(d, q, nullptr, io.data(), 256), 512);
  EXPECT_EQ(ReadBackD3D12Resource(d, q, texture.get(), nullptr, 256), 512);
  EXPECT_EQ(UploadD3D12Resource(nullptr, q, texture.get(), io.data(), 256), 512);
  EXPECT_EQ(UploadD3D12Resource(d, nullptr, texture.get(), io.data(), 256), 512);
  EXPECT_EQ(UploadD3D12Resource(d, q, nullptr, io.data(), 256), 512);
  EXPECT_EQ(UploadD3D12Resource(d, q, texture.get(), nullptr, 256), 512);
  EXPECT_EQ(UploadD3D12Resource(d, q, texture.get(), io.data(), 0), 512);
  // One comparison at the end covers all the refused read-backs, because they share io as their
  // destination.
  EXPECT_EQ(io, untouched);
  for (Resource* r : {buffer.get(), texture.get()}) {
    // Starts at 1 so that the zeros must come from the resource. For the 4 by 4 texture, 256 bytes
    // are 64 a row, which is its whole content.
    std::vector<uint8_t> now(256, 1);
    ASSERT_EQ(ReadBackD3D12Resource(d, q, r, now.data(), now.size()), 0);
    EXPECT_EQ(now, std::vector<uint8_t>(256, 0));  // still as created
  }
}

TEST_F(D3D12Transfers, DefaultHeapBuffersReplaceWhatTheOutArgumentHeld) {
  Ref<Resource> held = MakeBuffer(64);
  Resource* raw = held.get();
  // CreateDefaultHeapBuffer releases what the out argument holds, so that pointer needs a
  // reference of its own. Without it, the release would take the one `held` owns.
  raw->AddRef();  // the out argument's reference; `held` keeps watching
  Resource* io = raw;
  // Bad input changes nothing, the held buffer included.
  EXPECT_FALSE(CreateDefaultHeapBuffer(nullptr, 768, true, &io));
  EXPECT_FALSE(CreateDefaultHeapBuffer(device.get(), 0, true, &io));
  EXPECT_FALSE(CreateDefaultHeapBuffer(device.get(), 768, true, nullptr));
  EXPECT_EQ(io, raw);
  // AddRef returns the new count, which serves as a probe: `held`, the out argument and this call
  // make 3. The Release after it undoes the probe.
  EXPECT_EQ(raw->AddRef(), 3u);
  raw->Release();

  ASSERT_TRUE(CreateDefaultHeapBuffer(device.get(), 768, true, &io));
  EXPECT_NE(io, raw);
  // One fewer than before: only `held` and the probe remain, so the old buffer was released
  // exactly once.
  EXPECT_EQ(raw->AddRef(), 2u);  // the out argument's reference was released
  raw->Release();
  const ResourceDesc desc = io->GetDesc();
  EXPECT_EQ(desc.dimension, Dimension::Buffer);
  // A Direct3D 12 buffer gives its size in bytes as the width, with a height of 1 and row-major
  // layout.
  EXPECT_EQ(desc.width, 768u);
  EXPECT_EQ(desc.height, 1u);
  EXPECT_EQ(desc.layout, TextureLayout::RowMajor);
  EXPECT_EQ(desc.flags, kResourceFlagAllowUnorderedAccess);
  EXPECT_EQ(io->GetHeapType(), HeapType::Default);
  EXPECT_EQ(StandInD3D12ResourceState(io), kStateCommon);

  // Without unordered access; then a failed creation leaves the argument empty.
  ASSERT_TRUE(CreateDefaultHeapBuffer(device.get(), 16, false, &io));
  EXPECT_EQ(io->GetDesc().flags, kResourceFlagNone);
  FailStandInD3D12Call(D3D12StandInOp::Resource, 1);
  EXPECT_FALSE(CreateDefaultHeapBuffer(device.get(), 16, false, &io));
  // Unlike bad input, which keeps the held buffer, a failed creation loses it. A caller must
  // therefore test the result before using the pointer again.
  EXPECT_EQ(io, nullptr);
}

}  // namespace
}  // namespace kova
