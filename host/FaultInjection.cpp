/*
 * Turns --inject texts into faults and decides which calls fail. Parse() checks a text against the
 * table of points, and Add() then routes the fault: to an environment variable, to the GPU layers,
 * or to the injector's own list. Refuse() consults only that list, counting calls per kind and key
 * under the mutex. The destructor undoes the settings made outside the object.
 */
#include "host/FaultInjection.h"

#include <stdlib.h>

#include <charconv>

#include "gpu/PrCPURenderSeam.h"
#include "host/GpuFaults.h"
#include "host/HostError.h"

namespace kova::host {
namespace {

constexpr InjectionPoint kInjectionPoints[] = {
    {"layer-checkout", "ID", InjectionKey::Number, true},
    {"param-checkout", "INDEX", InjectionKey::Number, true},
    {"handle-alloc", "", InjectionKey::None, true},
    {"device-info", "", InjectionKey::None, true},
    {"gpu-alloc", "", InjectionKey::None, true},
    {"gpu-world", "", InjectionKey::None, true},
    {"gpu-world-null", "", InjectionKey::None, true},
    {"gpu-world-data", "", InjectionKey::None, true},
    {"gpu-world-nomem", "", InjectionKey::None, true},
    {"world-new", "", InjectionKey::None, true},
    {"pixels-checkout", "ID", InjectionKey::Number, true},
    {"output-checkout", "", InjectionKey::None, true},
    {"cl", "FUNCTION", InjectionKey::Name, true},
    {"cuda", "FUNCTION", InjectionKey::Name, true},
    {"cuda-launch", "KERNEL", InjectionKey::Name, false},
    {"cuda-fault", "KERNEL", InjectionKey::Name, false},
    {"d3d12", "OP", InjectionKey::Name, true},
    {"d3d12-late-fence", "", InjectionKey::None, false},
    {"dx", "context|stored:NAME|dispatch:NAME", InjectionKey::Name, false},
    {"cpu-render", "", InjectionKey::None, false},
};

// Succeeds only if the whole text is a number, so "12x" and an empty text fail. A leading minus is
// accepted, which is why the caller tests the range of N itself.
bool ParseWholeNumber(std::string_view text, long* v) {
  auto r = std::from_chars(text.data(), text.data() + text.size(), *v);
  return !text.empty() && r.ec == std::errc() && r.ptr == text.data() + text.size();
}

std::string KnownInjectionPoints() {
  std::string s;
  for (const InjectionPoint& p : kInjectionPoints)
    s += (s.empty() ? "" : ", ") + std::string(p.kind) + (*p.key ? ":" + std::string(p.key) : "");
  return s;
}

const InjectionPoint* FindInjectionPoint(std::string_view kind) {
  for (const InjectionPoint& p : kInjectionPoints)
    if (kind == p.kind) return &p;
  return nullptr;
}

}  // namespace

std::span<const InjectionPoint> InjectionPoints() { return kInjectionPoints; }

InjectedFault InjectedFault::Parse(const std::string& text) {
  // Builds the exception without throwing it, so that each `throw bad(...)` stays visible where
  // parsing stops.
  const auto bad = [&](const std::string& why) {
    return HostError(kExitBadInput, "--inject '" + text + "': " + why + " (points: " + KnownInjectionPoints() +
                                        ", each with an optional @N where it counts calls)");
  };
  InjectedFault f;
  std::string_view rest = text;
  bool counted = false;
  if (const auto at = rest.find('@'); at != std::string_view::npos) {
    // N starts at 1 because 0 in `nth` means every call.
    if (!ParseWholeNumber(rest.substr(at + 1), &f.nth) || f.nth < 1) throw bad("N must be a whole number from 1");
    rest = rest.substr(0, at);
    counted = true;
  }
  const auto colon = rest.find(':');
  // Without a colon, substr() up to npos takes the whole rest as the kind.
  f.kind = std::string(rest.substr(0, colon));
  const InjectionPoint* point = FindInjectionPoint(f.kind);
  if (!point) throw bad("no such point");
  if (colon != std::string_view::npos) f.key = std::string(rest.substr(colon + 1));
  switch (point->key_type) {
    case InjectionKey::None:
      // Tests for the colon rather than the key, so "handle-alloc:" with nothing after it is
      // rejected too.
      if (colon != std::string_view::npos) throw bad("this point takes no key");
      break;
    case InjectionKey::Number: {
      long key = 0;
      if (colon == std::string_view::npos || !ParseWholeNumber(f.key, &key))
        throw bad("the point's key must be a whole number");
      // Rewrites the number in its plain form, so "007" becomes "7". Refuse() compares keys as
      // text made by std::to_string, and the original spelling would never match.
      f.key = std::to_string(key);
      break;
    }
    case InjectionKey::Name:
      if (f.key.empty()) throw bad("the point needs its " + std::string(point->key));
      // GpuFaultKeyProblem() answers with the reason as text, and an empty answer means it has no
      // objection.
      if (const std::string why = GpuFaultKeyProblem(f.kind, f.key); !why.empty()) throw bad(why);
      break;
  }
  if (counted && !point->counted) throw bad("this point takes no @N");
  return f;
}

// The flags limit the clean-up to what this injector set, so one that armed nothing leaves the GPU
// layers and the environment alone.
FaultInjector::~FaultInjector() {
  if (gpu_armed_) DisarmGpuFaults();
  if (cpu_render_armed_) unsetenv(kPrFailCPURenderVariable);
}

void FaultInjector::Add(const InjectedFault& fault) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (fault.kind == "cpu-render") {
    setenv(kPrFailCPURenderVariable, "1", 1);
    cpu_render_armed_ = true;
    return;
  }
  if (IsGpuFault(fault.kind)) {
    ArmGpuFault(fault);
    gpu_armed_ = true;
    return;
  }
  faults_.push_back(fault);
}

// Each kind and key pair has its own counter. With layer-checkout:3@2, the first check-out of id 3
// passes, the second is refused and the third passes again, while check-outs of other ids do not
// move the count.
bool FaultInjector::Refuse(std::string_view kind, std::string_view key) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Calls made before the first host fault is added are not counted, so N starts from that point.
  if (faults_.empty()) return false;
  // A new map entry starts at zero, so the first call gets n = 1.
  const long n = ++calls_[{std::string(kind), std::string(key)}];
  for (const InjectedFault& f : faults_)
    if (f.kind == kind && f.key == key && (f.nth == 0 || f.nth == n)) return true;
  return false;
}

}  // namespace kova::host
