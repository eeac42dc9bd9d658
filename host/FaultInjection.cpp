#include "host/FaultInjection.h"

#include <charconv>

#include "host/HostError.h"

namespace kova::host {
namespace {

constexpr InjectionPoint kInjectionPoints[] = {
    {"layer-checkout", "ID"},
    {"param-checkout", "INDEX"},
};

bool ParseWhole(std::string_view text, long* v) {
  auto r = std::from_chars(text.data(), text.data() + text.size(), *v);
  return !text.empty() && r.ec == std::errc() && r.ptr == text.data() + text.size();
}

std::string KnownPoints() {
  std::string s;
  for (const InjectionPoint& p : kInjectionPoints) s += (s.empty() ? "" : ", ") + std::string(p.kind) + ":" + p.key;
  return s;
}

}  // namespace

std::span<const InjectionPoint> InjectionPoints() { return kInjectionPoints; }

InjectedFault InjectedFault::Parse(const std::string& text) {
  const auto bad = [&](const std::string& why) {
    return HostError(kExitBadInput, "--inject '" + text + "': " + why + " (points: " + KnownPoints() + ", each with an optional @N)");
  };
  InjectedFault f;
  std::string_view rest = text;
  if (const auto at = rest.find('@'); at != std::string_view::npos) {
    if (!ParseWhole(rest.substr(at + 1), &f.nth) || f.nth < 1) throw bad("N must be a whole number from 1");
    rest = rest.substr(0, at);
  }
  const auto colon = rest.find(':');
  if (colon == std::string_view::npos) throw bad("no such point");
  f.kind = std::string(rest.substr(0, colon));
  bool known = false;
  for (const InjectionPoint& p : kInjectionPoints) known = known || f.kind == p.kind;
  if (!known) throw bad("no such point");
  if (!ParseWhole(rest.substr(colon + 1), &f.key)) throw bad("the point's key must be a whole number");
  return f;
}

void FaultInjector::Add(const InjectedFault& fault) {
  std::lock_guard<std::mutex> lock(mutex_);
  faults_.push_back(fault);
}

bool FaultInjector::Refuse(std::string_view kind, long key) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (faults_.empty()) return false;
  const long n = ++calls_[{std::string(kind), key}];
  for (const InjectedFault& f : faults_)
    if (f.kind == kind && f.key == key && (f.nth == 0 || f.nth == n)) return true;
  return false;
}

}  // namespace kova::host
