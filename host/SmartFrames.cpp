/*
 * Hands the layers and output of the smart render in progress to the effect. Begin() installs a
 * frame, the callbacks at the end find the session from the effect reference and forward to its
 * SmartFrames, and End() takes the frame away. Without a frame, check-outs are refused. One mutex
 * guards the frame pointer and the counts, so callbacks may come from several threads.
 */
#include "host/SmartFrames.h"

#include "host/CurrentCall.h"
#include "host/Session.h"

namespace kova::host {

// Keeps only the pointer, so the frame must stay alive and unchanged until End(). Check-out counts
// are not reset here.
void SmartFrames::Begin(const SmartFrame* frame) {
  std::lock_guard<std::mutex> lock(mutex_);
  frame_ = frame;
}

void SmartFrames::End() {
  std::lock_guard<std::mutex> lock(mutex_);
  frame_ = nullptr;
}

PF_Err SmartFrames::CheckoutLayer(A_long checkout_id, PF_EffectWorld** pixels) {
  if (!pixels) return PF_Err_BAD_CALLBACK_PARAM;
  std::lock_guard<std::mutex> lock(mutex_);
  *pixels = nullptr;
  if (!frame_) return PF_Err_BAD_CALLBACK_PARAM;
  // The forced error comes before the lookup, so unknown ids get it too, and nothing is counted as
  // held.
  if (frame_->layer_error) return frame_->layer_error;
  auto it = frame_->layers.find(checkout_id);
  if (it == frame_->layers.end()) return PF_Err_BAD_CALLBACK_PARAM;
  *pixels = it->second;
  ++held_[checkout_id];
  ++checkouts_;
  return PF_Err_NONE;
}

PF_Err SmartFrames::CheckinLayer(A_long checkout_id) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = held_.find(checkout_id);
  // Needs no frame, only an open check-out of this id. After two check-outs of id 0, two check-ins
  // succeed and a third is refused.
  if (it == held_.end() || it->second <= 0) return PF_Err_BAD_CALLBACK_PARAM;
  if (--it->second == 0) held_.erase(it);
  return PF_Err_NONE;
}

PF_Err SmartFrames::CheckoutOutput(PF_EffectWorld** output) {
  if (!output) return PF_Err_BAD_CALLBACK_PARAM;
  std::lock_guard<std::mutex> lock(mutex_);
  *output = nullptr;
  if (!frame_) return PF_Err_BAD_CALLBACK_PARAM;
  if (frame_->output_error) return frame_->output_error;
  *output = frame_->output;
  return PF_Err_NONE;
}

int SmartFrames::outstanding() const {
  std::lock_guard<std::mutex> lock(mutex_);
  int n = 0;
  for (const auto& [id, count] : held_) n += count;
  return n;
}

int SmartFrames::checkouts() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return checkouts_;
}

namespace {

PF_Err CheckoutLayerPixels(PF_ProgPtr ref, A_long checkout_id, PF_EffectWorld** pixels) {
  Session* s = SessionFor(ref);
  // Refused before SmartFrames is reached, so an injected refusal leaves no check-out to return.
  if (s && s->faults().Refuse("pixels-checkout", checkout_id)) return kInjectedRefusal;
  return s ? s->smart_frames().CheckoutLayer(checkout_id, pixels) : PF_Err_BAD_CALLBACK_PARAM;
}
PF_Err CheckinLayerPixels(PF_ProgPtr ref, A_long checkout_id) {
  Session* s = SessionFor(ref);
  return s ? s->smart_frames().CheckinLayer(checkout_id) : PF_Err_BAD_CALLBACK_PARAM;
}
PF_Err CheckoutOutput(PF_ProgPtr ref, PF_EffectWorld** output) {
  Session* s = SessionFor(ref);
  if (s && s->faults().Refuse("output-checkout")) return kInjectedRefusal;
  return s ? s->smart_frames().CheckoutOutput(output) : PF_Err_BAD_CALLBACK_PARAM;
}

PF_SmartRenderCallbacks g_callbacks{CheckoutLayerPixels, CheckinLayerPixels, CheckoutOutput};

}  // namespace

PF_SmartRenderCallbacks* SmartRenderCallbacks() { return &g_callbacks; }

}  // namespace kova::host
