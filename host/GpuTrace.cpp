/*
 * Writes the GPU work recorded by the OpenCL, CUDA and Direct3D 12 layers as JSON Lines. The
 * constructor starts recording and drops or skips what was recorded earlier; WriteRecorded then
 * formats what is new for the chosen API through that API's line function. The recorders are
 * reached through free functions, not owned by the trace, so a second GpuTrace alive at the same
 * time would share them and disturb the first.
 */
#include "host/GpuTrace.h"

#include <cstring>
#include <string_view>

#include "gpu/KOVA_Shared.h"
#include "host/BlockJson.h"
#include "host/HostError.h"
#include "host/Json.h"
#include "host/OpenCLLayer.h"
#include "platform/cuda/CudaStandIn.h"
#include "platform/d3d12/DirectXHelper.h"

namespace kova::host {
namespace {

constexpr std::string_view kTraceRenderPass = "KOVARenderKernel";
constexpr std::string_view kTraceBloomPass = "KOVABloomCompositeKernel";

bool IsPass(const std::string& kernel) { return kernel == kTraceRenderPass || kernel == kTraceBloomPass; }

template <typename T>
Json Numbers(const std::vector<T>& values) {
  Json a = Json::Array();
  for (const T& v : values) a.Push(Json(double(v)));
  return a;
}

// Copies through memcpy because the bytes need not be aligned for T. An argument whose size
// differs from T gives zero instead of a partial value.
template <typename T>
T ArgAs(const std::vector<uint8_t>& bytes) {
  T value{};
  if (bytes.size() == sizeof(T)) std::memcpy(&value, bytes.data(), sizeof(T));
  return value;
}

// The bloom pass's reflection arguments (pitch, width, height) follow its size
// in every API's argument order: source, reflection, output, two pitches, width,
// height, then these three.
constexpr size_t kTraceRefArgument = 7;

Json OpenCLLine(const OpenCLEnqueueRecord& r) {
  Json j = Json::Object();
  j.Set("api", "opencl");
  j.Set("kernel", r.kernel);
  j.Set("global", Numbers(r.global));
  j.Set("local", Numbers(r.local));
  // Arguments 7, 8 and 9 are read, so at least ten must be present.
  if (r.kernel == kTraceBloomPass && r.args.size() > kTraceRefArgument + 2)
    j.Set("ref", Numbers(std::vector<double>{double(ArgAs<int32_t>(r.args[kTraceRefArgument])),
                                             double(ArgAs<uint32_t>(r.args[kTraceRefArgument + 1])),
                                             double(ArgAs<uint32_t>(r.args[kTraceRefArgument + 2]))}));
  // The parameter block is recognised by its size alone, so no other argument of these two kernels
  // may have the size of KOVAGPUParams.
  if (IsPass(r.kernel))
    for (const std::vector<uint8_t>& a : r.args)
      if (a.size() == sizeof(KOVAGPUParams)) j.Set("params", BlockJson(a.data()));
  return j;
}

Json CudaLine(const CudaEvent& e) {
  Json j = Json::Object();
  j.Set("api", "cuda");
  j.Set("kernel", e.kernel);
  j.Set("grid", Numbers(std::vector<unsigned>{e.grid.x, e.grid.y, e.grid.z}));
  j.Set("threads", Numbers(std::vector<unsigned>{e.block.x, e.block.y, e.block.z}));
  if (e.kernel == kTraceBloomPass)
    j.Set("ref", Numbers(std::vector<double>{double(e.Argument<int32_t>(kTraceRefArgument)),
                                             double(e.Argument<uint32_t>(kTraceRefArgument + 1)),
                                             double(e.Argument<uint32_t>(kTraceRefArgument + 2))}));
  // CUDA arguments lie in one shared bank, so the block is found by size and then read at its
  // offset in the bank.
  if (IsPass(e.kernel))
    for (const CudaBankArgument& a : e.arguments)
      if (a.bytes == sizeof(KOVAGPUParams)) j.Set("params", BlockJson(e.bank.data() + a.offset));
  return j;
}

// The render constants carry the block at byte 16, the bloom constants at byte 32
// after the reflection's pitch, width and height in words 4 to 6.
Json D3D12Line(const DXDispatchRecord& d) {
  Json j = Json::Object();
  j.Set("api", "d3d12");
  j.Set("kernel", d.shader);
  j.Set("groups", Numbers(std::vector<unsigned>{d.groupsX, d.groupsY}));
  j.Set("constants", double(d.constants.size()));
  j.Set("views", double(1 + (d.unorderedAccess.buffer ? 1 : 0) + d.shaderResources.size()));
  // The total size tells the two layouts apart: block size plus 16 is the render pass, plus 32 the
  // bloom pass. 0 stands for neither, and then no "params" is written. A change to either constant
  // layout must be followed here.
  const size_t block_at = d.constants.size() == 16 + sizeof(KOVAGPUParams)   ? 16
                          : d.constants.size() == 32 + sizeof(KOVAGPUParams) ? 32
                                                                              : 0;
  if (block_at == 32) {
    uint32_t words[3];
    // Byte 16 is word 4. The pitch is read as signed, so 0xFFFFFF00 is written as -256, while
    // width and height stay unsigned.
    std::memcpy(words, d.constants.data() + 16, sizeof words);
    j.Set("ref", Numbers(std::vector<double>{double(int32_t(words[0])), double(words[1]), double(words[2])}));
  }
  if (block_at) j.Set("params", BlockJson(d.constants.data() + block_at));
  return j;
}

}  // namespace

// Recording is switched on first and the OpenCL list is then emptied by taking it. The CUDA events
// are not cleared, so their present count is kept as the starting index.
GpuTrace::GpuTrace(const std::string& path, GpuChoice gpu) : gpu_(gpu), out_(path, std::ios::binary | std::ios::trunc) {
  if (!out_) throw HostError(kExitBadInput, "--gpu-trace cannot write '" + path + "'");
  RecordOpenCLEnqueues(true);
  TakeOpenCLEnqueues();
  CudaRecordLaunches(true);
  cuda_seen_ = CudaRecordedEvents().size();
  ClearDXDispatchLog();
}

GpuTrace::~GpuTrace() {
  RecordOpenCLEnqueues(false);
  CudaRecordLaunches(false);
}

void GpuTrace::WriteRecorded() {
  switch (gpu_) {
    case GpuChoice::OpenCL:
      for (const OpenCLEnqueueRecord& r : TakeOpenCLEnqueues()) out_ << OpenCLLine(r).Dump(-1) << "\n";
      break;
    case GpuChoice::Cuda:
    {
      // Works on a snapshot: with 5 events seen and 8 recorded, indexes 5 to 7 are examined.
      // Events other than launches are skipped but still counted as seen.
      const std::vector<CudaEvent> events = CudaRecordedEvents();
      for (size_t i = cuda_seen_; i < events.size(); ++i)
        if (events[i].kind == CudaEvent::Kind::Launch) out_ << CudaLine(events[i]).Dump(-1) << "\n";
      cuda_seen_ = events.size();
      break;
    }
    case GpuChoice::D3D12:
      for (const DXDispatchRecord& d : DXDispatchLog()) out_ << D3D12Line(d).Dump(-1) << "\n";
      // The dispatch log is read in place, so it must be cleared after the loop or the next call
      // would write the same lines again.
      ClearDXDispatchLog();
      break;
    default:
      break;
  }
  // Flushing after each call keeps the finished lines in the file even if the process ends
  // abnormally later.
  out_.flush();
}

}  // namespace kova::host
