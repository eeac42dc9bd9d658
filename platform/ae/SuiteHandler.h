// The shared suite handler: acquires host suites by name and version from the
// suite broker and releases everything it acquired when it goes out of scope.
// Required suites that cannot be had raise PF_Err_BAD_CALLBACK_PARAM (516) as an
// integer exception; EffectMain turns it into the command's result.
#pragma once
#include <cstring>
#include <vector>

#include "platform/ae/EffectSuites.h"

namespace kova {

class SuiteHandler {
 public:
  explicit SuiteHandler(SPBasicSuite* broker) : broker_(broker) {}
  ~SuiteHandler() { ReleaseAll(); }
  SuiteHandler(const SuiteHandler&) = delete;
  SuiteHandler& operator=(const SuiteHandler&) = delete;

  // Required suite: throws PF_Err (516) when missing.
  template <typename T>
  const T* Require(const char* name, int32_t version) {
    const T* s = TryAcquire<T>(name, version);
    if (!s) throw PF_Err(PF_Err_BAD_CALLBACK_PARAM);
    return s;
  }

  // Optional suite: null when missing. The same name and version acquired twice
  // is held once.
  template <typename T>
  const T* TryAcquire(const char* name, int32_t version) {
    if (const Held* h = Find(name, version)) return static_cast<const T*>(h->suite);
    if (!broker_ || !broker_->AcquireSuite) return nullptr;
    held_.reserve(held_.size() + 1);  // no allocation between acquiring and recording
    const void* suite = nullptr;
    if (broker_->AcquireSuite(name, version, &suite) != kSPNoError || !suite) return nullptr;
    held_.push_back(Held{name, version, suite});
    return static_cast<const T*>(suite);
  }

  bool Has(const char* name, int32_t version) const { return Find(name, version) != nullptr; }

  void ReleaseAll() noexcept {
    for (auto it = held_.rbegin(); it != held_.rend(); ++it)
      if (broker_ && broker_->ReleaseSuite) broker_->ReleaseSuite(it->name, it->version);
    held_.clear();
  }

  SPBasicSuite* broker() const { return broker_; }

 private:
  struct Held {
    const char* name;
    int32_t version;
    const void* suite;
  };
  const Held* Find(const char* name, int32_t version) const {
    for (const Held& h : held_)
      if (h.version == version && std::strcmp(h.name, name) == 0) return &h;
    return nullptr;
  }
  SPBasicSuite* broker_;
  std::vector<Held> held_;
};

// Acquires one suite for the life of a scope (no exception when missing).
template <typename T>
class ScopedSuite {
 public:
  ScopedSuite(SPBasicSuite* broker, const char* name, int32_t version)
      : broker_(broker), name_(name), version_(version) {
    const void* s = nullptr;
    if (broker_ && broker_->AcquireSuite && broker_->AcquireSuite(name, version, &s) == kSPNoError && s)
      suite_ = static_cast<const T*>(s);
  }
  ~ScopedSuite() {
    if (suite_ && broker_->ReleaseSuite) broker_->ReleaseSuite(name_, version_);
  }
  ScopedSuite(const ScopedSuite&) = delete;
  ScopedSuite& operator=(const ScopedSuite&) = delete;
  const T* get() const { return suite_; }
  const T* operator->() const { return suite_; }
  explicit operator bool() const { return suite_ != nullptr; }

 private:
  SPBasicSuite* broker_;
  const char* name_;
  int32_t version_;
  const T* suite_ = nullptr;
};

}  // namespace kova
