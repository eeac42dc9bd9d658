// The host's memory handles as the effect uses them: created, locked, unlocked,
// sized and disposed only through the utility callbacks of the input record.
#pragma once
#include "platform/ae/EffectAPI.h"

namespace kova {

class HostHandles {
 public:
  explicit HostHandles(const PF_InData* in_data) : cb_(in_data ? in_data->utils : nullptr) {}

  // All five handle callbacks are there.
  bool Usable() const {
    return cb_ && cb_->host_new_handle && cb_->host_lock_handle && cb_->host_unlock_handle &&
           cb_->host_dispose_handle && cb_->host_get_handle_size;
  }
  bool CanDispose() const { return cb_ && cb_->host_dispose_handle; }

  PF_Handle New(uint64_t size) const { return cb_->host_new_handle(size); }
  void* Lock(PF_Handle h) const { return cb_->host_lock_handle(h); }
  void Unlock(PF_Handle h) const { cb_->host_unlock_handle(h); }
  void Dispose(PF_Handle h) const { cb_->host_dispose_handle(h); }
  uint64_t Size(PF_Handle h) const { return cb_->host_get_handle_size(h); }

 private:
  const PF_UtilCallbacks* cb_;
};

}  // namespace kova
