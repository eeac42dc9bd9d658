/*
 * Builds GPU programs once per device index and hands out copies that outlive the table's own
 * references. Initialisation grows the table to the index, fills the slot and leaves a complete
 * slot alone; renders then take a copy under the lock and work without it. OpenCL handles are
 * counted by hand through retain and release, while the Direct3D 12 entries rely on shared_ptr.
 */
#include "gpu/PrGPUDevices.h"

#include <mutex>
#include <vector>

#include "gpu/D3D12ShaderLoad.h"
#include "gpu/StoredPrograms.h"

namespace kova {
namespace {

struct PrDeviceTables {
  std::mutex lock;
  std::vector<KOVAPrOpenCLDevice> openCL;   // PrOpenCLDevices
  std::vector<KOVAPrDirectXDevice> directX;  // PrDirectXDevices
  // Needed for the raw OpenCL handles; the Direct3D 12 entries release themselves with their
  // vector.
  ~PrDeviceTables();
};

// Accepts a partly built entry and clears what it releases, so a second call on the same entry
// does nothing.
void ReleasePrOpenCLEntry(KOVAPrOpenCLDevice& e) {
  for (cl_kernel* k : {&e.aplCollectKernel, &e.bloomCompositeKernel, &e.renderKernel}) {
    if (*k) clReleaseKernel(*k);
    *k = nullptr;
  }
  if (e.program) clReleaseProgram(e.program);
  e.program = nullptr;
}

PrDeviceTables::~PrDeviceTables() {
  for (KOVAPrOpenCLDevice& e : openCL) ReleasePrOpenCLEntry(e);
}

PrDeviceTables& Tables() {
  // Constructed on first use, which C++ makes safe against concurrent first calls.
  static PrDeviceTables tables;
  return tables;
}

// The entry built outside the lock: the OpenCL build of the large source takes
// seconds, and other devices must not wait for it.
prSuiteError BuildPrOpenCLEntry(cl_context context, cl_device_id device, KOVAPrOpenCLDevice& e) {
  const std::string_view source = StoredOpenCLSourcePremiere();
  const char* texts[] = {kOpenCLSourcePrefix.data(), source.data()};
  // Explicit lengths are passed because a string_view need not end in a null character.
  const size_t lengths[] = {kOpenCLSourcePrefix.size(), source.size()};
  cl_int status = CL_SUCCESS;
  e.program = clCreateProgramWithSource(context, 2, texts, lengths, &status);
  if (status != CL_SUCCESS || !e.program) {
    e.program = nullptr;
    return prSuiteError(suiteError_Fail);
  }
  if (clBuildProgram(e.program, 1, &device, kOpenCLBuildOptions, nullptr, nullptr) != CL_SUCCESS) {
    ReleasePrOpenCLEntry(e);
    return prSuiteError(suiteError_Fail);
  }
  const char* names[] = {"KOVARenderKernel", "KOVABloomCompositeKernel", "KOVAAPLCollectKernel"};
  // Paired with `names` by position, so both lists must change together.
  cl_kernel* slots[] = {&e.renderKernel, &e.bloomCompositeKernel, &e.aplCollectKernel};
  for (size_t i = 0; i < std::size(slots); ++i) {
    *slots[i] = clCreateKernel(e.program, names[i], &status);
    if (status != CL_SUCCESS || !*slots[i]) {
      *slots[i] = nullptr;
      ReleasePrOpenCLEntry(e);
      return prSuiteError(suiteError_Fail);
    }
  }
  return prSuiteError(suiteError_NoError);
}

}  // namespace

prSuiteError InitOpenCLProgram(uint32_t deviceIndex, cl_context context, cl_device_id device,
                               cl_command_queue queue) {
  // Bounds the growth below, where the index decides the table's size.
  if (deviceIndex > kPrMaxDeviceIndex) return prSuiteError(suiteError_Fail);
  PrDeviceTables& t = Tables();
  {
    std::lock_guard<std::mutex> guard(t.lock);
    // Index 2 on an empty table makes three slots, the first two left empty.
    if (t.openCL.size() < size_t(deviceIndex) + 1) t.openCL.resize(size_t(deviceIndex) + 1);
    // Answered before the handles are checked, so a later instance succeeds on a finished device
    // whatever it passes.
    if (t.openCL[deviceIndex].complete()) return prSuiteError(suiteError_NoError);
  }
  if (!queue || !context || !device) return prSuiteError(suiteError_Fail);
  KOVAPrOpenCLDevice built;
  const prSuiteError result = BuildPrOpenCLEntry(context, device, built);
  if (result != prSuiteError(suiteError_NoError)) return result;
  std::lock_guard<std::mutex> guard(t.lock);
  KOVAPrOpenCLDevice& entry = t.openCL[deviceIndex];
  // Two instances can both find the slot incomplete and build at once; the first to store wins and
  // the other discards its own build.
  if (entry.complete()) {
    ReleasePrOpenCLEntry(built);  // another instance on this device finished first
  } else {
    ReleasePrOpenCLEntry(entry);
    // The raw handles pass to the table without a retain, so `built` must not be released after
    // this.
    entry = built;
  }
  return prSuiteError(suiteError_NoError);
}

prSuiteError InitDirectXPipelines(uint32_t deviceIndex, d3d12::Device* device, d3d12::CommandQueue* queue) {
  if (deviceIndex > kPrMaxDeviceIndex) return prSuiteError(suiteError_Fail);
  PrDeviceTables& t = Tables();
  // Held for the whole build, unlike the OpenCL path. `entry` refers into the vector, and growth
  // by another thread would leave it dangling.
  std::lock_guard<std::mutex> guard(t.lock);
  if (t.directX.size() < size_t(deviceIndex) + 1) t.directX.resize(size_t(deviceIndex) + 1);
  KOVAPrDirectXDevice& entry = t.directX[deviceIndex];
  if (entry.complete()) return prSuiteError(suiteError_NoError);
  if (!device || !queue) return prSuiteError(suiteError_Fail);
  entry.context = std::make_shared<DXContext>();
  if (!entry.context->Initialize(device, queue)) {
    // Emptying the slot drops whatever was created, so the next call starts over.
    entry = {};
    return prSuiteError(suiteError_Fail);
  }
  entry.renderShader = std::make_shared<ShaderObject>();
  entry.bloomCompositeShader = std::make_shared<ShaderObject>();
  entry.aplCollectShader = std::make_shared<ShaderObject>();
  ShaderObject* shaders[] = {entry.renderShader.get(), entry.bloomCompositeShader.get(),
                             entry.aplCollectShader.get()};
  const auto stored = StoredD3D12ShadersPremiere();
  const std::string folder = ModuleFolder();
  for (size_t i = 0; i < std::size(shaders); ++i) {
    // Stored shaders are matched to slots by position: render, bloom composite, APL collect. Fewer
    // than three stored shaders fail the build.
    if (i >= stored.size() || !LoadD3D12Shader(*entry.context, stored[i], folder, *shaders[i])) {
      entry = {};
      return prSuiteError(suiteError_Fail);
    }
  }
  return prSuiteError(suiteError_NoError);
}

KOVAPrOpenCLDevice CopyPrOpenCLDevice(uint32_t deviceIndex) {
  PrDeviceTables& t = Tables();
  std::lock_guard<std::mutex> guard(t.lock);
  // Incomplete entries come back empty, so the retains below receive no null handle.
  if (deviceIndex >= t.openCL.size() || !t.openCL[deviceIndex].complete()) return {};
  KOVAPrOpenCLDevice copy = t.openCL[deviceIndex];
  // The added references keep the program and kernels alive for a running render even if
  // ReleasePrGPUDevices empties the table meanwhile.
  clRetainProgram(copy.program);
  for (cl_kernel k : {copy.renderKernel, copy.bloomCompositeKernel, copy.aplCollectKernel}) clRetainKernel(k);
  return copy;
}

void ReleasePrOpenCLCopy(KOVAPrOpenCLDevice& copy) { ReleasePrOpenCLEntry(copy); }

KOVAPrDirectXDevice CopyPrDirectXDevice(uint32_t deviceIndex) {
  PrDeviceTables& t = Tables();
  std::lock_guard<std::mutex> guard(t.lock);
  if (deviceIndex >= t.directX.size()) return {};
  // Copying the shared pointers holds the objects; the slot may be empty, so check complete()
  // before use.
  return t.directX[deviceIndex];
}

size_t PrOpenCLDeviceCount() {
  std::lock_guard<std::mutex> guard(Tables().lock);
  // Counts slots, including empty ones created by growth.
  return Tables().openCL.size();
}

size_t PrDirectXDeviceCount() {
  std::lock_guard<std::mutex> guard(Tables().lock);
  return Tables().directX.size();
}

void ReleasePrGPUDevices() {
  PrDeviceTables& t = Tables();
  std::lock_guard<std::mutex> guard(t.lock);
  for (KOVAPrOpenCLDevice& e : t.openCL) ReleasePrOpenCLEntry(e);
  t.openCL.clear();
  // Objects still held by a render's copy live on until that copy goes.
  t.directX.clear();
}

bool PrOpenCLDeviceUsable(uint32_t deviceIndex) {
  KOVAPrOpenCLDevice entry = CopyPrOpenCLDevice(deviceIndex);
  const bool usable = entry.renderKernel && entry.bloomCompositeKernel && entry.aplCollectKernel;
  // Required even for this brief look, since the copy holds references; on an empty copy it does
  // nothing.
  ReleasePrOpenCLCopy(entry);
  return usable;
}

}  // namespace kova
