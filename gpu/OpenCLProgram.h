// Small OpenCL helpers: owning handles, the first available device, a context and
// queue on it, building a program from source texts with its build log, and kernels.
// Every object is released exactly once by its handle.
#pragma once
#ifndef CL_TARGET_OPENCL_VERSION
#define CL_TARGET_OPENCL_VERSION 120
#endif
#include <CL/cl.h>

#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace kova {

// Owns one OpenCL object; move-only.
template <typename T, cl_int(CL_API_CALL* Release)(T)>
class OpenCLHandle {
 public:
  OpenCLHandle() = default;
  explicit OpenCLHandle(T object) : object_(object) {}
  ~OpenCLHandle() { reset(); }
  OpenCLHandle(OpenCLHandle&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  OpenCLHandle& operator=(OpenCLHandle&& other) noexcept {
    if (this != &other) {
      reset();
      object_ = std::exchange(other.object_, nullptr);
    }
    return *this;
  }
  OpenCLHandle(const OpenCLHandle&) = delete;
  OpenCLHandle& operator=(const OpenCLHandle&) = delete;

  T get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  void reset(T object = nullptr) {
    if (object_) Release(object_);
    object_ = object;
  }

 private:
  T object_ = nullptr;
};

using OpenCLContextHandle = OpenCLHandle<cl_context, clReleaseContext>;
using OpenCLQueueHandle = OpenCLHandle<cl_command_queue, clReleaseCommandQueue>;
using OpenCLProgramHandle = OpenCLHandle<cl_program, clReleaseProgram>;
using OpenCLKernelHandle = OpenCLHandle<cl_kernel, clReleaseKernel>;
using OpenCLMemHandle = OpenCLHandle<cl_mem, clReleaseMemObject>;

struct OpenCLDevice {
  cl_platform_id platform = nullptr;
  cl_device_id device = nullptr;
  std::string platformName;
  std::string deviceName;
};

enum class OpenCLDeviceSearch { Found, NoPlatform, NoDevice };

// The first available device of the first platform that has one.
OpenCLDeviceSearch FindFirstOpenCLDevice(OpenCLDevice* found);

// A context and an in-order command queue on one device.
struct OpenCLSession {
  OpenCLDevice device;
  OpenCLContextHandle context;
  OpenCLQueueHandle queue;
};

// Fills `session` for `device`; returns the first failing call's error (CL_SUCCESS when ready).
cl_int CreateOpenCLSession(const OpenCLDevice& device, OpenCLSession* session);

struct OpenCLBuild {
  OpenCLProgramHandle program;  // null unless the build succeeded
  cl_int status = CL_SUCCESS;   // the failing call's error
  std::string log;              // the device's build log (warnings too on success)
  bool ok() const { return status == CL_SUCCESS && program; }
};

// Creates a program from the texts in order (one string each) and builds it for
// `device` with `options` (may be null).
OpenCLBuild BuildOpenCLProgram(cl_context context, cl_device_id device, std::span<const std::string_view> sources,
                               const char* options);

// The kernel `name` of a built program; null with `*status` set on failure.
OpenCLKernelHandle CreateOpenCLKernel(cl_program program, const char* name, cl_int* status);

}  // namespace kova
