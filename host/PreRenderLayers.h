// The smart pre-render's layer check-out as the host serves it: a layer
// parameter's picture at a time (the input layer for index 0), answered with
// the request's rectangle within the layer's bounds as the result and the bounds
// as the largest result. A layer parameter without a picture checks out without
// pixels (empty bounds). The session serves one pre-render at a time and keeps
// every check-out, so that the smart render hands out those and only those.
#pragma once
#include <mutex>
#include <vector>

#include "platform/ae/EffectAPI.h"

namespace kova::host {

class Session;

struct PreRenderCheckout {
  int index = 0;
  A_long checkout_id = 0;
  A_long time = 0;
  PF_RenderRequest request{};
  PF_CheckoutResult result{};
  PF_Err err = PF_Err_NONE;
  PF_EffectWorld* world = nullptr;  // the picture checked out (null: none)
};

class PreRenderLayers {
 public:
  // The pre-render in progress, with its input layer.
  void Begin(PF_EffectWorld* input);
  void End();
  PF_Err Checkout(Session& session, PF_ParamIndex index, A_long checkout_id, const PF_RenderRequest* request,
                  A_long time, PF_CheckoutResult* result);
  // The check-outs of the last pre-render, in call order.
  std::vector<PreRenderCheckout> checkouts() const;

 private:
  mutable std::mutex mutex_;
  bool active_ = false;
  PF_EffectWorld* input_ = nullptr;
  std::vector<PreRenderCheckout> checkouts_;
};

// The callback table handed to the effect in PF_PreRenderExtra.
PF_PreRenderCallbacks* PreRenderCallbacks();

}  // namespace kova::host
