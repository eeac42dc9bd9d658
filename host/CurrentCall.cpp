/*
 * Keeps two records: a per-thread pointer to the innermost call scope, and a mutex-guarded list of
 * live sessions shared by all threads. Lookups try the thread's scope first and fall back to the
 * newest entry of the list.
 */
#include "host/CurrentCall.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace kova::host {
namespace {

thread_local const CallContext* t_current = nullptr;

std::mutex& LiveMutex() {
  static std::mutex m;
  return m;
}
std::vector<Session*>& LiveSessions() {
  static std::vector<Session*> sessions;
  return sessions;
}

}  // namespace

// Saves the outer context before replacing it. The thread keeps a pointer into this object, so
// scopes must end in reverse order on the thread that opened them.
CallScope::CallScope(Session* session, const PF_LayerDef* input_layer)
    : context_{session, input_layer}, previous_(t_current) {
  t_current = &context_;
}

CallScope::~CallScope() { t_current = previous_; }

const CallContext* CurrentCall() { return t_current; }

Session* CurrentSession() {
  if (t_current && t_current->session) return t_current->session;
  std::lock_guard<std::mutex> lock(LiveMutex());
  return LiveSessions().empty() ? nullptr : LiveSessions().back();
}

Session* SessionFor(PF_ProgPtr effect_ref) {
  // The pointer is only compared with the list, never dereferenced here, so a reference to a
  // removed session simply takes the fallback.
  auto* candidate = reinterpret_cast<Session*>(effect_ref);
  if (candidate) {
    std::lock_guard<std::mutex> lock(LiveMutex());
    const auto& live = LiveSessions();
    if (std::find(live.begin(), live.end(), candidate) != live.end()) return candidate;
  }
  return CurrentSession();
}

void AddLiveSession(Session* session) {
  std::lock_guard<std::mutex> lock(LiveMutex());
  LiveSessions().push_back(session);
}

void RemoveLiveSession(Session* session) {
  std::lock_guard<std::mutex> lock(LiveMutex());
  auto& live = LiveSessions();
  live.erase(std::remove(live.begin(), live.end(), session), live.end());
}

}  // namespace kova::host
