// The first OpenCL device (PoCL here) with a context and a queue, and the editing
// host's device record for it, for the GPU filter's tests.
#pragma once
#include "gpu/OpenCLProgram.h"
#include "platform/premiere/PrGPUFilterSuites.h"

namespace kova::test {

struct PrPoclDevice {
  OpenCLDevice device;
  OpenCLSession session;
  bool ok = false;
  PrPoclDevice() {
    ok = FindFirstOpenCLDevice(&device) == OpenCLDeviceSearch::Found &&
         CreateOpenCLSession(device, &session) == CL_SUCCESS;
  }
  PrGPUDeviceInfo Info() const {
    PrGPUDeviceInfo i{};
    i.outDeviceInfoVersion = 2;
    i.outDeviceFramework = PrGPUDeviceFramework_OpenCL;
    i.outDeviceHandle = device.device;
    i.outContextHandle = session.context.get();
    i.outCommandQueueHandle = session.queue.get();
    return i;
  }
};

}  // namespace kova::test
