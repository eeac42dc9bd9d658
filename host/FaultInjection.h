// Host calls made to fail on purpose (--inject POINT[@N]): every call at a point,
// or only its N-th. A point is a kind of call with a key where the kind needs one:
//   layer-checkout:ID     the smart pre-render's layer check-out with that check-out id
//   param-checkout:INDEX  checkout_param of that parameter
//   handle-alloc          a new handle (host_new_handle answers null)
//   device-info           the GPU Device suite's device information
//   gpu-alloc             the editing host GPU filter's device-memory requests
//   gpu-world             the GPU Device suite's new GPU world
//   gpu-world-null        a new GPU world answered with success and no world
//   gpu-world-data        the GPU Device suite's device memory of a world
//   gpu-world-nomem       device memory answered with success and a null pointer
//   world-new             the World suites' new world (host images)
//   pixels-checkout:ID    the smart render's check-out of layer pixels by check-out id
//   output-checkout       the smart render's check-out of the output
//   cl:FUNCTION           the effect's OpenCL call FUNCTION fails with one of its own errors
//   cuda:FUNCTION         the effect's CUDA runtime call FUNCTION (cudaMalloc, ...)
//   cuda-launch:KERNEL    launches of KERNEL are refused (no @N)
//   cuda-fault:KERNEL     runs of KERNEL fail on the device (no @N)
//   d3d12:OP              the effect's Direct3D 12 call OP (resource, map, allocator, list,
//                         close, fence, event, execute, root-signature, pipeline)
//   d3d12-late-fence      fences complete only when waited for (no @N)
//   dx:context, dx:stored:NAME, dx:dispatch:NAME
//                         the DirectX helper's context, shader NAME from its stored
//                         blobs, dispatches of NAME (no @N)
//   cpu-render            the editing host GPU filter's CPU fallback finds its CPU
//                         render failed (the module's switch, set in the process's
//                         environment while the injector lives; no @N)
// N counts only the effect's calls, never the host's own. A refused host call
// answers kInjectedRefusal; the GPU points are armed in the GPU layers
// (host/GpuFaults.h). New points are a row of the table and a call to Refuse()
// where the host serves that call, or a case of the GPU layers.
#pragma once
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ae/EffectAPI.h"

namespace kova::host {

inline constexpr PF_Err kInjectedRefusal = PF_Err_INVALID_INDEX;

enum class InjectionKey { None, Number, Name };
struct InjectionPoint {
  const char* kind;  // before the first ':'
  const char* key;   // what the key names ("" without a key)
  InjectionKey key_type;
  bool counted;      // takes @N
};
std::span<const InjectionPoint> InjectionPoints();

struct InjectedFault {
  std::string kind;
  std::string key;  // "" for a point without a key
  long nth = 0;     // 0: every call
  // "KIND[:KEY][@N]"; throws HostError (bad input) naming the known points.
  static InjectedFault Parse(const std::string& text);
};

class FaultInjector {
 public:
  FaultInjector() = default;
  ~FaultInjector();
  FaultInjector(const FaultInjector&) = delete;
  FaultInjector& operator=(const FaultInjector&) = delete;

  // Host points are kept here; GPU points are armed in their layers at once.
  void Add(const InjectedFault& fault);
  // Counts one call at (kind, key); true when that call is to be refused.
  bool Refuse(std::string_view kind, std::string_view key = {});
  bool Refuse(std::string_view kind, long key) { return Refuse(kind, std::to_string(key)); }

 private:
  std::mutex mutex_;
  std::vector<InjectedFault> faults_;
  std::map<std::pair<std::string, std::string>, long> calls_;
  bool gpu_armed_ = false;
  bool cpu_render_armed_ = false;
};

}  // namespace kova::host
