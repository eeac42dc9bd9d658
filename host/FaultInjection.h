// Host calls made to fail on purpose (--inject POINT[@N]): every call at a point,
// or only its N-th. A point is a kind of host call and a key, "layer-checkout:ID"
// (the smart pre-render's layer check-out with that check-out id) or
// "param-checkout:INDEX" (checkout_param of that parameter). A refused call
// answers kInjectedRefusal. New points are a row of kInjectionPoints and a call
// to Refuse() where the host serves that call.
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

struct InjectionPoint {
  const char* kind;  // before the ':'
  const char* key;   // what the number after it names
};
std::span<const InjectionPoint> InjectionPoints();

struct InjectedFault {
  std::string kind;
  long key = 0;
  long nth = 0;  // 0: every call
  // "KIND:KEY[@N]"; throws HostError (bad input) naming the known points.
  static InjectedFault Parse(const std::string& text);
};

class FaultInjector {
 public:
  void Add(const InjectedFault& fault);
  // Counts one call at (kind, key); true when that call is to be refused.
  bool Refuse(std::string_view kind, long key);

 private:
  std::mutex mutex_;
  std::vector<InjectedFault> faults_;
  std::map<std::pair<std::string, long>, long> calls_;
};

}  // namespace kova::host
