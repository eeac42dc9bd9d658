/*
 * Serves the handle suite from the current session's handle store. The calls carry no effect
 * reference, so the session comes from CurrentSession(); without one, allocating and locking give
 * null, the size is 0, and unlocking and disposing do nothing.
 */
#include "host/CurrentCall.h"
#include "host/HostSuites.h"
#include "host/Session.h"

namespace kova::host {
namespace {

PF_Handle NewHandle(uint64_t size) {
  Session* s = CurrentSession();
  // The suite call has no error code, so an injected refusal shows as a null handle.
  if (s && s->faults().Refuse("handle-alloc")) return nullptr;
  return s ? s->handles().New(size) : nullptr;
}
void* LockHandle(PF_Handle h) {
  Session* s = CurrentSession();
  return s ? s->handles().Lock(h) : nullptr;
}
void UnlockHandle(PF_Handle h) {
  if (Session* s = CurrentSession()) s->handles().Unlock(h);
}
void DisposeHandle(PF_Handle h) {
  if (Session* s = CurrentSession()) s->handles().Dispose(h);
}
uint64_t HandleSize(PF_Handle h) {
  Session* s = CurrentSession();
  return s ? s->handles().Size(h) : 0;
}

const PF_HandleSuite1 kHandle{NewHandle, LockHandle, UnlockHandle, DisposeHandle, HandleSize};

}  // namespace

const PF_HandleSuite1* HandleSuite1() { return &kHandle; }

}  // namespace kova::host
