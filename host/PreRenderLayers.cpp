/*
 * Answers the effect's layer check-outs during pre-render and records each answer, refusals
 * included, for reading after the pre-render. The callback finds the session through the effect
 * reference and passes the call to Checkout, which picks the layer's picture and clips the
 * requested rectangle to it. Begin has to come first, as a valid layer gets no answer while no
 * pre-render is active. A mutex guards the state these calls share.
 */
#include "host/PreRenderLayers.h"

#include <algorithm>

#include "host/CurrentCall.h"
#include "host/FaultInjection.h"
#include "host/Session.h"

namespace kova::host {

void PreRenderLayers::Begin(PF_EffectWorld* input) {
  std::lock_guard<std::mutex> lock(mutex_);
  active_ = true;
  input_ = input;
  // Cleared here and not in End, so that checkouts() can still be read once the pre-render is
  // over.
  checkouts_.clear();
}

void PreRenderLayers::End() {
  std::lock_guard<std::mutex> lock(mutex_);
  active_ = false;
  input_ = nullptr;
}

PF_Err PreRenderLayers::Checkout(Session& session, PF_ParamIndex index, A_long checkout_id,
                                 const PF_RenderRequest* request, A_long time, PF_CheckoutResult* result) {
  if (!request || !result) return PF_Err_BAD_CALLBACK_PARAM;
  PreRenderCheckout c;
  c.index = index;
  c.checkout_id = checkout_id;
  c.time = time;
  c.request = *request;
  *result = PF_CheckoutResult{};
  const bool is_layer = index == 0 || (index > 0 && index < session.params().size() &&
                                       session.params().Get(index).param_type == PF_Param_LAYER);
  // An injected refusal wins over an invalid index. Both leave the caller's result empty, and both
  // are still recorded below with their error.
  if (session.faults().Refuse("layer-checkout", checkout_id)) {
    c.err = kInjectedRefusal;
  } else if (!is_layer) {
    c.err = PF_Err_INVALID_INDEX;
  } else {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!active_) return PF_Err_BAD_CALLBACK_PARAM;
    const PF_LayerDef* at_time = nullptr;
    if (index == 0) {
      // The session's frame for this time comes first; the input given to Begin serves when there
      // is none.
      c.world = session.layer_frames().Lookup(0, time, &at_time) ? const_cast<PF_LayerDef*>(at_time) : input_;
    } else {
      c.world = session.layer(index);
    }
    const PF_LRect bounds = c.world ? PF_LRect{0, 0, c.world->width, c.world->height} : PF_LRect{};
    PF_LRect r{std::max(request->rect.left, bounds.left), std::max(request->rect.top, bounds.top),
               std::min(request->rect.right, bounds.right), std::min(request->rect.bottom, bounds.bottom)};
    // A request beside the layer becomes empty instead of negative: with bounds 0 to 100, a
    // request from 150 to 200 is clipped to right 100, then raised to 150, so its width is 0.
    r.right = std::max(r.right, r.left);
    r.bottom = std::max(r.bottom, r.top);
    c.result.result_rect = r;
    c.result.max_result_rect = bounds;
    c.result.par = PF_RationalScale{1, 1};
    c.result.ref_width = bounds.right;
    c.result.ref_height = bounds.bottom;
    *result = c.result;
  }
  // The branch above has released its lock by now; std::mutex is not recursive, so locking it
  // twice would hang.
  std::lock_guard<std::mutex> lock(mutex_);
  checkouts_.push_back(c);
  return c.err;
}

std::vector<PreRenderCheckout> PreRenderLayers::checkouts() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return checkouts_;
}

namespace {

PF_Err CheckoutLayerForPreRender(PF_ProgPtr ref, PF_ParamIndex index, A_long checkout_id,
                                 const PF_RenderRequest* req, A_long what_time, A_long, A_u_long,
                                 PF_CheckoutResult* result) {
  Session* s = SessionFor(ref);
  return s ? s->pre_render_layers().Checkout(*s, index, checkout_id, req, what_time, result) : PF_Err_BAD_CALLBACK_PARAM;
}

PF_PreRenderCallbacks g_pre_render_callbacks{CheckoutLayerForPreRender};

}  // namespace

PF_PreRenderCallbacks* PreRenderCallbacks() { return &g_pre_render_callbacks; }

}  // namespace kova::host
