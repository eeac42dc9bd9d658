// The host's memory handles: a handle points at the master pointer of a
// zero-filled block. The registry keeps every handle it made, so it can report
// leaks, catch use after dispose, and fail chosen allocations or locks on purpose.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ae/EffectAPI.h"

namespace kova::host {

struct HandleStats {
  int allocations = 0;         // handles made
  int disposals = 0;
  int live = 0;                // made and not disposed: leaks at the end of a session
  uint64_t live_bytes = 0;
  int failed_allocations = 0;  // injected or impossible sizes
  int failed_locks = 0;        // injected
  int misuses = 0;             // use after dispose, double dispose, unknown handles
};

class HandleRegistry {
 public:
  HandleRegistry() = default;
  ~HandleRegistry();
  HandleRegistry(const HandleRegistry&) = delete;
  HandleRegistry& operator=(const HandleRegistry&) = delete;

  PF_Handle New(uint64_t size);  // null on failure
  void* Lock(PF_Handle h);       // null on failure
  void Unlock(PF_Handle h);
  void Dispose(PF_Handle h);
  uint64_t Size(PF_Handle h);  // 0 for a handle that is not live
  bool IsLive(PF_Handle h) const;

  // Failure injection, counted from the call: the n-th following allocation
  // (or lock) fails once. 0 switches it off.
  void FailNthAllocation(int n);
  void FailNthLock(int n);

  HandleStats stats() const;
  // One line per misuse, in the order they happened.
  std::vector<std::string> misuses() const;

 private:
  struct Block {
    void* data;  // the master pointer: the handle is &data
    uint64_t size;
    int locks;
    bool disposed;
  };
  Block* Find(PF_Handle h, const char* what);  // records misuse; mutex held

  mutable std::mutex mutex_;
  std::map<PF_Handle, std::unique_ptr<Block>> blocks_;  // disposed blocks stay, without data
  HandleStats stats_;
  std::vector<std::string> misuses_;
  int fail_alloc_countdown_ = 0;
  int fail_lock_countdown_ = 0;
};

// The bytes of a live handle (empty when it is not live or cannot be locked),
// and a new handle holding `bytes` (null when it cannot be made).
std::vector<uint8_t> HandleBytes(HandleRegistry& handles, PF_Handle h);
PF_Handle NewHandleWith(HandleRegistry& handles, const std::vector<uint8_t>& bytes);

}  // namespace kova::host
