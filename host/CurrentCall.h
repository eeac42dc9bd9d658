// Which session a host callback serves. Callbacks that carry the effect
// reference find their session from it; the others (the suite broker, handles,
// the plug-in manager) use the session of the command running on this thread.
#pragma once
#include "platform/ae/EffectAPI.h"

namespace kova::host {

class Session;

struct CallContext {
  Session* session = nullptr;
  const PF_LayerDef* input_layer = nullptr;  // what checkout_param gives for index 0
};

// Marks this thread as working for a session until the scope ends (scopes nest).
class CallScope {
 public:
  explicit CallScope(Session* session, const PF_LayerDef* input_layer = nullptr);
  ~CallScope();
  CallScope(const CallScope&) = delete;
  CallScope& operator=(const CallScope&) = delete;

 private:
  CallContext context_;
  const CallContext* previous_;
};

// The context of this thread, or null outside any scope.
const CallContext* CurrentCall();
// The session of this thread's scope, else the most recently created live session
// (null when there is none).
Session* CurrentSession();
// The session behind an effect reference when it is a live one, else CurrentSession().
Session* SessionFor(PF_ProgPtr effect_ref);

// Sessions announce their life here.
void AddLiveSession(Session* session);
void RemoveLiveSession(Session* session);

}  // namespace kova::host
