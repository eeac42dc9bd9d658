// The stand-in's fences and auto-reset events. A wait never blocks: all work is
// done by the time a queue call returns, so a wait either finds its event set,
// completes the late signal of the fence that will set it, or could never end.
#include <algorithm>

#include "platform/d3d12/D3D12StandInObjects.h"

namespace kova::d3d12standin {

uint64_t FenceImpl::GetCompletedValue() const {
  std::lock_guard lock(mutex_);
  return completed_;
}

Result FenceImpl::SetEventOnCompletion(uint64_t value, Event* event) {
  if (!event) return kInvalidArg;
  auto* e = static_cast<EventImpl*>(event);
  {
    std::lock_guard lock(mutex_);
    if (completed_ < value) {
      waiters_.push_back({value, e});
      e->ArmedBy(this);
      return kOk;
    }
  }
  e->Set();
  return kOk;
}

void FenceImpl::Signal(uint64_t value) {
  std::lock_guard lock(mutex_);
  if (LateFenceMode()) {
    pending_ = value;
    hasPending_ = true;
    return;
  }
  Complete(value);
}

void FenceImpl::CompleteLate() {
  std::lock_guard lock(mutex_);
  if (!hasPending_) return;
  hasPending_ = false;
  Complete(pending_);
}

void FenceImpl::Complete(uint64_t value) {
  completed_ = value;
  std::erase_if(waiters_, [&](const Waiter& w) {
    if (w.value > completed_) return false;
    w.event->Set();
    return true;
  });
}

void FenceImpl::Forget(EventImpl* event) {
  std::lock_guard lock(mutex_);
  std::erase_if(waiters_, [&](const Waiter& w) { return w.event == event; });
}

EventImpl::~EventImpl() {
  for (Ref<Fence>& fence : fences_) static_cast<FenceImpl*>(fence.get())->Forget(this);
}

void EventImpl::ArmedBy(FenceImpl* fence) {
  std::lock_guard lock(mutex_);
  for (const Ref<Fence>& held : fences_)
    if (held.get() == fence) return;
  fences_.push_back(Ref<Fence>::Share(fence));
}

uint32_t EventImpl::WaitInfinite() {
  if (CallFails(D3D12StandInOp::Wait)) return kWaitFailed;
  if (!signalled_.load()) {
    std::vector<Ref<Fence>> fences;
    {
      std::lock_guard lock(mutex_);
      fences = fences_;
    }
    for (Ref<Fence>& fence : fences) static_cast<FenceImpl*>(fence.get())->CompleteLate();
  }
  if (!signalled_.exchange(false)) return kWaitFailed;
  return kWaitSignalled;
}

}  // namespace kova::d3d12standin

namespace kova::d3d12 {

Result CreateAutoResetEvent(Event** out) {
  using namespace kova::d3d12standin;
  if (!out) return kInvalidArg;
  *out = nullptr;
  if (CallFails(D3D12StandInOp::Event)) return kFail;
  *out = new EventImpl;
  return kOk;
}

}  // namespace kova::d3d12
