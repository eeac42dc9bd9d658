/*
 * Hands out handles to zero-filled blocks and keeps each block's record until the registry is
 * destroyed, so that later misuse can be told apart and logged. The public methods take the mutex
 * and go through Find, which expects it to be held. The mutex is not recursive, so a method
 * holding it must not call another public one. HandleBytes and NewHandleWith build on these
 * methods and lock for each step separately.
 */
#include "host/Handles.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kova::host {
namespace {
constexpr uint64_t kMaxHandleBytes = uint64_t(1) << 34;

std::string Describe(const char* what, PF_Handle h) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%s of handle %p", what, static_cast<void*>(h));
  return buf;
}
}  // namespace

HandleRegistry::~HandleRegistry() {
  for (auto& kv : blocks_) std::free(kv.second->data);
}

PF_Handle HandleRegistry::New(uint64_t size) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The countdown runs before the size is looked at, so refused sizes count as attempts too. With
  // n = 2 the first call leaves 1 and goes on, the second reaches 0 and fails, and later calls
  // pass.
  if (fail_alloc_countdown_ > 0 && --fail_alloc_countdown_ == 0) {
    ++stats_.failed_allocations;
    return nullptr;
  }
  // A size of 0 still allocates one byte, since calloc may return null for 0 and that would look
  // like a failure. The recorded size stays 0.
  void* data = size <= kMaxHandleBytes ? std::calloc(1, size ? size_t(size) : 1) : nullptr;
  if (!data) {
    ++stats_.failed_allocations;
    return nullptr;
  }
  auto block = std::make_unique<Block>(Block{data, size, 0, false});
  // The handle is the address of a member of the heap block, so it stays valid when the unique_ptr
  // moves into the map.
  PF_Handle h = &block->data;
  blocks_[h] = std::move(block);
  ++stats_.allocations;
  ++stats_.live;
  stats_.live_bytes += size;
  return h;
}

HandleRegistry::Block* HandleRegistry::Find(PF_Handle h, const char* what) {
  auto it = blocks_.find(h);
  if (it == blocks_.end()) {
    ++stats_.misuses;
    misuses_.push_back(Describe(what, h) + " that this host never made");
    return nullptr;
  }
  if (it->second->disposed) {
    ++stats_.misuses;
    misuses_.push_back(Describe(what, h) + " after it was disposed");
    return nullptr;
  }
  return it->second.get();
}

void* HandleRegistry::Lock(PF_Handle h) {
  std::lock_guard<std::mutex> lock(mutex_);
  Block* b = Find(h, "lock");
  if (!b) return nullptr;
  // Counted only after Find succeeds, so locking a bad handle does not use up the countdown.
  if (fail_lock_countdown_ > 0 && --fail_lock_countdown_ == 0) {
    ++stats_.failed_locks;
    return nullptr;
  }
  ++b->locks;
  return b->data;
}

void HandleRegistry::Unlock(PF_Handle h) {
  std::lock_guard<std::mutex> lock(mutex_);
  Block* b = Find(h, "unlock");
  if (b && b->locks > 0) --b->locks;
}

void HandleRegistry::Dispose(PF_Handle h) {
  std::lock_guard<std::mutex> lock(mutex_);
  Block* b = Find(h, "dispose");
  if (!b) return;
  std::free(b->data);
  // The record stays in the map, which keeps its address from being reused by a new handle; the
  // null makes the destructor's free harmless.
  b->data = nullptr;
  b->disposed = true;
  ++stats_.disposals;
  --stats_.live;
  stats_.live_bytes -= b->size;
}

uint64_t HandleRegistry::Size(PF_Handle h) {
  std::lock_guard<std::mutex> lock(mutex_);
  Block* b = Find(h, "size query");
  return b ? b->size : 0;
}

bool HandleRegistry::IsLive(PF_Handle h) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = blocks_.find(h);
  return it != blocks_.end() && !it->second->disposed;
}

void HandleRegistry::FailNthAllocation(int n) {
  std::lock_guard<std::mutex> lock(mutex_);
  fail_alloc_countdown_ = n > 0 ? n : 0;
}

void HandleRegistry::FailNthLock(int n) {
  std::lock_guard<std::mutex> lock(mutex_);
  fail_lock_countdown_ = n > 0 ? n : 0;
}

HandleStats HandleRegistry::stats() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return stats_;
}

std::vector<std::string> HandleRegistry::misuses() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return misuses_;
}

std::vector<uint8_t> HandleBytes(HandleRegistry& handles, PF_Handle h) {
  // IsLive records no misuse, unlike Size and Lock, so asking for a dead handle's bytes leaves the
  // statistics alone.
  if (!h || !handles.IsLive(h)) return {};
  const uint64_t size = handles.Size(h);
  const auto* data = static_cast<const uint8_t*>(handles.Lock(h));
  if (!data) return {};
  std::vector<uint8_t> bytes(data, data + size);
  handles.Unlock(h);
  return bytes;
}

PF_Handle NewHandleWith(HandleRegistry& handles, const std::vector<uint8_t>& bytes) {
  PF_Handle h = handles.New(bytes.size());
  if (!h) return nullptr;
  void* data = handles.Lock(h);
  if (!data) {
    // Without this the block would stay counted as live, with no one holding its handle.
    handles.Dispose(h);
    return nullptr;
  }
  if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
  handles.Unlock(h);
  return h;
}

}  // namespace kova::host
