/*
 * Takes a caller from no OpenCL state to a runnable kernel: pick a device, open a context and
 * queue on it, build a program from texts, then create kernels from that program. Each step needs
 * the objects of the one before. New objects go straight into owning handles, so an early return
 * releases what was already created, and failures come back as status values.
 */
#include "gpu/OpenCLProgram.h"

#include <vector>

namespace kova {
namespace {

// The text answer of a clGet*Info query, `query(size, value, sizeReturned)`; empty on failure.
template <typename Query>
std::string QueryText(Query query) {
  size_t size = 0;
  // The first call asks for the size alone, the second fills a buffer of that size.
  if (query(0, nullptr, &size) != CL_SUCCESS || size == 0) return {};
  // The size counts the terminating null, so "abc" arrives as 4 characters and is trimmed back to
  // 3 below, along with trailing newlines.
  std::string text(size, '\0');
  if (query(size, text.data(), nullptr) != CL_SUCCESS) return {};
  while (!text.empty() && (text.back() == '\0' || text.back() == '\n')) text.pop_back();
  return text;
}

}  // namespace

// `found` may be null to ask only whether a device exists; it is written just before Found is
// returned and otherwise left as it was.
OpenCLDeviceSearch FindFirstOpenCLDevice(OpenCLDevice* found) {
  cl_uint platformCount = 0;
  // With no installed platform the loader answers CL_PLATFORM_NOT_FOUND_KHR (-1001) or a zero count.
  if (clGetPlatformIDs(0, nullptr, &platformCount) != CL_SUCCESS || platformCount == 0)
    return OpenCLDeviceSearch::NoPlatform;
  std::vector<cl_platform_id> platforms(platformCount);
  if (clGetPlatformIDs(platformCount, platforms.data(), nullptr) != CL_SUCCESS) return OpenCLDeviceSearch::NoPlatform;
  for (cl_platform_id platform : platforms) {
    cl_uint deviceCount = 0;
    // A platform without devices answers with an error, which must not end the search: a later
    // platform may have one.
    if (clGetDeviceIDs(platform, CL_DEVICE_TYPE_ALL, 0, nullptr, &deviceCount) != CL_SUCCESS || deviceCount == 0)
      continue;
    std::vector<cl_device_id> devices(deviceCount);
    if (clGetDeviceIDs(platform, CL_DEVICE_TYPE_ALL, deviceCount, devices.data(), nullptr) != CL_SUCCESS) continue;
    for (cl_device_id device : devices) {
      cl_bool available = CL_FALSE;
      if (clGetDeviceInfo(device, CL_DEVICE_AVAILABLE, sizeof available, &available, nullptr) != CL_SUCCESS ||
          !available)
        continue;
      if (found) {
        found->platform = platform;
        found->device = device;
        // A failed name query leaves the name empty and the device still counts as found.
        found->platformName = QueryText([&](size_t n, void* v, size_t* r) {
          return clGetPlatformInfo(platform, CL_PLATFORM_NAME, n, v, r);
        });
        found->deviceName =
            QueryText([&](size_t n, void* v, size_t* r) { return clGetDeviceInfo(device, CL_DEVICE_NAME, n, v, r); });
      }
      return OpenCLDeviceSearch::Found;
    }
  }
  return OpenCLDeviceSearch::NoDevice;
}

cl_int CreateOpenCLSession(const OpenCLDevice& device, OpenCLSession* session) {
  cl_int status = CL_SUCCESS;
  // The property list is name and value pairs ended by a 0.
  const cl_context_properties properties[] = {CL_CONTEXT_PLATFORM,
                                              reinterpret_cast<cl_context_properties>(device.platform), 0};
  OpenCLContextHandle context(clCreateContext(properties, 1, &device.device, nullptr, nullptr, &status));
  if (status != CL_SUCCESS) return status;
  OpenCLQueueHandle queue(clCreateCommandQueue(context.get(), device.device, 0, &status));
  if (status != CL_SUCCESS) return status;
  // Written only after both calls succeeded, so a failure leaves the caller's session unchanged.
  session->device = device;
  session->context = std::move(context);
  session->queue = std::move(queue);
  return CL_SUCCESS;
}

OpenCLBuild BuildOpenCLProgram(cl_context context, cl_device_id device, std::span<const std::string_view> sources,
                               const char* options) {
  OpenCLBuild build;
  std::vector<const char*> texts;
  std::vector<size_t> lengths;
  for (std::string_view s : sources) {
    texts.push_back(s.data());
    // Explicit lengths are needed because a string_view need not end in a null.
    lengths.push_back(s.size());
  }
  if (texts.empty()) {
    build.status = CL_INVALID_VALUE;
    return build;
  }
  OpenCLProgramHandle program(
      clCreateProgramWithSource(context, cl_uint(texts.size()), texts.data(), lengths.data(), &build.status));
  if (build.status != CL_SUCCESS) return build;
  // Without a callback the call returns when the build is finished, so the log can be read next.
  build.status = clBuildProgram(program.get(), 1, &device, options, nullptr, nullptr);
  // Read before the status is tested, so a failed build still brings its messages.
  build.log = QueryText([&](size_t n, void* v, size_t* r) {
    return clGetProgramBuildInfo(program.get(), device, CL_PROGRAM_BUILD_LOG, n, v, r);
  });
  if (build.status == CL_SUCCESS) build.program = std::move(program);
  return build;
}

OpenCLKernelHandle CreateOpenCLKernel(cl_program program, const char* name, cl_int* status) {
  cl_int local = CL_SUCCESS;
  OpenCLKernelHandle kernel(clCreateKernel(program, name, &local));
  // Written on success too, so the caller need not preset it.
  if (status) *status = local;
  if (local != CL_SUCCESS) kernel.reset();
  return kernel;
}

}  // namespace kova
