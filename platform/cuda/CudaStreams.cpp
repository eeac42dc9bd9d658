// Streams and the device: a stream is a handle whose work has run by the time the
// call returns; a synchronisation reports (and clears) the kernel error pending on
// it. The one device is device 0.
#include "platform/cuda/CudaState.h"

using kova::CudaCall;
using kova::CudaEvent;
using kova::cudart::CudaCallScope;

namespace {

// Handles are distinct odd numbers: never an address, never null.
cudaStream_t NewStreamHandle(kova::cudart::State& s) {
  // The counter stays even and the low bit is set on the way out, giving 3, 5, 7 and so on; a
  // destroyed stream's handle is not handed out again until the counter wraps.
  s.nextStream += 2;
  return reinterpret_cast<cudaStream_t>(s.nextStream | 1);
}

// Serves both synchronisations. A hooked failure skips the steps that follow, so errors pending on
// streams survive it and are reported by a later call.
cudaError_t Synchronize(CudaCall which, cudaStream_t stream) {
  CudaCallScope call(which);
  kova::cudart::State& s = call.state();
  const bool device = which == CudaCall::DeviceSynchronize;
  cudaError_t result = call.Hooked();
  // Checked first because TakePending returns success for a handle it does not find.
  if (result == cudaSuccess && !device && kova::cudart::FindStream(s, stream) == s.streams.end())
    result = cudaErrorInvalidResourceHandle;
  // For the device, `stream` is null but ignored, as `all` covers every stream. Taking the error
  // clears it, so a second synchronisation succeeds unless another run has failed since.
  if (result == cudaSuccess) result = kova::cudart::TakePending(s, stream, device);
  CudaEvent event{};
  event.kind = device ? CudaEvent::Kind::DeviceSynchronize : CudaEvent::Kind::StreamSynchronize;
  event.result = result;
  event.stream = stream;
  // Recorded while the lock is still held, and also when the call was hooked or the handle
  // refused.
  kova::cudart::Record(s, std::move(event));
  return call.Result(result);
}

}  // namespace

extern "C" {

KOVA_CUDART_API cudaError_t cudaStreamCreate(cudaStream_t* pStream) {
  CudaCallScope call(CudaCall::StreamCreate);
  if (call.Hooked()) return call.Result(call.Hooked());
  if (!pStream) return call.Result(cudaErrorInvalidValue);
  *pStream = NewStreamHandle(call.state());
  // This entry is what makes the handle alive; launches and asynchronous copies refuse a handle
  // without one.
  call.state().streams[*pStream] = cudaSuccess;
  return call.Result(cudaSuccess);
}

KOVA_CUDART_API cudaError_t cudaStreamDestroy(cudaStream_t stream) {
  CudaCallScope call(CudaCall::StreamDestroy);
  if (call.Hooked()) return call.Result(call.Hooked());
  auto it = kova::cudart::FindStream(call.state(), stream);
  // Null is tested separately because the default stream has an entry and would be found, yet must
  // stay.
  if (!stream || it == call.state().streams.end()) return call.Result(cudaErrorInvalidResourceHandle);
  // An error still pending on the stream goes with its entry, unreported.
  call.state().streams.erase(it);
  return call.Result(cudaSuccess);
}

KOVA_CUDART_API cudaError_t cudaStreamSynchronize(cudaStream_t stream) {
  return Synchronize(CudaCall::StreamSynchronize, stream);
}

KOVA_CUDART_API cudaError_t cudaDeviceSynchronize(void) { return Synchronize(CudaCall::DeviceSynchronize, nullptr); }

KOVA_CUDART_API cudaError_t cudaGetDeviceCount(int* count) {
  CudaCallScope call(CudaCall::GetDeviceCount);
  // Comes before the hook is looked at, so a null pointer gives this error even without a device.
  // Otherwise a hooked call still writes a count of 0 besides returning its code.
  if (!count) return call.Result(cudaErrorInvalidValue);
  *count = call.Hooked() ? 0 : 1;
  return call.Result(call.Hooked());
}

KOVA_CUDART_API cudaError_t cudaSetDevice(int device) {
  CudaCallScope call(CudaCall::SetDevice);
  if (call.Hooked()) return call.Result(call.Hooked());
  // Only validates the number; no selection is stored.
  return call.Result(device == 0 ? cudaSuccess : cudaErrorInvalidDevice);
}

}  // extern "C"
