// The DirectX helper on the stand-in device: constant-buffer rounding, the
// descriptor heap's roll-over, shaders from a "DirectX_Assets" folder, invalid
// bindings, the dispatch record and the requested failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "StandInD3D12Fixture.h"
#include "gpu/D3D12ShaderRecords.h"
#include "gpu/kernels/KOVA_KernelConstants.h"
#include "platform/d3d12/DirectXHelper.h"

namespace kova {
namespace {

using namespace kova::d3d12;
namespace fs = std::filesystem;

// Gives each test an initialised context and the four stored shaders, on a device and queue that
// must exist before SetUp runs. A test then makes a DXShaderExecution, which reserves descriptors
// from the context's heap, sets its constants and views, and dispatches. The dispatch log and the
// requested failures live outside the context, so they are reset around each test.
class DirectXHelper : public test::StandInD3D12Test {
 protected:
  void SetUp() override {
    ClearDXDispatchLog();
    ASSERT_TRUE(context.Initialize(device.get(), queue.get()));
    const auto stored = StoredD3D12ShadersAE();
    // Guards the loop below, which fills a fixed array of four. A fatal failure in SetUp also
    // keeps the test body from running with shaders that did not load.
    ASSERT_EQ(stored.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
      ASSERT_TRUE(context.CreateShaderFromBlobs(stored[i].shader, stored[i].rootSignature, shaders[i]))
          << stored[i].name;
  }
  // Runs even after a failed assertion, so a failure requested by one test does not reach the
  // next.
  void TearDown() override {
    SetDXHelperFailures({});
    ClearDXDispatchLog();
  }

  // The four shaders in stored order: copy, render, bloom-composite, APL.
  ShaderObject& copy() { return shaders[0]; }
  // Members are destroyed in reverse order, so the shaders are released before the context that
  // made them.
  DXContext context;
  ShaderObject shaders[4];
};

// SetUp hands over only bytes, with no name, so the context has to work out each name from the
// shader it was given.
TEST_F(DirectXHelper, StoredShadersLoadUnderTheirKernelNames) {
  const char* names[] = {"KOVACopyKernel", "KOVARenderKernel", "KOVABloomCompositeKernel", "KOVAAPLCollectKernel"};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_TRUE(shaders[i].loaded());
    EXPECT_EQ(shaders[i].name(), names[i]);
  }
}

// The buffer size goes up to the next multiple of 256, which Direct3D 12 requires of
// constant-buffer views: 904 becomes 4 * 256 = 1024, 20 becomes 256, an exact 256 stays, and 257
// becomes 512.
TEST_F(DirectXHelper, ConstantBuffersRoundUpToMultiplesOf256) {
  const struct {
    size_t shader, bytes;
    uint64_t buffer;
  } cases[] = {{2, sizeof(BloomKernelConstants), 1024},
               {1, sizeof(RenderKernelConstants), 1024},
               {3, sizeof(APLKernelConstants), 256},
               {0, sizeof(CopyKernelConstants), 256},
               {0, 256, 256},
               {0, 257, 512}};
  // These sizes fix the layout of the blocks shared with the kernels; a field added or dropped
  // shows here before any dispatch reads shifted values.
  EXPECT_EQ(sizeof(RenderKernelConstants), 888u);
  EXPECT_EQ(sizeof(BloomKernelConstants), 904u);
  EXPECT_EQ(sizeof(APLKernelConstants), 20u);
  EXPECT_EQ(sizeof(CopyKernelConstants), 16u);
  for (const auto& c : cases) {
    // Nothing is dispatched, so the contents do not matter, and the copy shader may be given a
    // block larger than its own 16 bytes.
    DXShaderExecution run(&context, &shaders[c.shader], 4);
    const std::vector<uint8_t> bytes(c.bytes, 0x11);
    ASSERT_TRUE(run.SetConstantBuffer(bytes.data(), bytes.size()));
    EXPECT_EQ(run.constantBufferBytes(), c.buffer) << c.bytes;
  }
}

// Descriptors are taken when an execution is constructed and are not given back when it is
// destroyed. The temporaries in the loop therefore use up 333 * 3 = 999 of the 1000, one too few
// for the next three.
TEST_F(DirectXHelper, TheDescriptorHeapRollsOverToAFreshOne) {
  DescriptorHeap* first = context.descriptorHeap();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetCount(), 1000u);
  for (int i = 0; i < 333; ++i) ASSERT_TRUE(DXShaderExecution(&context, &copy(), 3).valid());
  EXPECT_EQ(context.descriptorHeap(), first);
  EXPECT_EQ(context.descriptorsUsed(), 999u);
  // The 334th binding no longer fits: a fresh heap of 1000.
  DXShaderExecution fourth(&context, &copy(), 3);
  EXPECT_TRUE(fourth.valid());
  EXPECT_NE(context.descriptorHeap(), first);
  EXPECT_EQ(context.descriptorHeap()->GetCount(), 1000u);
  // Usage starts again with the fresh heap; the one descriptor left in the first is not carried
  // over.
  EXPECT_EQ(context.descriptorsUsed(), 3u);
  // Only 997 descriptors are left, so this rolls over once more and fills the new heap exactly. A
  // request for a whole heap is the largest that is accepted.
  EXPECT_TRUE(DXShaderExecution(&context, &copy(), 1000).valid());
  EXPECT_EQ(context.descriptorsUsed(), 1000u);
}

// The build's DirectX_Assets copied into a temporary folder of that name.
class DirectXAssetsFolder {
 public:
  // Works on a copy, so tests can damage files without touching the build's output. Clearing the
  // folder first removes what an earlier process with the same id may have left. The path depends
  // on the process alone, so only one of these objects may exist at a time: a second would wipe
  // the first one's files.
  DirectXAssetsFolder() {
    root_ = fs::temp_directory_path() / ("kova-dx-assets-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
    // The target does not exist yet, so copy creates it and puts the files straight into it.
    // Without the recursive option, subfolders are not copied.
    fs::copy(KOVA_DX_ASSETS_DIR, root_ / "DirectX_Assets");
  }
  ~DirectXAssetsFolder() { fs::remove_all(root_); }
  // This is the parent of DirectX_Assets: ReadD3D12ShaderPairFromAssets takes it together with a
  // kernel name, while LoadShader takes the two file paths.
  const fs::path& root() const { return root_; }
  fs::path File(const std::string& name, const char* extension) const {
    return root_ / "DirectX_Assets" / (name + extension);
  }

 private:
  fs::path root_;
};

// Reads in binary so that no byte is translated. A file that cannot be opened gives an empty
// vector, which then fails the comparison with the stored bytes.
std::vector<uint8_t> FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// Truncation matters when a shorter case replaces a longer file, as the old tail would otherwise
// stay. The stream closes on return, so the next load sees the whole content.
void WriteFileBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The intact files are checked first, because the second half overwrites one kernel's pair in the
// same folder.
TEST_F(DirectXHelper, ShadersLoadFromADirectXAssetsFolderAndDamagedFilesAreRefused) {
  DirectXAssetsFolder folder;
  for (const StoredD3D12Shader& s : StoredD3D12ShadersAE()) {
    const std::string name(s.name);
    // The build wrote the stored bytes.
    EXPECT_EQ(FileBytes(folder.File(name, ".cso")), std::vector<uint8_t>(s.shader.begin(), s.shader.end()));
    EXPECT_EQ(FileBytes(folder.File(name, ".rs")),
              std::vector<uint8_t>(s.rootSignature.begin(), s.rootSignature.end()));
    EXPECT_TRUE(ReadD3D12ShaderPairFromAssets(folder.root(), name)) << name;
    ShaderObject loaded;
    EXPECT_TRUE(context.LoadShader(folder.File(name, ".cso"), folder.File(name, ".rs"), loaded)) << name;
    EXPECT_EQ(loaded.name(), name);
  }

  const std::string name = "KOVARenderKernel";
  const fs::path cso = folder.File(name, ".cso"), rs = folder.File(name, ".rs");
  const std::vector<uint8_t> shader = FileBytes(cso), rootSignature = FileBytes(rs);
  std::vector<uint8_t> damaged = shader;
  damaged[8] = 8;  // 8 threads across
  std::vector<uint8_t> damagedRoot = rootSignature;
  damagedRoot[4 * 5 + 4 * 3] = 1;  // table 0 holds an unordered-access range
  // Each case pairs one bad part with an intact other one, so the refusal can be traced to that
  // part.
  const struct {
    const char* what;
    std::vector<uint8_t> shader, rootSignature;
  } cases[] = {
      {"damaged shader", damaged, rootSignature},
      {"truncated shader", std::vector<uint8_t>(shader.begin(), shader.end() - 1), rootSignature},
      {"damaged root signature", shader, damagedRoot},
      {"truncated root signature", shader, std::vector<uint8_t>(rootSignature.begin(), rootSignature.end() - 4)},
      {"empty shader", {}, rootSignature},
  };
  for (const auto& c : cases) {
    // Both files are written anew for each case, so the damage of the case before does not carry
    // over.
    WriteFileBytes(cso, c.shader);
    WriteFileBytes(rs, c.rootSignature);
    ShaderObject loaded;
    EXPECT_FALSE(context.LoadShader(cso, rs, loaded)) << c.what;
    EXPECT_FALSE(loaded.loaded()) << c.what;
    // The pair is read in two ways, through the context and straight from the assets folder, and
    // both have to refuse it.
    EXPECT_FALSE(ReadD3D12ShaderPairFromAssets(folder.root(), name)) << c.what;
  }
  fs::remove(rs);
  ShaderObject loaded;
  EXPECT_FALSE(context.LoadShader(cso, rs, loaded));
}

TEST_F(DirectXHelper, AnInvalidBindingMakesTheDispatchReturnFalse) {
  DXContext uninitialised;
  ShaderObject empty;
  struct Binding {
    const char* what;
    DXContext* context;
    const ShaderObject* shader;
    uint32_t descriptors;
  };
  // Each row breaks one condition and keeps the rest valid. The usual 3 descriptors are one each
  // for the constant buffer, the destination and the source; 1001 is one more than a heap holds.
  const Binding bindings[] = {{"no context", nullptr, &copy(), 3},
                              {"uninitialised context", &uninitialised, &copy(), 3},
                              {"no shader", &context, nullptr, 3},
                              {"shader not loaded", &context, &empty, 3},
                              {"no descriptors", &context, &copy(), 0},
                              {"more than a heap", &context, &copy(), 1001}};
  // 16 x 16 pixels of 16 bytes, 4096 in all, so the view size below is correct and cannot be what
  // is refused.
  Ref<Resource> frame = MakeBuffer(16 * 16 * 16);
  const CopyKernelConstants cb{16, 16, 16, 16};
  for (const Binding& b : bindings) {
    DXShaderExecution run(b.context, b.shader, b.descriptors);
    EXPECT_FALSE(run.valid()) << b.what;
    EXPECT_FALSE(run.SetConstantBuffer(&cb, sizeof cb)) << b.what;
    EXPECT_FALSE(run.SetUnorderedAccessView(frame.get(), 4096)) << b.what;
    EXPECT_FALSE(run.Dispatch(1, 1)) << b.what;
  }
  // An execution that was never valid leaves no record, unlike a dispatch refused by the device,
  // which is logged as not succeeded.
  EXPECT_TRUE(DXDispatchLog().empty());
}

// The setters accept these views; the fault comes out when the work runs, as a false from
// Dispatch. A full image is 20 * 10 * 16 = 3200 bytes, and one pixel less is 3184.
TEST_F(DirectXHelper, TheDeviceRefusesMissingOrTooSmallViews) {
  const uint32_t w = 20, h = 10;
  // The buffers keep their full size in every case; only the size declared for the view changes.
  Ref<Resource> src = MakeBuffer(w * h * 16), dst = MakeBuffer(w * h * 16);
  const CopyKernelConstants cb{int(w), int(w), w, h};
  const struct {
    const char* what;
    bool constants;
    uint64_t dstBytes, srcBytes;
    bool ok;
  } cases[] = {{"all views", true, w * h * 16, w * h * 16, true},
               {"no constant buffer", false, w * h * 16, w * h * 16, false},
               {"destination a pixel short", true, w * h * 16 - 16, w * h * 16, false},
               {"source a pixel short", true, w * h * 16, w * h * 16 - 16, false}};
  for (const auto& c : cases) {
    DXShaderExecution run(&context, &copy(), 3);
    if (c.constants) {
      ASSERT_TRUE(run.SetConstantBuffer(&cb, sizeof cb));
    }
    ASSERT_TRUE(run.SetUnorderedAccessView(dst.get(), c.dstBytes));
    ASSERT_TRUE(run.SetShaderResourceView(src.get(), c.srcBytes));
    EXPECT_EQ(run.Dispatch(2, 1), c.ok) << c.what;
  }
}

TEST_F(DirectXHelper, EachDispatchIsRecorded) {
  const uint32_t w = 40, h = 20;
  Ref<Resource> src = MakeBuffer(w * h * 16), dst = MakeBuffer(w * h * 16), ref = MakeBuffer(w * h * 16);
  BloomKernelConstants cb{};
  // Pitches are given in pixels, not bytes, and equal the width because the rows are packed.
  cb.inSrcPitch = cb.inDstPitch = int(w);
  cb.inWidth = w, cb.inHeight = h;
  cb.inRefPitch = int(w), cb.inRefWidth = w, cb.inRefHeight = h;
  // Tells the shader that a reference layer is bound, which is what makes the size of the second
  // source count further down.
  cb.p.hasRefLayer = 1.0f;
  // Four descriptors: the constants, the destination and two sources.
  DXShaderExecution run(&context, &shaders[2], 4);
  ASSERT_TRUE(run.SetConstantBuffer(&cb, sizeof cb));
  ASSERT_TRUE(run.SetUnorderedAccessView(dst.get(), w * h * 16));
  ASSERT_TRUE(run.SetShaderResourceView(src.get(), w * h * 16));
  // The order of the calls decides the slot: the first source set is the image, the second the
  // reference layer, and the record must list them that way.
  ASSERT_TRUE(run.SetShaderResourceView(ref.get(), w * h * 16));
  ASSERT_TRUE(run.Dispatch(3, 2));
  const std::vector<DXDispatchRecord> log = DXDispatchLog();
  ASSERT_EQ(log.size(), 1u);
  const DXDispatchRecord& r = log[0];
  EXPECT_EQ(r.shader, "KOVABloomCompositeKernel");
  // The record keeps the 904 bytes that were passed in, while the buffer size beside it is the
  // rounded 1024.
  ASSERT_EQ(r.constants.size(), 904u);
  EXPECT_EQ(std::memcmp(r.constants.data(), &cb, sizeof cb), 0);
  EXPECT_EQ(r.constantBufferBytes, 1024u);
  EXPECT_EQ(r.unorderedAccess.buffer, dst.get());
  EXPECT_EQ(r.unorderedAccess.bytes, w * h * 16);
  ASSERT_EQ(r.shaderResources.size(), 2u);
  EXPECT_EQ(r.shaderResources[0].buffer, src.get());
  EXPECT_EQ(r.shaderResources[1].buffer, ref.get());
  EXPECT_EQ(r.groupsX, 3u);
  EXPECT_EQ(r.groupsY, 2u);
  EXPECT_TRUE(r.succeeded);

  // A reference layer a row short refuses the dispatch (the block says it is there).
  DXShaderExecution shortRef(&context, &shaders[2], 4);
  ASSERT_TRUE(shortRef.SetConstantBuffer(&cb, sizeof cb));
  ASSERT_TRUE(shortRef.SetUnorderedAccessView(dst.get(), w * h * 16));
  ASSERT_TRUE(shortRef.SetShaderResourceView(src.get(), w * h * 16));
  // One row less is 40 * 19 * 16 = 12160 bytes where the block asks for 12800.
  ASSERT_TRUE(shortRef.SetShaderResourceView(ref.get(), w * (h - 1) * 16));
  EXPECT_FALSE(shortRef.Dispatch(3, 2));
  ASSERT_EQ(DXDispatchLog().size(), 2u);
  // The refused dispatch is logged too, after the first one, with its result set to false.
  EXPECT_FALSE(DXDispatchLog()[1].succeeded);
}

TEST_F(DirectXHelper, RequestedAndInjectedFailuresFail) {
  // Requested failures: the context, one stored shader, one kernel's dispatches.
  SetDXHelperFailures({true, "", ""});
  DXContext refused;
  EXPECT_FALSE(refused.Initialize(device.get(), queue.get()));
  SetDXHelperFailures({false, "KOVARenderKernel", "KOVACopyKernel"});
  const auto stored = StoredD3D12ShadersAE();
  ShaderObject render, bloom;
  EXPECT_FALSE(context.CreateShaderFromBlobs(stored[1].shader, stored[1].rootSignature, render));
  // The request goes by kernel name, so another shader still loads while the render kernel is
  // refused.
  EXPECT_TRUE(context.CreateShaderFromBlobs(stored[2].shader, stored[2].rootSignature, bloom));
  Ref<Resource> frame = MakeBuffer(256 * 16);
  const CopyKernelConstants cb{16, 16, 16, 16};
  DXShaderExecution run(&context, &copy(), 3);
  ASSERT_TRUE(run.SetConstantBuffer(&cb, sizeof cb));
  ASSERT_TRUE(run.SetUnorderedAccessView(frame.get(), 4096));
  ASSERT_TRUE(run.SetShaderResourceView(frame.get(), 4096));
  // The copy kernel loaded and its setters all succeeded; the request affects only the dispatch.
  EXPECT_FALSE(run.Dispatch(1, 1));
  // Clears the requests, so the failures from here on come from the device's switches alone.
  SetDXHelperFailures({});

  // Each object the context makes, refused once.
  for (D3D12StandInOp op : {D3D12StandInOp::Allocator, D3D12StandInOp::List, D3D12StandInOp::Fence,
                            D3D12StandInOp::Event, D3D12StandInOp::DescriptorHeap}) {
    // SetUp has already made one object of each kind, so the count runs from the moment the switch
    // is set, and 1 means the next call.
    FailStandInD3D12Call(op, 1);
    DXContext failing;
    EXPECT_FALSE(failing.Initialize(device.get(), queue.get())) << D3D12StandInOpName(op);
  }
  // Each step of a dispatch, refused once; the context still works afterwards.
  Ref<Resource> src = MakeBuffer(4096);
  for (D3D12StandInOp op : {D3D12StandInOp::Close, D3D12StandInOp::Execute, D3D12StandInOp::Wait}) {
    // With a late fence the dispatch really has to wait; otherwise the signal completes the fence
    // at once and the refused wait might not be reached.
    SetStandInD3D12LateFence(op == D3D12StandInOp::Wait);
    // The failing pass comes first and the second runs on the same context, which shows that it
    // recovers. The switch acts once, so it need not be cleared in between.
    for (bool fail : {true, false}) {
      if (fail) FailStandInD3D12Call(op, 1);
      DXShaderExecution step(&context, &copy(), 3);
      ASSERT_TRUE(step.SetConstantBuffer(&cb, sizeof cb));
      ASSERT_TRUE(step.SetUnorderedAccessView(frame.get(), 4096));
      ASSERT_TRUE(step.SetShaderResourceView(src.get(), 4096));
      EXPECT_EQ(step.Dispatch(1, 1), !fail) << D3D12StandInOpName(op);
    }
  }
  // Late mode is not tied to a single dispatch, so it is switched off before the remaining checks.
  SetStandInD3D12LateFence(false);
  // Shader creation from files and from blobs.
  for (D3D12StandInOp op : {D3D12StandInOp::RootSignature, D3D12StandInOp::Pipeline}) {
    FailStandInD3D12Call(op, 1);
    ShaderObject failing;
    EXPECT_FALSE(context.CreateShaderFromBlobs(stored[0].shader, stored[0].rootSignature, failing));
  }
  DirectXAssetsFolder folder;
  // A shader load reads two files, and this refuses the second read after the first has succeeded.
  // The folder is copied without blobs, so it does not use up the count.
  FailStandInD3D12Call(D3D12StandInOp::Blob, 2);
  ShaderObject fromFiles;
  EXPECT_FALSE(
      context.LoadShader(folder.File("KOVACopyKernel", ".cso"), folder.File("KOVACopyKernel", ".rs"), fromFiles));
}

}  // namespace
}  // namespace kova
