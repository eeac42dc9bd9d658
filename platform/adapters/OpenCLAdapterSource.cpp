// The adapter source of a Linux machine: the OpenCL devices of every platform
// that the ICD loader lists, in platform order, then device order.
#define CL_TARGET_OPENCL_VERSION 120
#include <CL/cl.h>

#include <mutex>
#include <vector>

#include "platform/adapters/AdapterSource.h"
#include "platform/text/Utf.h"

namespace kova {
namespace {

// The OpenCL runtime here (pocl) crashes when first asked from several threads at
// once, so every query of this source is made by one thread at a time.
std::mutex& OpenCLQueryMutex() {
  static std::mutex m;
  return m;
}

class OpenCLDevices final : public AdapterEnumeration {
 public:
  explicit OpenCLDevices(std::vector<cl_device_id> devices) : devices_(std::move(devices)) {}

  AdapterQuery Get(uint32_t index, AdapterInfo& info) override {
    if (index >= devices_.size()) return AdapterQuery::kNotFound;
    std::lock_guard<std::mutex> lock(OpenCLQueryMutex());
    cl_device_id d = devices_[index];
    cl_device_type type = 0;
    size_t size = 0;
    if (clGetDeviceInfo(d, CL_DEVICE_TYPE, sizeof type, &type, nullptr) != CL_SUCCESS ||
        clGetDeviceInfo(d, CL_DEVICE_NAME, 0, nullptr, &size) != CL_SUCCESS)
      return AdapterQuery::kFailed;
    std::string name(size, '\0');
    if (size && clGetDeviceInfo(d, CL_DEVICE_NAME, size, name.data(), nullptr) != CL_SUCCESS)
      return AdapterQuery::kFailed;
    name.resize(name.find('\0') == std::string::npos ? name.size() : name.find('\0'));
    info.description = Utf8ToUtf16(name);
    info.software = (type & CL_DEVICE_TYPE_CPU) != 0;
    return AdapterQuery::kFound;
  }

 private:
  std::vector<cl_device_id> devices_;
};

class OpenCLAdapterSource final : public AdapterSource {
 public:
  std::unique_ptr<AdapterEnumeration> Open() const override {
    std::lock_guard<std::mutex> lock(OpenCLQueryMutex());
    cl_uint count = 0;
    if (clGetPlatformIDs(0, nullptr, &count) != CL_SUCCESS || count == 0) return nullptr;
    std::vector<cl_platform_id> platforms(count);
    if (clGetPlatformIDs(count, platforms.data(), nullptr) != CL_SUCCESS) return nullptr;
    std::vector<cl_device_id> devices;
    for (cl_platform_id p : platforms) {
      cl_uint n = 0;
      if (clGetDeviceIDs(p, CL_DEVICE_TYPE_ALL, 0, nullptr, &n) != CL_SUCCESS || n == 0) continue;
      std::vector<cl_device_id> some(n);
      if (clGetDeviceIDs(p, CL_DEVICE_TYPE_ALL, n, some.data(), nullptr) != CL_SUCCESS) continue;
      devices.insert(devices.end(), some.begin(), some.end());
    }
    return std::make_unique<OpenCLDevices>(std::move(devices));
  }
};

}  // namespace

const AdapterSource& SystemAdapterSource() {
  static const OpenCLAdapterSource source;
  return source;
}

}  // namespace kova
