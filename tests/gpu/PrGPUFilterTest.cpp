// The editing host's GPU filter: start-up and shutdown through the entry, instance
// creation on each framework with the per-device program tables, the render's
// frame checks and the passthrough copy on OpenCL (PoCL), CUDA and Direct3D 12
// stand-ins, and the filter's logs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <mutex>
#include <thread>
#include <vector>

#include "gpu/D3D12Transfers.h"
#include "gpu/GPUBackendLog.h"
#include "gpu/KOVAPrGPUFilter.h"
#include "gpu/OpenCLProgram.h"
#include "gpu/PrGPUDevices.h"
#include "gpu/PrGPUFilterEntry.h"
#include "gpu/PrGPULog.h"
#include "platform/cuda/CudaRuntime.h"
#include "platform/cuda/CudaStandIn.h"
#include "support/FakeBroker.h"
#include "support/PrPoclDevice.h"
#include "support/TestPPix.h"
#include "support/StandInD3D12Fixture.h"
#include "support/TempEnvFolder.h"


namespace kova {
namespace {

constexpr prSuiteError kOk = 0;
// As a signed 32-bit number this is -2147483648, which is how the filter's log prints a failed
// start further down.
constexpr prSuiteError kFail = prSuiteError(0x80000000u);
constexpr prSuiteError kBadIndex = prSuiteError(0x80000001u);
constexpr prSuiteError kNotImplemented = prSuiteError(0x80000004u);

// A fresh TEMP folder for the test's lifetime, with the filter's logs in it.
class PrLogFolder : public test::TempEnvFolder {
 public:
  PrLogFolder() : TempEnvFolder("kova-prgpu-log-") {}
  // This hides the base's function of the same name, so the call has to be qualified; unqualified
  // it would call itself. The default name is the filter's own log, and tests of the backend log
  // pass theirs.
  std::vector<std::string> Lines(const char* name = kPrGPULogName) const { return TempEnvFolder::Lines(name); }
  bool Has(const std::string& line, const char* name = kPrGPULogName) const { return TempEnvFolder::Has(line, name); }
};

// The host's GPU Device and PPix suites over one device record.
PrGPUDeviceInfo g_device{};
// Makes the device query fail whatever g_device holds. The fixture's constructor clears it, so a
// test that sets it need not put it back.
bool g_deviceQueryFails = false;

// The device index is ignored: every index gets the same record, so a test picks a table slot with
// Instance(n) and the device itself through g_device. A version other than the expected one is
// refused, and on failure *out is left as it was.
prSuiteError TestDeviceInfo(uint32_t version, uint32_t, PrGPUDeviceInfo* out) {
  if (g_deviceQueryFails || version != PrGPUDeviceInfoVersion) return kFail;
  *out = g_device;
  return kOk;
}
prSuiteError TestPPixData(PPixHand p, void** out) {
  *out = p->data;
  return kOk;
}
// Success is answered even when nothing was written, so the caller sees the format it initialised
// its own variable with. The "format not written" render case relies on this.
prSuiteError TestPixelFormat(PPixHand p, uint32_t* out) {
  if (p->format) *out = p->format;  // 0: the host does not write it
  return kOk;
}
prSuiteError TestBounds(PPixHand p, prRect* out) {
  *out = p->bounds;
  return kOk;
}
prSuiteError TestRowBytes(PPixHand p, int32_t* out) {
  *out = p->rowBytes;
  return kOk;
}

// Only the device query and the PPix data getter are filled in. The null entries cannot be called,
// so a filter path that starts to use another entry needs a function here first.
const PrSDKGPUDeviceSuite kTestDeviceSuite = {TestDeviceInfo, nullptr, nullptr, nullptr,
                                              nullptr,        TestPPixData, nullptr, nullptr};
const PrSDKPPixSuite kTestPPixSuite = {TestPixelFormat, TestBounds, TestRowBytes};
// Only its address is used, offered under four suite names so that acquiring them succeeds. It
// holds no functions, so nothing may be called through those four suites in these tests.
const int kOpaqueSuite = 0;
// A clip whose parameters cannot be read: every read takes its default.
prSuiteError TestNoParam(int32_t, int32_t, PrTime, PrParam*) { return kFail; }
const PrSDKVideoSegmentSuite kTestSegmentSuite = {TestNoParam};

// Each test starts from a filter already started through the entry, with empty device tables and
// every suite on offer. The tests then work through the function table the entry filled in, change
// g_device to choose a framework, and create instances from Instance().
class PrGPUFilterTest : public ::testing::Test {
 protected:
  PrGPUFilterTest() {
    CudaResetHooks();  // the CUDA stand-in with a device, as a CUDA host gives
    // The device tables outlive instances, so entries left by an earlier test would upset the
    // exact counts expected later, such as four entries after an instance on device 3.
    ReleasePrGPUDevices();
    g_device = {};
    g_deviceQueryFails = false;
    broker.Offer(kPrSDKGPUDeviceSuite, kPrSDKGPUDeviceSuiteVersion, &kTestDeviceSuite);
    broker.Offer(kPrSDKPPixSuite, kPrSDKPPixSuiteVersion, &kTestPPixSuite);
    // The first element spells out std::pair so that the list's element type can be deduced; the
    // bare braces after it then convert to that type.
    for (auto [name, version] : {std::pair{kPrSDKGPUImageProcessingSuite, kPrSDKGPUImageProcessingSuiteVersion},
                                 {kPrSDKMemoryManagerSuite, kPrSDKMemoryManagerSuiteVersion},
                                 {kPrSDKPPix2Suite, kPrSDKPPix2SuiteVersion},
                                 {kPrSDKTransitionSuite, kPrSDKTransitionSuiteVersion}})
      broker.Offer(name, version, &kOpaqueSuite);
    broker.Offer(kPrSDKVideoSegmentSuite, kPrSDKVideoSegmentSuiteVersion, &kTestSegmentSuite);
    int32_t index = 0;
    // The third argument selects start-up (1) or shutdown (0). EXPECT is used because ASSERT
    // returns from the function with a value, which a constructor does not allow.
    EXPECT_EQ(GPUFilterEntry(2, &index, 1, broker.basic(), &table, &info), kOk);
  }
  ~PrGPUFilterTest() override {
    // This runs after the test body's locals are gone, so the tables may be the last holders of a
    // device's objects. A test that counts live objects has to release the tables itself before
    // counting.
    ReleasePrGPUDevices();
    g_device = {};
  }

