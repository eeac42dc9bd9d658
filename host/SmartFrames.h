// The smart-render callbacks of the host: check-out of layer pixels by
// check-out id (id 0, the input layer at the current time, until smart
// pre-render registers others), check-in, and check-out of the output. The
// session serves one smart-render command at a time through them and counts
// the layer check-outs not yet returned.
#pragma once
#include <map>
#include <mutex>

#include "platform/ae/EffectAPI.h"

namespace kova::host {

struct SmartFrame {
  std::map<A_long, PF_EffectWorld*> layers;  // by check-out id
  PF_EffectWorld* output = nullptr;
  PF_Err layer_error = PF_Err_NONE;   // answered by every layer check-out instead (tests)
  PF_Err output_error = PF_Err_NONE;  // answered by the output check-out instead (tests)
};

class SmartFrames {
 public:
  // The frame of the command in progress (null: none).
  void Begin(const SmartFrame* frame);
  void End();

  PF_Err CheckoutLayer(A_long checkout_id, PF_EffectWorld** pixels);
  PF_Err CheckinLayer(A_long checkout_id);
  PF_Err CheckoutOutput(PF_EffectWorld** output);

  int outstanding() const;  // layer check-outs not checked in
  int checkouts() const;    // all time

 private:
  mutable std::mutex mutex_;
  const SmartFrame* frame_ = nullptr;
  std::map<A_long, int> held_;
  int checkouts_ = 0;
};

// The callback table handed to the effect in PF_SmartRenderExtra.
PF_SmartRenderCallbacks* SmartRenderCallbacks();

}  // namespace kova::host
