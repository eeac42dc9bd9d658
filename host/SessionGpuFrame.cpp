// One effect-host frame on the session's GPU device: smart pre-render with the
// device, GPU smart render on GPU worlds, and the host's checks of what the
// command left behind.
#include <cstring>
#include <vector>

#include "gpu/kernels/KOVA_Shared.h"
#include "host/Session.h"

namespace kova::host {

CommandResult Session::GPUSmartRoadFrame(HostWorld& cpu_input, HostWorld& cpu_output, const GPUFrameWorlds& worlds,
                                         bool* rendered_on_gpu) {
  if (rendered_on_gpu) *rendered_on_gpu = false;
  // Sends the set-up on the first GPU frame only. Its result is not read here; gpu_ready_ below
  // decides whether the frame stays on the GPU.
  if (gpu_ && !gpu_setup_sent()) GPUDeviceSetup();
  bool ready = false;
  {
    // The lock covers just this read and is released before any command is sent.
    std::lock_guard<std::mutex> lock(state_mutex_);
    ready = gpu_ && gpu_ready_;
  }
  if (!ready) return SmartRoadFrame(cpu_input, cpu_output);  // the effect host renders such frames on the CPU

  PreRenderResult pre = PreRenderFrame(cpu_input, PF_LRect{0, 0, worlds.output->width, worlds.output->height}, 32,
                                       true);
  if (pre.command.err != PF_Err_NONE) {
    // A pre-render that failed may still have handed over data, so it is given back on this path
    // too.
    ReleasePreRenderData(pre.output);
    return pre.command;
  }
  SmartFrame frame;
  // Check-outs the host answered with an error get no layer. For ids 0 and 50 the map becomes 0 =
  // source, 50 = reflection; without a reflection world id 50 stays out, and checking it out
  // during the render is refused.
  for (const PreRenderCheckout& c : pre.checkouts) {
    if (c.err != PF_Err_NONE) continue;
    if (c.checkout_id == 0) frame.layers[0] = worlds.source;
    else if (worlds.reflection) frame.layers[c.checkout_id] = worlds.reflection;
  }
  if (!frame.layers.count(0)) frame.layers[0] = worlds.source;
  std::vector<uint8_t> block_before;
  // Copies the leading KOVAGPUParams block, so the data must be at least that long. Without data
  // the copy stays empty and the comparison below is skipped.
  if (pre.output.pre_render_data) {
    const auto* bytes = static_cast<const uint8_t*>(pre.output.pre_render_data);
    block_before.assign(bytes, bytes + sizeof(KOVAGPUParams));
  }
  // Baselines taken before the command, so that worlds and parameter check-outs already open are
  // not blamed on it.
  const int worlds_before = gpu_->live_worlds();
  const int params_before = params_.outstanding();
  SmartRenderOptions options;
  options.without_params = worlds.without_params;
  options.gpu_output = worlds.output;
  CommandResult r = RunSmartRender(frame, cpu_input, cpu_output, pre.output.pre_render_data, options);
  // Set even when the render returned an error: it tells which road was taken, not that it
  // succeeded.
  if (rendered_on_gpu) *rendered_on_gpu = true;

  std::vector<std::string> breaches;
  if (!block_before.empty() &&
      std::memcmp(block_before.data(), pre.output.pre_render_data, block_before.size()) != 0)
    breaches.push_back("the GPU smart render changed the pre-render data");
  if (smart_frames_.outstanding() != 0)
    breaches.push_back("the GPU smart render left " + std::to_string(smart_frames_.outstanding()) +
                       " layer pixel checkout(s) out");
  if (params_.outstanding() != params_before)
    breaches.push_back("the GPU smart render left " + std::to_string(params_.outstanding() - params_before) +
                       " parameter checkout(s) out");
  if (gpu_->live_worlds() != worlds_before)
    breaches.push_back("the GPU smart render left " + std::to_string(gpu_->live_worlds() - worlds_before) +
                       " GPU world(s) undisposed");
  // Must follow the comparison above, which still reads the data.
  ReleasePreRenderData(pre.output);
  // Breaches are only collected; the command's own result is returned unchanged.
  if (!breaches.empty()) {
    std::lock_guard<std::mutex> lock(state_mutex_);
    gpu_breaches_.insert(gpu_breaches_.end(), breaches.begin(), breaches.end());
  }
  return r;
}

std::vector<std::string> Session::gpu_breaches() const {
  std::lock_guard<std::mutex> lock(state_mutex_);
  return gpu_breaches_;
}

}  // namespace kova::host
