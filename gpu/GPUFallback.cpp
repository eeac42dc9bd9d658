// The CPU fallback of the GPU smart render: the source read back from device
// memory, unpacked into an 8-bit host image, rendered by RenderInternal, packed
// into the output's layout and uploaded. One timing line in
// "KOVA_GPUFallbackPerf.log" (within its budget) and one backend line a frame.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "engine/frame/CheckedOutParamsRender.h"
#include "engine/frame/CopyInputToOutput.h"
#include "engine/frame/RenderInternal.h"
#include "engine/formats/StagingRows.h"
#include "gpu/D3D12Transfers.h"
#include "gpu/GPUBackendLog.h"
#include "gpu/GPUFallbackPerf.h"
#include "gpu/SmartRenderGPUFrame.h"
#include "platform/ae/FourCC.h"
#include "platform/cuda/CudaRuntime.h"
#include "shell/ParamIndex.h"

namespace kova {
namespace {

using FallbackClock = std::chrono::steady_clock;

// Going through a double duration keeps fractions of a millisecond, so a span of 1500 microseconds
// gives 1.5.
double Milliseconds(FallbackClock::time_point a, FallbackClock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// The source bytes into the buffer: 0, 512, or 514 for a framework without a read-back.
PF_Err ReadSourceBack(GPUSmartFrame& f, std::vector<uint8_t>& buffer) {
  const size_t bytes = size_t(f.src.bytes);
  // The size test comes before the switch because each transfer below writes exactly `bytes` into
  // the vector without checking its length.
  if (!f.src.memory || buffer.empty() || bytes > buffer.size()) return PF_Err_INTERNAL_STRUCT_DAMAGED;
  switch (f.framework) {
    case PF_GPU_Framework_OPENCL: {
      cl_command_queue queue = static_cast<cl_command_queue>(f.device.command_queuePV);
      // CL_TRUE makes the read blocking: the call returns once the bytes are in the vector, which
      // the caller unpacks straight afterwards.
      if (clEnqueueReadBuffer(queue, static_cast<cl_mem>(f.src.memory), CL_TRUE, 0, bytes, buffer.data(), 0, nullptr,
                              nullptr) != CL_SUCCESS)
        return PF_Err_INTERNAL_STRUCT_DAMAGED;
      return clFinish(queue) == CL_SUCCESS ? PF_Err_NONE : PF_Err_INTERNAL_STRUCT_DAMAGED;
    }
    case PF_GPU_Framework_CUDA: {
      cudaStream_t stream = static_cast<cudaStream_t>(f.device.command_queuePV);
      // This call may return while the copy is still running, so the buffer holds the source only
      // after the stream has been synchronized below.
      if (cudaMemcpyAsync(buffer.data(), f.src.memory, bytes, cudaMemcpyDeviceToHost, stream) != cudaSuccess)
        return PF_Err_INTERNAL_STRUCT_DAMAGED;
      return cudaStreamSynchronize(stream) == cudaSuccess ? PF_Err_NONE : PF_Err_INTERNAL_STRUCT_DAMAGED;
    }
    case PF_GPU_Framework_DIRECTX:
      // Direct3D 12 takes its device and queue from the record rather than from command_queuePV,
      // so without a record there is nothing to copy with.
      if (!f.record) return PF_Err_INTERNAL_STRUCT_DAMAGED;
      return ReadBackD3D12Resource(f.record->dxDevice.get(), f.record->dxQueue.get(),
                                   static_cast<d3d12::Resource*>(f.src.memory), buffer.data(), bytes);
    default:
      return PF_Err_UNRECOGNIZED_PARAM_TYPE;
  }
}

// The output bytes from the buffer into the output frame: 0, 512, or 514.
PF_Err UploadOutput(GPUSmartFrame& f, const std::vector<uint8_t>& buffer) {
  // The buffer is as large as the bigger of the two frames, so the output's own size sets the
  // limit. With a source of 8294400 bytes and an output of 2073600, only the first 2073600 are
  // sent.
  const size_t bytes = std::min<size_t>(size_t(f.dst.bytes), buffer.size());
  switch (f.framework) {
    case PF_GPU_Framework_OPENCL: {
      cl_command_queue queue = static_cast<cl_command_queue>(f.device.command_queuePV);
      if (clEnqueueWriteBuffer(queue, static_cast<cl_mem>(f.dst.memory), CL_TRUE, 0, bytes, buffer.data(), 0,
                               nullptr, nullptr) != CL_SUCCESS)
        return PF_Err_INTERNAL_STRUCT_DAMAGED;
      return clFinish(queue) == CL_SUCCESS ? PF_Err_NONE : PF_Err_INTERNAL_STRUCT_DAMAGED;
    }
    case PF_GPU_Framework_CUDA: {
      cudaStream_t stream = static_cast<cudaStream_t>(f.device.command_queuePV);
      if (cudaMemcpyAsync(f.dst.memory, buffer.data(), bytes, cudaMemcpyHostToDevice, stream) != cudaSuccess)
        return PF_Err_INTERNAL_STRUCT_DAMAGED;
      // The wait also protects the buffer's lifetime: it is a local vector of the caller and must
      // not be freed while the stream still reads from it.
      return cudaStreamSynchronize(stream) == cudaSuccess ? PF_Err_NONE : PF_Err_INTERNAL_STRUCT_DAMAGED;
    }
    case PF_GPU_Framework_DIRECTX:
      if (!f.record) return PF_Err_INTERNAL_STRUCT_DAMAGED;
      return UploadD3D12Resource(f.record->dxDevice.get(), f.record->dxQueue.get(),
                                 static_cast<d3d12::Resource*>(f.dst.memory), buffer.data(), bytes);
    default:
      return PF_Err_UNRECOGNIZED_PARAM_TYPE;
  }
}

// The float copy of 0x41444340 output bytes on the device (OpenCL: the blend-copy
// kernel; Direct3D 12: the copy shader) through a temporary float world. True
// when it ran.
bool CopyFloatOutputOnDevice(GPUSmartFrame& f, const std::vector<uint8_t>& buffer) {
  // CUDA matches neither test, so its float output goes through UploadOutput instead.
  const bool opencl = f.framework == PF_GPU_Framework_OPENCL && f.record && f.record->clCopyKernel;
  const bool d3d12 = f.framework == PF_GPU_Framework_DIRECTX && f.record && f.record->dxContext && f.record->dxCopyShader;
  if (!opencl && !d3d12) return false;
  PF_EffectWorld* temp = nullptr;
  bool ok = f.NewFloatWorld(f.dst, &temp) == PF_Err_NONE && temp;
  void* memory = ok ? f.MemoryOf(temp) : nullptr;
  // The packed bytes go up as one block laid out with the output's pitch. A temporary world with
  // another pitch or height would shift the rows, so it is refused and the caller uploads
  // directly.
  ok = ok && memory && temp->rowbytes == f.dst.pitch && temp->height == f.dst.height;
  const size_t bytes = std::min<size_t>(size_t(f.dst.bytes), buffer.size());
  // Both copy programs take the pitch in pixels, and a float BGRA pixel has 16 bytes: a pitch of
  // 30720 becomes 1920.
  const int tmp_pitch = ok ? int(temp->rowbytes / 16) : 0, dst_pitch = int(f.dst.pitch / 16);
  const uint32_t width = uint32_t(f.dst.width), height = uint32_t(f.dst.height);
  if (ok && opencl) {
    cl_command_queue queue = static_cast<cl_command_queue>(f.device.command_queuePV);
    cl_mem tmp = static_cast<cl_mem>(memory), dst = static_cast<cl_mem>(f.dst.memory);
    cl_kernel k = f.record->clCopyKernel;
    // The global size has to be a multiple of the 16x16 work group, so it is rounded up: 1920x1080
    // runs as 1920x1088. The true width and height go along as arguments 4 and 5.
    const size_t global[2] = {(size_t(width) + 15) / 16 * 16, (size_t(height) + 15) / 16 * 16};
    const size_t local[2] = {16, 16};
    // The chain stops at the first step that fails. That leaves `ok` false, and the caller then
    // falls back to UploadOutput.
    ok = clEnqueueWriteBuffer(queue, tmp, CL_TRUE, 0, bytes, buffer.data(), 0, nullptr, nullptr) == CL_SUCCESS &&
         clFinish(queue) == CL_SUCCESS && clSetKernelArg(k, 0, sizeof tmp, &tmp) == CL_SUCCESS &&
         clSetKernelArg(k, 1, sizeof dst, &dst) == CL_SUCCESS &&
         clSetKernelArg(k, 2, sizeof tmp_pitch, &tmp_pitch) == CL_SUCCESS &&
         clSetKernelArg(k, 3, sizeof dst_pitch, &dst_pitch) == CL_SUCCESS &&
         clSetKernelArg(k, 4, sizeof width, &width) == CL_SUCCESS &&
         clSetKernelArg(k, 5, sizeof height, &height) == CL_SUCCESS &&
         clEnqueueNDRangeKernel(queue, k, 2, nullptr, global, local, 0, nullptr, nullptr) == CL_SUCCESS &&
         clFinish(queue) == CL_SUCCESS;
  } else if (ok && d3d12) {
    auto* tmp = static_cast<d3d12::Resource*>(memory);
    // The same four values in the same order as kernel arguments 2 to 5.
    const uint32_t constants[4] = {uint32_t(tmp_pitch), uint32_t(dst_pitch), width, height};
    ok = UploadD3D12Resource(f.record->dxDevice.get(), f.record->dxQueue.get(), tmp, buffer.data(), bytes) == 0;
    if (ok) {
      DXShaderExecution run(f.record->dxContext.get(), f.record->dxCopyShader.get(), 3);
      // Dispatch counts groups, not pixels: with 16 to a side, 1920x1080 needs 120x68 groups.
      ok = run.valid() && run.SetConstantBuffer(constants, sizeof constants) &&
           run.SetUnorderedAccessView(static_cast<d3d12::Resource*>(f.dst.memory), f.dst.bytes) &&
           run.SetShaderResourceView(tmp, uint64_t(temp->rowbytes) * uint64_t(temp->height)) &&
           run.Dispatch((width + 15) / 16, (height + 15) / 16);
    }
  }
  // Success and failure both pass through here once a copy path was chosen, so the temporary world
  // is given back either way. On OpenCL the kernel has finished by then.
  f.DisposeWorld(temp);
  return ok;
}

// The pixels of a row of `side` that lie inside its rows in the host buffer (0
// when the rows are not in the buffer as height x pitch bytes).
int32_t RowPixels(const GPUFrameSide& side, int64_t bytesPerPixel) {
  // With a pitch of 7680 and 1080 rows, `bytes` must be exactly 8294400. With anything else the
  // result is 0, and the converters are given no pixels to touch.
  if (side.pitch <= 0 || uint64_t(side.pitch) * uint64_t(side.height) != side.bytes) return 0;
  return int32_t(std::min<int64_t>(side.width, side.pitch / bytesPerPixel));
}

// Every pixel's four bytes reversed (B, G, R, A and A, R, G, B into each other).
void ReverseByteRows(const uint8_t* src, int64_t srcPitch, uint8_t* dst, int64_t dstPitch, int32_t width,
                     int32_t height) {
  // Source and destination must be separate memory. In place, the first write would replace byte 0
  // with byte 3 before byte 0 had been read. The bytes 10, 20, 30, 255 come out as 255, 30, 20,
  // 10.
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* s = src + int64_t(y) * srcPitch;
    uint8_t* d = dst + int64_t(y) * dstPitch;
    for (int32_t x = 0; x < width; ++x)
      for (int c = 0; c < 4; ++c) d[4 * x + c] = s[4 * x + 3 - c];
  }
}

// An 8-bit 'argb' host image the size of `side`; the world is zeroed first.
PF_Err NewHostImage(GPUSmartFrame& f, const GPUFrameSide& side, bool clear, PF_EffectWorld& image) {
  image = PF_EffectWorld{};
  const PF_Err err = f.worlds->PF_NewWorld(f.in_data->effect_ref, side.width, side.height, clear ? 1 : 0, kFmtARGB8,
                                           &image);
  // The frame's pixel aspect ratio is carried over to the new world, so the CPU render works with
  // the proportions of the GPU frame.
  if (!err && side.world) image.pix_aspect_ratio = side.world->pix_aspect_ratio;
  return err;
}

}  // namespace

// Each stage needs the one before it to be complete, and one host buffer serves both directions.
// Failures up to the creation of the host images leave through end_without_frame. From the CPU
// render on, the function runs to its end, so the log lines, the disposals and the check-ins
// happen even when the render reports an error.
PF_Err SmartRenderGPUFallback(GPUSmartFrame& f) {
  LogGPUBackend("render", f.framework, f.useGPU, 0, f.surface, f.src.width, f.src.height, f.status, f.reason);
  // Done ahead of the first early return, so no exit below has to deal with it.
  f.gpuParam.Checkin();
  const auto t0 = FallbackClock::now();
  // The larger side decides, because the buffer first holds the source and later the packed
  // output. The suite's sizes count only when both computed sizes are 0.
  uint64_t size = std::max(f.src.bytes, f.dst.bytes);
  if (size == 0) size = std::max(f.src.suiteBytes, f.dst.suiteBytes);
  std::vector<uint8_t> buffer(size_t(size), 0);
  // The check-in result of the source is dropped here because the error that ended the frame is
  // the one to report.
  auto end_without_frame = [&](PF_Err err) {
    f.CheckinReflection();
    f.CheckinSource();
    return err;
  };
  if (PF_Err err = ReadSourceBack(f, buffer)) return end_without_frame(err);
  const auto t1 = FallbackClock::now();

  PF_EffectWorld input{}, output{};
  if (PF_Err err = NewHostImage(f, f.src, false, input)) return end_without_frame(err);
  if (PF_Err err = NewHostImage(f, f.dst, true, output)) {
    // end_without_frame knows nothing of the host images, so the input has to be disposed of by
    // hand.
    f.worlds->PF_DisposeWorld(f.in_data->effect_ref, &input);
    return end_without_frame(err);
  }
  SuiteHandler suites(f.in_data->pica_basicP);
  // The 16 and 4 are the bytes of a pixel: four floats or four single bytes.
  if (f.src.isFloat) {
    ConvertBGRAFloatToARGB8(buffer.data(), f.src.pitch, input.data, input.rowbytes, RowPixels(f.src, 16),
                            f.src.height);
  } else if (f.src.is8) {
    ReverseByteRows(buffer.data(), f.src.pitch, static_cast<uint8_t*>(input.data), input.rowbytes,
                    RowPixels(f.src, 4), f.src.height);
  }  // any other source: never read through a GPU pointer on the CPU; the image stays as made
  const auto t2 = FallbackClock::now();

  const uint64_t origin = PackOrigin(int16_t(f.in_data->output_origin_x), int16_t(f.in_data->output_origin_y));
  PF_Err status_cpu = PF_Err_NONE;
  if (f.params) {
    // A struct copy that shares the pixels of `input`, so the parameter array and the direct
    // argument show RenderInternal the same host image.
    if (f.params[kParamInput]) f.params[kParamInput]->u.ld = input;
    status_cpu = RenderInternal(f.in_data, f.out_data, f.params, &output, &input, 1, origin);
  } else {
    RenderWithCheckedOutParams(f.in_data, f.out_data, &input, &output, origin, suites);
  }
  const auto t3 = FallbackClock::now();

  bool copied = false;
  auto t4 = t3;
  if (f.dst.isFloat) {
    // The source bytes in the buffer are overwritten here, which is possible because they were
    // already unpacked into `input`.
    ConvertARGB8ToBGRAFloat(output.data, output.rowbytes, buffer.data(), f.dst.pitch, RowPixels(f.dst, 16),
                            f.dst.height);
    t4 = FallbackClock::now();
    // t4 is taken before this call, so the device copy is timed as upload, not as repack.
    if (f.dst.format == kFmtGPUFloatBGRA) copied = CopyFloatOutputOnDevice(f, buffer);
  } else if (f.dst.is8) {
    ReverseByteRows(static_cast<const uint8_t*>(output.data), output.rowbytes, buffer.data(), f.dst.pitch,
                    RowPixels(f.dst, 4), f.dst.height);
    t4 = FallbackClock::now();
  } else {
    t4 = FallbackClock::now();
  }
  PF_Err status = PF_Err_NONE;
  if (copied) {
    status = status_cpu;
  } else {
    const PF_Err upload = UploadOutput(f, buffer);
    // The upload runs even after a failed CPU render, but the render's error takes precedence over
    // the upload's.
    status = status_cpu ? status_cpu : upload;
  }
  const auto t5 = FallbackClock::now();
  // The five stages share their end points from t0 to t5, so they add up to the total.
  WriteFallbackPerfLine(FallbackPerf{f.framework, f.src.width, f.src.height, f.src.isFloat, f.dst.isFloat,
                                     Milliseconds(t0, t5), Milliseconds(t0, t1), Milliseconds(t1, t2),
                                     Milliseconds(t2, t3), Milliseconds(t3, t4), Milliseconds(t4, t5)});
  LogGPUBackend("render", f.framework, f.useGPU, 0, f.surface, f.src.width, f.src.height, status,
                "cpu_fallback_success");
  f.worlds->PF_DisposeWorld(f.in_data->effect_ref, &input);
  f.worlds->PF_DisposeWorld(f.in_data->effect_ref, &output);
  f.CheckinReflection();
  const PF_Err checkin = f.CheckinSource();
  // A check-in error is reported only if the frame itself had none.
  return status ? status : checkin;
}

}  // namespace kova