  // The private data slot starts null. The record points at this fixture's broker, so it must not
  // be used after the fixture is gone.
  PrGPUFilterInstance Instance(uint32_t deviceIndex = 0) {
    PrGPUFilterInstance r{};
    r.piSuites = broker.basic();
    r.inDeviceIndex = deviceIndex;
    r.inNodeID = 7;
    return r;
  }

  // Declared first, so the temporary folder exists before the constructor body runs the entry, and
  // is removed only after the destructor has released the devices.
  PrLogFolder logs;
  test::FakeBroker broker;
  PrGPUFilter table{};
  PrGPUFilterInfo info{};
};

TEST_F(PrGPUFilterTest, StartUpServesIndexZeroOnly) {
  struct Case {
    bool nullIndex;
    int32_t index;
    bool withTable;
    prSuiteError result;
    int32_t indexAfter;
    bool infoWritten;
  };
  // Index -1 is accepted and rewritten to 0, while 1 and INT32_MAX are refused and left as they
  // were. A null index is refused too, but a null table is not: start-up still succeeds and fills
  // in the info.
  const Case cases[] = {
      {false, 0, true, kOk, 0, true},          {false, 1, true, kBadIndex, 1, false},
      {false, -1, true, kOk, 0, true},         {false, 0, false, kOk, 0, true},
      {true, 0, true, kBadIndex, 0, false},    {false, INT32_MAX, true, kBadIndex, INT32_MAX, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    PrGPUFilter t{};
    // Starts with recognisable values, so that strings set to null by a successful start can be
    // told from strings never written.
    PrGPUFilterInfo i{99, "untouched", "untouched"};
    int32_t index = c.index;
    EXPECT_EQ(GPUFilterEntry(2, c.nullIndex ? nullptr : &index, 1, broker.basic(), c.withTable ? &t : nullptr, &i),
              c.result);
    if (!c.nullIndex) {
      EXPECT_EQ(index, c.indexAfter);
    }
    // This depends on the table alone, not on the result: even a refused index, such as 1, leaves
    // the functions filled in.
    EXPECT_EQ(t.CreateInstance != nullptr, c.withTable);
    EXPECT_EQ(t.Render != nullptr, c.withTable);
    if (c.infoWritten) {
      EXPECT_EQ(i.outInterfaceVersion, 2u);
      EXPECT_EQ(i.outMatchName, nullptr);
      EXPECT_EQ(i.outInterfaceName, nullptr);
    } else {
      EXPECT_EQ(i.outInterfaceVersion, 99u);
      EXPECT_STREQ(i.outMatchName, "untouched");
    }
  }
  // The log gathers lines from the constructor's start-up and from every case above, so these
  // checks prove that a line was written, not which call wrote it.
  EXPECT_TRUE(logs.Has("  inIndex=0"));
  EXPECT_TRUE(logs.Has("  WARNING: outFilter is NULL!"));
  EXPECT_TRUE(logs.Has("  MatchName returning default (empty) \xE2\x80\x94 Premiere uses PiPL match name"));
  EXPECT_TRUE(logs.Has("  After Startup: interfaceVer=2 result=0 SDK_InterfaceVer=2"));
  // The two entries the filter does not implement.
  EXPECT_EQ(table.GetFrameDependencies(nullptr, nullptr, nullptr, nullptr), kNotImplemented);
  EXPECT_EQ(table.Precompute(nullptr, nullptr, 0, nullptr), kNotImplemented);
}

TEST_F(PrGPUFilterTest, InstancesByFramework) {
  struct Case {
    int32_t framework;
    bool withDeviceSuite;
    prSuiteError result;
  };
  // Metal is recognised but not served, hence its own result; 7 is no known framework and fails.
  // The last row asks for CUDA, which succeeds in the first row, so only the withheld suite can
  // make it fail.
  const Case cases[] = {
      {PrGPUDeviceFramework_CUDA, true, kOk},       {PrGPUDeviceFramework_Metal, true, kNotImplemented},
      {7, true, kFail},                              {PrGPUDeviceFramework_CUDA, false, kFail},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.framework);
    g_device = {};
    g_device.outDeviceFramework = c.framework;
    if (!c.withDeviceSuite) broker.Withhold(kPrSDKGPUDeviceSuite, kPrSDKGPUDeviceSuiteVersion);
    PrGPUFilterInstance instance = Instance();
    // The instance's own address serves as a marker: it is not null and cannot be an object the
    // filter allocated, so both a write and a reset of the slot would show.
    void* before = &instance;
    instance.ioPrivatePluginData = before;
    EXPECT_EQ(table.CreateInstance(&instance), c.result);
    if (c.result == kOk) {
      EXPECT_NE(instance.ioPrivatePluginData, before);
      EXPECT_EQ(table.DisposeInstance(&instance), kOk);
      EXPECT_EQ(instance.ioPrivatePluginData, nullptr);
    } else {
      EXPECT_EQ(instance.ioPrivatePluginData, before);  // slot untouched
    }
    // Every suite the filter acquired is released with it.
    EXPECT_EQ(broker.Balance(), 0);
    // Puts back a suite withheld in this round. Otherwise later creations would fail for want of
    // the suite, and the failed-query check after the loop would pass for the wrong reason.
    broker.Offer(kPrSDKGPUDeviceSuite, kPrSDKGPUDeviceSuiteVersion, &kTestDeviceSuite);
  }
  EXPECT_EQ(table.CreateInstance(nullptr), kFail);
  // A failed device query is an unknown framework, never CUDA.
  g_deviceQueryFails = true;
  PrGPUFilterInstance instance = Instance();
  // g_device still names CUDA from the last case, so only the failing query can cause this result.
  // CUDA is also framework 0, so a zeroed record taken at face value would read as CUDA.
  EXPECT_EQ(table.CreateInstance(&instance), kFail);
}

using PoclDevice = test::PrPoclDevice;

// The query takes no reference of its own. If it fails the answer is 0, which cannot be the count
// of a live program.
cl_uint ProgramRefs(cl_program p) {
  cl_uint refs = 0;
  clGetProgramInfo(p, CL_PROGRAM_REFERENCE_COUNT, sizeof refs, &refs, nullptr);
  return refs;
}

TEST_F(PrGPUFilterTest, OpenCLEntryIsBuiltOncePerDeviceAndRetriedAfterAFailure) {
  PoclDevice pocl;
  ASSERT_TRUE(pocl.ok) << "no OpenCL device";
  // Without a context the build fails: the instance is still made, the entry stays empty.
  g_device = pocl.Info();
  // Only the context is removed, so the framework is still OpenCL and creation gets as far as the
  // build before failing.
  g_device.outContextHandle = nullptr;
  PrGPUFilterInstance failed = Instance(3);
  EXPECT_EQ(table.CreateInstance(&failed), kOk);
  EXPECT_TRUE(logs.Has("  OpenCL init result=-2147483648"));
  EXPECT_TRUE(logs.Has("  OpenCL init failed - CPU fallback will be used at render time"));
  // The table grows to index + 1 entries even when the build fails, and the failed entry stays
  // empty so that the next instance can try again.
  EXPECT_EQ(PrOpenCLDeviceCount(), 4u);  // device 3 grew the table to four entries
  EXPECT_FALSE(CopyPrOpenCLDevice(3).complete());
  // The next instance on the device builds.
  g_device = pocl.Info();
  PrGPUFilterInstance first = Instance(3);
  EXPECT_EQ(table.CreateInstance(&first), kOk);
  KOVAPrOpenCLDevice entry = CopyPrOpenCLDevice(3);
  ASSERT_TRUE(entry.complete());
  // Taken while the first copy is still held, so that copy is already counted and the second copy
  // should raise the number by exactly one.
  const cl_uint refs = ProgramRefs(entry.program);
  // A second instance builds nothing: the same program, no new reference.
  PrGPUFilterInstance second = Instance(3);
  EXPECT_EQ(table.CreateInstance(&second), kOk);
  KOVAPrOpenCLDevice again = CopyPrOpenCLDevice(3);
  EXPECT_EQ(again.program, entry.program);
  EXPECT_EQ(ProgramRefs(entry.program), refs + 1);  // only the second copy's reference
  // Each copy holds its own program reference and has to be given back. A copy kept past the
  // shutdown below would keep the program alive after the table let go of it.
  ReleasePrOpenCLCopy(again);
  ReleasePrOpenCLCopy(entry);
  // Beyond device 63 the table does not grow; the instance is still created.
  PrGPUFilterInstance far = Instance(64);
  EXPECT_EQ(table.CreateInstance(&far), kOk);
  EXPECT_EQ(PrOpenCLDeviceCount(), 4u);
  for (PrGPUFilterInstance* i : {&failed, &first, &second, &far}) EXPECT_EQ(table.DisposeInstance(i), kOk);
  // Shutdown releases the entries; a later start-up builds again.
  int32_t index = 0;
  // Shutdown needs neither a table nor an info record. The instances are disposed of first, so the
  // suite balance checked afterwards covers both them and the shutdown.
  EXPECT_EQ(GPUFilterEntry(2, &index, 0, broker.basic(), nullptr, nullptr), kOk);
  EXPECT_EQ(PrOpenCLDeviceCount(), 0u);
  EXPECT_EQ(broker.Balance(), 0);
}

// The test broker behind one lock: the host's broker is safe on any thread.
std::mutex g_lockedBrokerMutex;
// The suite's entries are plain functions and cannot carry a pointer, so the real broker is
// reached through this global. It must be set before any thread uses g_lockedBroker, and is good
// only while that fixture's broker lives.
SPBasicSuite* g_lockedBrokerInner = nullptr;
SPErr LockedAcquire(const char* name, int32_t version, const void** suite) {
  std::lock_guard<std::mutex> guard(g_lockedBrokerMutex);
  return g_lockedBrokerInner->AcquireSuite(name, version, suite);
}
SPErr LockedRelease(const char* name, int32_t version) {
  std::lock_guard<std::mutex> guard(g_lockedBrokerMutex);
  return g_lockedBrokerInner->ReleaseSuite(name, version);
}
// The lock covers only calls made through this suite; calls made directly on broker.basic() bypass
// it.
SPBasicSuite g_lockedBroker{LockedAcquire, LockedRelease};

TEST_F(PrGPUFilterTest, TwoDevicesInitialiseAtOnce) {
  PoclDevice pocl;
  ASSERT_TRUE(pocl.ok) << "no OpenCL device";
  g_device = pocl.Info();
  // Devices 1 and 0 at once, from the same start: the table grows once for both,
  // each entry is built once, nothing leaks.
  PrGPUFilterInstance instances[2] = {Instance(1), Instance(0)};
  g_lockedBrokerInner = broker.basic();
  // Instance() hands out the unlocked broker, so both records are switched to the locked one
  // before the threads start.
  for (PrGPUFilterInstance& i : instances) i.piSuites = &g_lockedBroker;
  // Both start as failures, so a thread that never stored its result would be noticed. Each thread
  // writes only its own element, so the array needs no lock.
  prSuiteError results[2] = {kFail, kFail};
  std::atomic<int> ready{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 2; ++i)
    threads.emplace_back([&, i] {
      ready.fetch_add(1);
      // Each thread spins until both have arrived, so the two creations overlap as closely as
      // possible. Without it the first could finish before the second thread had even started.
      while (ready.load() < 2) {
      }
      results[i] = table.CreateInstance(&instances[i]);
    });
  // The results may be read only after both joins, which also order the threads' writes before the
  // checks below.
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(results[0], kOk);
  EXPECT_EQ(results[1], kOk);
  // Whichever thread gets in first, device 1 needs two entries and device 0 fits within them, so
  // the final count is 2 in either order.
  EXPECT_EQ(PrOpenCLDeviceCount(), 2u);
  for (uint32_t d = 0; d < 2; ++d) {
    KOVAPrOpenCLDevice entry = CopyPrOpenCLDevice(d);
    EXPECT_TRUE(entry.complete()) << d;
    // The table's, its three kernels' and this copy's: built once.
    if (entry.complete()) {
      EXPECT_EQ(ProgramRefs(entry.program), 5u) << d;
    }
    ReleasePrOpenCLCopy(entry);
  }
  for (PrGPUFilterInstance& i : instances) EXPECT_EQ(table.DisposeInstance(&i), kOk);
}

// One frame of the test's host: BGRA of 32-bit floats (or halves), with its bytes.
struct FilterFrame {
  PPix pix{};
  // The handle is the address of pix inside this object, so the frame must stay in place and alive
  // for as long as the handle is used.
  PPixHand hand() { return &pix; }
};

TEST_F(PrGPUFilterTest, RenderChecksTheFramesBeforeTouchingThem) {
  g_device = {};
  g_device.outDeviceFramework = PrGPUDeviceFramework_CUDA;
  PrGPUFilterInstance instance = Instance();
  ASSERT_EQ(table.CreateInstance(&instance), kOk);
  // Only its address matters: it is far smaller than the frames described below, so every case
  // must be settled before any pixel is read or written.
  int memory = 0;
  const PrGPUFilterRenderParams params{1000, 2000, 1.0f, 1.0f, 1000};
  struct Case {
    const char* what;
    uint32_t format;
    prRect bounds;
    int32_t rowBytes;
    bool nullData;
    prSuiteError result;
  };
  // Bounds are left, top, right, bottom, so {5, 0, 5, 4} is 0 wide and {0, 2, 4, 2} is 0 high;
  // such empty frames succeed with nothing to do. A 32f pixel takes 16 bytes, so 4 pixels need 64
  // and 63 is one short; a 16f pixel takes 8, so they need 32 and 31 is one short.
  const Case cases[] = {
      {"zero width", PrPixelFormat_GPU_BGRA_4444_32f, {5, 0, 5, 4}, 64, false, kOk},
      {"zero height", PrPixelFormat_GPU_BGRA_4444_32f, {0, 2, 4, 2}, 64, false, kOk},
      {"format not written", 0, {0, 0, 4, 4}, 64, false, kFail},
      {"8-bit format", 0x61726762u, {0, 0, 4, 4}, 64, false, kFail},
      {"32f rows short", PrPixelFormat_GPU_BGRA_4444_32f, {0, 0, 4, 4}, 63, false, kFail},
      {"16f rows short", PrPixelFormat_GPU_BGRA_4444_16f, {0, 0, 4, 4}, 31, false, kFail},
      {"null device pointer", PrPixelFormat_GPU_BGRA_4444_32f, {0, 0, 4, 4}, 64, true, kFail},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FilterFrame src, dst;
    src.pix = {c.format, c.bounds, c.rowBytes, c.nullData ? nullptr : &memory};
    dst.pix = src.pix;
    PPixHand in = src.hand();
    PPixHand out = dst.hand();
    EXPECT_EQ(table.Render(&instance, &params, &in, 1, &out), c.result);
  }
  // Missing pieces of the call.
  FilterFrame f;
  PPixHand in = f.hand(), out = f.hand(), none = nullptr;
  // In turn: no render parameters, a frame count of 0, a null input frame, a null output frame,
  // and no output pointer at all.
  EXPECT_EQ(table.Render(&instance, nullptr, &in, 1, &out), kFail);
  EXPECT_EQ(table.Render(&instance, &params, &in, 0, &out), kFail);
  EXPECT_EQ(table.Render(&instance, &params, &none, 1, &out), kFail);
  EXPECT_EQ(table.Render(&instance, &params, &in, 1, &none), kFail);
  EXPECT_EQ(table.Render(&instance, &params, &in, 1, nullptr), kFail);
  // None of these frames was dispatched: no log line of a render.
  EXPECT_TRUE(logs.Lines(kGPUBackendLogName).empty());
  // The filter's own log already holds start-up lines, so it is searched for render lines, whereas
  // the backend log must be wholly empty.
  for (const std::string& line : logs.Lines()) EXPECT_EQ(line.find("Render #"), std::string::npos) << line;
  EXPECT_EQ(table.DisposeInstance(&instance), kOk);
}

// A framework's device memory for the passthrough test: a buffer made from
// bytes, and its bytes read back.
struct DeviceMemory {
  // The passthrough copy may still be under way when it returns, so read has to wait for it before
  // fetching bytes. Whatever make returns belongs to the caller until it is passed to free.
  std::function<void*(const std::vector<uint8_t>&)> make;
  std::function<std::vector<uint8_t>(void*, size_t)> read;
  std::function<void(void*)> free;
};

// Width 4, height 3 of 32f frames through the instance's passthrough copy: each
// destination row receives the first min(source, destination row bytes) of its
// source row; the rest stays.
void ExpectPassthroughRows(PrGPUFilterInstance& instance, const DeviceMemory& memory) {
  // Four 32f pixels fill 64 bytes, so 80 means 16 bytes of padding. 80 to 64 copies 64 bytes and
  // skips the source padding, 64 to 80 leaves the last 16 bytes of each destination row alone, and
  // 64 to 64 has no padding on either side.
  const int32_t rowBytesCases[][2] = {{80, 64}, {64, 80}, {64, 64}};
  // The instance's private slot holds the filter object itself, so the copy is called directly,
  // without the frame checks of Render.
  auto* filter = static_cast<KOVAPrGPUFilter*>(instance.ioPrivatePluginData);
  for (const auto& rb : rowBytesCases) {
    const int32_t srcRB = rb[0], dstRB = rb[1];
    SCOPED_TRACE(std::to_string(srcRB) + " -> " + std::to_string(dstRB));
    std::vector<uint8_t> source(size_t(srcRB) * 3), destination(size_t(dstRB) * 3, 0xEE);
    // 7 is odd and the source is at most 240 bytes, so no two of its bytes are equal and a row
    // read from the wrong offset shows. With 80-byte rows, row 1 starts at (80 x 7 + 1) mod 256 =
    // 49; stepping by 64 would give 193.
    for (size_t i = 0; i < source.size(); ++i) source[i] = uint8_t(i * 7 + 1);
    void* src = memory.make(source);
    void* dst = memory.make(destination);
    EXPECT_EQ(filter->PassthroughCopy(src, dst, srcRB, dstRB, 4, 3), kOk);
    // Starting from the destination's original bytes keeps 0xEE wherever no source byte belongs,
    // so writing past the narrower row fails the comparison.
    std::vector<uint8_t> expected = destination;
    const size_t copy = size_t(std::min(srcRB, dstRB));
    for (size_t y = 0; y < 3; ++y)
      std::memcpy(expected.data() + y * size_t(dstRB), source.data() + y * size_t(srcRB), copy);
    EXPECT_EQ(memory.read(dst, destination.size()), expected);
    memory.free(src);
    memory.free(dst);
  }
}

TEST_F(PrGPUFilterTest, PassthroughCopiesTheNarrowerRowOnOpenCL) {
  PoclDevice pocl;
  ASSERT_TRUE(pocl.ok) << "no OpenCL device";
  g_device = pocl.Info();
  g_device.outContextHandle = nullptr;  // no program: nothing to build for this test
  PrGPUFilterInstance instance = Instance();
  ASSERT_EQ(table.CreateInstance(&instance), kOk);
  cl_context context = pocl.session.context.get();
  cl_command_queue queue = pocl.session.queue.get();
  ExpectPassthroughRows(instance,
                        {[&](const std::vector<uint8_t>& bytes) -> void* {
                           cl_int status = CL_SUCCESS;
                           // CL_MEM_COPY_HOST_PTR takes the bytes during this call, so the vector
                           // may go away afterwards. The cast only satisfies the parameter's type,
                           // as the host bytes are just read.
                           cl_mem m = clCreateBuffer(context, CL_MEM_READ_WRITE | CL_MEM_COPY_HOST_PTR, bytes.size(),
                                                     const_cast<uint8_t*>(bytes.data()), &status);
                           EXPECT_EQ(status, CL_SUCCESS);
                           return m;
                         },
                         [&](void* m, size_t n) {
                           std::vector<uint8_t> out(n);
                           // CL_TRUE blocks until the bytes are in out, so the vector can be
                           // returned at once.
                           EXPECT_EQ(clEnqueueReadBuffer(queue, static_cast<cl_mem>(m), CL_TRUE, 0, n, out.data(), 0,
                                                         nullptr, nullptr),
                                     CL_SUCCESS);
                           return out;
                         },
                         [](void* m) { clReleaseMemObject(static_cast<cl_mem>(m)); }});
  EXPECT_EQ(table.DisposeInstance(&instance), kOk);
}

TEST_F(PrGPUFilterTest, PassthroughCopiesTheNarrowerRowOnCUDA) {
  cudaStream_t stream = nullptr;
  ASSERT_EQ(cudaStreamCreate(&stream), cudaSuccess);
  g_device = {};
  g_device.outDeviceFramework = PrGPUDeviceFramework_CUDA;
  // The stream goes in as the host's command queue, the one the filter is given to work on.
  g_device.outCommandQueueHandle = stream;
  PrGPUFilterInstance instance = Instance();
  ASSERT_EQ(table.CreateInstance(&instance), kOk);
  ExpectPassthroughRows(instance,
                        {[](const std::vector<uint8_t>& bytes) -> void* {
                           void* m = nullptr;
                           EXPECT_EQ(cudaMalloc(&m, bytes.size()), cudaSuccess);
                           EXPECT_EQ(cudaMemcpy(m, bytes.data(), bytes.size(), cudaMemcpyHostToDevice), cudaSuccess);
                           return m;
                         },
                         [&](void* m, size_t n) {
                           std::vector<uint8_t> out(n);
                           // The copy may still be queued on the stream, and the cudaMemcpy below
                           // is not issued on that stream, so it has to be drained first.
                           EXPECT_EQ(cudaStreamSynchronize(stream), cudaSuccess);
                           EXPECT_EQ(cudaMemcpy(out.data(), m, n, cudaMemcpyDeviceToHost), cudaSuccess);
                           return out;
                         },
                         [](void* m) { cudaFree(m); }});
  EXPECT_EQ(table.DisposeInstance(&instance), kOk);
  // Destroyed only after the instance that was given it has been disposed of.
  cudaStreamDestroy(stream);
}

TEST_F(PrGPUFilterTest, PassthroughCopiesTheNarrowerRowOnDirect3D12) {
  // The test ends by expecting exactly 0 live objects rather than a difference, so it starts from
  // a reset device layer.
  ResetStandInD3D12();
  d3d12::Ref<d3d12::Device> device;
  d3d12::Ref<d3d12::CommandQueue> queue;
  ASSERT_EQ(CreateStandInD3D12Device(device.put(), queue.put()), d3d12::kOk);
  g_device = {};
  g_device.outDeviceFramework = PrGPUDeviceFramework_DirectX;
  g_device.outDeviceHandle = device.get();
  g_device.outCommandQueueHandle = queue.get();
  PrGPUFilterInstance instance = Instance();
  ASSERT_EQ(table.CreateInstance(&instance), kOk);
  EXPECT_TRUE(CopyPrDirectXDevice(0).complete());
  ExpectPassthroughRows(instance,
                        {[&](const std::vector<uint8_t>& bytes) -> void* {
                           d3d12::Resource* r = nullptr;
                           // The buffer comes back as a raw pointer owned by the caller; the
                           // Release in the last of the three functions matches it.
                           EXPECT_TRUE(CreateDefaultHeapBuffer(device.get(), bytes.size(), true, &r));
                           EXPECT_EQ(UploadD3D12Resource(device.get(), queue.get(), r, bytes.data(), bytes.size()), 0);
                           return r;
                         },
                         [&](void* m, size_t n) {
                           std::vector<uint8_t> out(n);
                           EXPECT_EQ(ReadBackD3D12Resource(device.get(), queue.get(), static_cast<d3d12::Resource*>(m),
                                                           out.data(), n),
                                     0);
                           return out;
                         },
                         [](void* m) { static_cast<d3d12::Resource*>(m)->Release(); }});
  EXPECT_EQ(table.DisposeInstance(&instance), kOk);
  // The order matters for the count below: the table lets go of its objects first, g_device then
  // drops its raw pointers, and only then are the queue and device released. Left to the fixture's
  // destructor, the table's release would come after the count.
  ReleasePrGPUDevices();
  g_device = {};
  queue.reset();
  device.reset();
  EXPECT_EQ(StandInD3D12LiveObjects(), 0);
}

TEST(PrGPULog, FrameworkNamesAndBudgets) {
  const char* names[] = {"CUDA", "OpenCL", "Metal", "DirectX", "Unknown", "Unknown"};
  // Values past the last framework and negative ones both take the fallback name, so the lookup
  // has to be guarded at both ends.
  const int frameworks[] = {0, 1, 2, 3, 4, -1};
  for (size_t i = 0; i < std::size(names); ++i) EXPECT_STREQ(PrFrameworkName(frameworks[i]), names[i]);
  // The values fit a first run of 240 lines followed by every 60th: 241 and 299 are dropped, 300 =
  // 5 x 60 is written, 301 is dropped, and 360 = 6 x 60 is written.
  const struct { uint32_t n; bool written; } perf[] = {
      {1, true}, {240, true}, {241, false}, {299, false}, {300, true}, {301, false}, {360, true}};
  for (const auto& c : perf) EXPECT_EQ(PrFallbackPerfWithinBudget(c.n), c.written) << c.n;
}

TEST(PrGPULog, BackendLineAndTimingLine) {
  // These tests do not use the fixture, so this one makes its own folder, before the first line is
  // logged.
  PrLogFolder logs;
  // Null text must still give a whole line: a missing phase or surface prints as unknown, a
  // missing detail as none. The negative status is printed as it is.
  PrLogGPUBackend(nullptr, 3, 1, 1, nullptr, 1920u, 1080u, -5, nullptr);
  EXPECT_EQ(logs.Lines(kGPUBackendLogName).back(),
            "host=Premiere phase=unknown framework=DirectX gpu=1 path=native surface=unknown size=1920x1080 "
            "status=-5 detail=none");
  // The effect host's lines use up their own budget, never this one's.
  for (int i = 0; i < 700; ++i) LogGPUBackend("render", 1, 1, 1, "32f", 1, 1, 0, "ae");
  PrLogGPUBackend("render", 0, 0, 0, "16f", 2u, 1u, 0, "after");
  EXPECT_EQ(logs.Lines(kGPUBackendLogName).back(),
            "host=Premiere phase=render framework=CUDA gpu=0 path=cpu-fallback surface=16f size=2x1 status=0 "
            "detail=after");
  // The total is passed after the five stage times but printed before them; here 1 + 2 + 3 + 4 + 5
  // = 15. The flag true selects the 16f label, and framework 1 gives OpenCL.
  PrLogFallbackPerf(1, 8, 2, true, 1.0, 2.0, 3.0, 4.0, 5.0, 15.0, 0.25f, 1);
  EXPECT_EQ(logs.Lines().back(),
            "FallbackPerf[OpenCL] 8x2 16f total=15.000ms read=1.000ms unpack=2.000ms cpu=3.000ms repack=4.000ms "
            "upload=5.000ms apl=0.2500 measured=1");
}

}  // namespace
}  // namespace kova
