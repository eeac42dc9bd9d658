// A small in-process suite broker for unit tests: suites registered by name and
// version, each can be withheld (or gated by a test's own switch), acquisitions
// and releases are counted. One broker is current at a time.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "platform/ae/EffectSuites.h"

namespace kova::test {

class FakeBroker {
 public:
  FakeBroker() {
    current_ = this;
    basic_.AcquireSuite = &Acquire;
    basic_.ReleaseSuite = &Release;
  }
  ~FakeBroker() { current_ = nullptr; }

  void Offer(const std::string& name, int version, const void* suite) { suites_[{name, version}] = suite; }
  void Withhold(const std::string& name, int version) { suites_.erase({name, version}); }
  // Offered suites are handed out only while the gate says yes.
  void SetGate(std::function<bool(const std::string& name, int version)> gate) { gate_ = std::move(gate); }
  SPBasicSuite* basic() { return &basic_; }

  // Acquisitions minus releases over all suites.
  int Balance() const {
    int b = 0;
    for (const auto& [key, n] : held_) b += n;
    return b;
  }
  int Acquired(const std::string& name, int version) const {
    auto it = acquired_.find({name, version});
    return it == acquired_.end() ? 0 : it->second;
  }
  int AcquiredTotal() const {
    int n = 0;
    for (const auto& [key, c] : acquired_) n += c;
    return n;
  }

 private:
  using Key = std::pair<std::string, int>;
  static SPErr Acquire(const char* name, int32_t version, const void** suite) {
    FakeBroker* b = current_;
    auto it = b->suites_.find({name, version});
    if (it == b->suites_.end() || (b->gate_ && !b->gate_(name, version))) return kSPSuiteNotFoundError;
    *suite = it->second;
    b->held_[{name, version}]++;
    b->acquired_[{name, version}]++;
    return kSPNoError;
  }
  static SPErr Release(const char* name, int32_t version) {
    current_->held_[{name, version}]--;
    return kSPNoError;
  }
  static inline FakeBroker* current_ = nullptr;
  SPBasicSuite basic_{};
  std::function<bool(const std::string&, int)> gate_;
  std::map<Key, const void*> suites_;
  std::map<Key, int> held_;
  std::map<Key, int> acquired_;
};

}  // namespace kova::test
