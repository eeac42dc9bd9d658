// "PF GPU Device Suite" 1: the session's one GPU device (index 0) and its worlds.
#include "host/CurrentCall.h"
#include "host/HostSuites.h"
#include "host/Session.h"

namespace kova::host {
namespace {

// Gives null when the ref has no session or the index is not 0; the callers turn null into
// PF_Err_BAD_CALLBACK_PARAM.
HostGpuDevice* DeviceOf(PF_ProgPtr ref, A_u_long index) {
  Session* s = SessionFor(ref);
  return s && index == 0 ? s->gpu_device() : nullptr;
}

PF_Err GetDeviceInfo(PF_ProgPtr ref, A_u_long index, PF_GPUDeviceInfo* info) {
  Session* s = SessionFor(ref);
  // The injected fault is asked for before the arguments are checked, so a planned refusal is
  // returned even for a bad index or a null info.
  if (s && s->faults().Refuse("device-info")) return kInjectedRefusal;
  HostGpuDevice* device = DeviceOf(ref, index);
  if (!device || !info) return PF_Err_BAD_CALLBACK_PARAM;
  *info = device->info();
  return PF_Err_NONE;
}

PF_Err CreateGPUWorld(PF_ProgPtr ref, A_u_long index, A_long width, A_long height, PF_RationalScale, PF_Field,
                      PF_PixelFormat format, A_long, PF_EffectWorld** world) {
  Session* s = SessionFor(ref);
  if (s && s->faults().Refuse("gpu-world")) return kInjectedRefusal;
  // This fault reports success but hands back a null world, so that an effect which looks only at
  // the error code is put to the test. The pointer is tested first: without a place to store the
  // null, the fault is not asked for.
  if (s && world && s->faults().Refuse("gpu-world-null")) {
    *world = nullptr;
    return PF_Err_NONE;
  }
  HostGpuDevice* device = DeviceOf(ref, index);
  return device ? device->NewWorld(width, height, format, world) : PF_Err_BAD_CALLBACK_PARAM;
}

// The call carries no device index, so index 0 is used here and in the two calls below.
PF_Err DisposeGPUWorld(PF_ProgPtr ref, PF_EffectWorld* world) {
  HostGpuDevice* device = DeviceOf(ref, 0);
  return device ? device->DisposeWorld(world) : PF_Err_BAD_CALLBACK_PARAM;
}

PF_Err GetGPUWorldData(PF_ProgPtr ref, PF_EffectWorld* world, void** data) {
  Session* s = SessionFor(ref);
  if (s && s->faults().Refuse("gpu-world-data")) return kInjectedRefusal;
  // Success with null data, the counterpart of the null world in CreateGPUWorld; the device is not
  // asked at all.
  if (s && data && s->faults().Refuse("gpu-world-nomem")) {
    *data = nullptr;
    return PF_Err_NONE;
  }
  HostGpuDevice* device = DeviceOf(ref, 0);
  return device ? device->WorldData(world, data) : PF_Err_BAD_CALLBACK_PARAM;
}

PF_Err GetGPUWorldSize(PF_ProgPtr ref, PF_EffectWorld* world, size_t* bytes) {
  HostGpuDevice* device = DeviceOf(ref, 0);
  return device ? device->WorldSize(world, bytes) : PF_Err_BAD_CALLBACK_PARAM;
}

const PF_GPUDeviceSuite1 kGPUDevice{GetDeviceInfo, CreateGPUWorld, DisposeGPUWorld, GetGPUWorldData, GetGPUWorldSize};

}  // namespace

const PF_GPUDeviceSuite1* GPUDeviceSuite1() { return &kGPUDevice; }

}  // namespace kova::host
