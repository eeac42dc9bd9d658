// A small in-process handle host for shell tests: live handles in a registry,
// creation and lock failures injected by call number, every call on a handle
// that is not live counted as a misuse.
#pragma once
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "platform/ae/EffectAPI.h"

namespace kova::test {

class FakeHandles {
 public:
  FakeHandles() {
    current_ = this;
    utils_.host_new_handle = &New;
    utils_.host_lock_handle = &Lock;
    utils_.host_unlock_handle = &Unlock;
    utils_.host_dispose_handle = &Dispose;
    utils_.host_get_handle_size = &Size;
  }
  ~FakeHandles() { current_ = nullptr; }

  PF_UtilCallbacks* utils() { return &utils_; }

  // The n-th creation / lock from now on fails (1 = the next one); 0 never.
  void FailNewAt(int n) { failNewAt_ = n ? news_ + n : 0; }
  void FailLockAt(int n) { failLockAt_ = n ? locks_ + n : 0; }

  // A handle the host holds already, e.g. data read back from a project.
  PF_Handle Adopt(const std::vector<uint8_t>& bytes) { return Make(bytes); }

  std::vector<uint8_t> Bytes(PF_Handle h) const {
    auto it = live_.find(h);
    return it == live_.end() ? std::vector<uint8_t>{} : it->second->bytes;
  }
  bool Live(PF_Handle h) const { return live_.count(h) != 0; }
  int LiveCount() const { return int(live_.size()); }
  int Created() const { return created_; }
  int Misuses() const { return misuses_; }
  // Locks not yet matched by an unlock, over all live handles.
  int HeldLocks() const {
    int n = 0;
    for (const auto& [h, e] : live_) n += e->locks;
    return n;
  }

 private:
  struct Entry {
    void* ptr;  // what the handle points at
    std::vector<uint8_t> bytes;
    int locks = 0;
  };
  PF_Handle Make(const std::vector<uint8_t>& bytes) {
    auto e = std::make_unique<Entry>();
    e->bytes = bytes;
    e->ptr = e->bytes.data();
    PF_Handle h = &e->ptr;
    live_[h] = std::move(e);
    return h;
  }
  Entry* Find(PF_Handle h) {
    auto it = live_.find(h);
    if (it == live_.end()) {
      ++misuses_;
      return nullptr;
    }
    return it->second.get();
  }
  static PF_Handle New(uint64_t size) {
    FakeHandles* f = current_;
    if (++f->news_ == f->failNewAt_) return nullptr;
    ++f->created_;
    return f->Make(std::vector<uint8_t>(size, 0xCD));
  }
  static void* Lock(PF_Handle h) {
    FakeHandles* f = current_;
    Entry* e = f->Find(h);
    if (!e || ++f->locks_ == f->failLockAt_) return nullptr;
    ++e->locks;
    return e->bytes.data();
  }
  static void Unlock(PF_Handle h) {
    if (Entry* e = current_->Find(h)) --e->locks;
  }
  static void Dispose(PF_Handle h) {
    if (current_->Find(h)) current_->live_.erase(h);
  }
  static uint64_t Size(PF_Handle h) {
    Entry* e = current_->Find(h);
    return e ? e->bytes.size() : 0;
  }

  static inline FakeHandles* current_ = nullptr;
  PF_UtilCallbacks utils_{};
  std::map<PF_Handle, std::unique_ptr<Entry>> live_;
  int news_ = 0, locks_ = 0, failNewAt_ = 0, failLockAt_ = 0, created_ = 0, misuses_ = 0;
};

}  // namespace kova::test
