/*
 * Drives one effect instance through its commands and keeps the state that passes from one command
 * to the next. Almost every command goes through Run, which builds the input block, hands the
 * effect copies of the parameters, calls it, then takes back changed handles and parameters and
 * records the outcome. The callbacks at the top serve the effect during such a call, finding the
 * session by its effect reference. Set-up runs global, parameters, sequence and, before the first
 * frame, GPU device; Finish undoes what is still live. state_mutex_ guards the shared state and is
 * released before Run, which locks it itself.
 */
#include "host/Session.h"

#include "host/CurrentCall.h"
#include "host/HostSuites.h"

namespace kova::host {
namespace {

constexpr A_long kApiMajor = 13;
constexpr A_long kApiMinor = 28;

PF_Err CheckoutParam(PF_ProgPtr ref, PF_ParamIndex index, A_long time, A_long, A_u_long, PF_ParamDef* param) {
  Session* s = SessionFor(ref);
  if (!s) return PF_Err_BAD_CALLBACK_PARAM;
  // Refused before anything is checked out, so the effect has nothing to check in for it.
  if (s->faults().Refuse("param-checkout", index)) return kInjectedRefusal;
  const CallContext* call = CurrentCall();
  const PF_LayerDef* layer = nullptr;
  const bool from_source = s->layer_frames().Lookup(index, time, &layer);
  // A layer source registered for this index supplies the layer for the asked time; otherwise the
  // running call's input layer is offered, or none outside a call.
  const PF_Err err = s->params().Checkout(index, from_source ? layer : (call ? call->input_layer : nullptr), param);
  if (err == PF_Err_NONE && param->param_type == PF_Param_LAYER) {
    s->layer_frames().Note(index, time);
    // A source with no layer at this time yields a zeroed definition, so the effect sees null
    // pixel data, not a stale layer.
    if (from_source) param->u.ld = layer ? *layer : PF_LayerDef{};
  }
  return err;
}

PF_Err CheckinParam(PF_ProgPtr ref, PF_ParamDef* param) {
  Session* s = SessionFor(ref);
  return s ? s->params().Checkin(param) : PF_Err_BAD_CALLBACK_PARAM;
}

PF_Err AddParam(PF_ProgPtr ref, PF_ParamIndex index, PF_ParamDef* def) {
  Session* s = SessionFor(ref);
  if (!s || !def) return PF_Err_BAD_CALLBACK_PARAM;
  return s->params().Add(index, *def);
}

}  // namespace

void Session::KeepFlattenedCopy(PF_Handle copy, std::vector<uint8_t>* bytes) {
  // Run seeds the output with the live handle, so an effect that returned nothing new hands back
  // sequence_data_ itself, which must not be disposed. Run already holds state_mutex_ here;
  // locking it again would deadlock.
  if (!copy || copy == sequence_data_ || !handles_.IsLive(copy)) return;
  *bytes = HandleBytes(handles_, copy);
  handles_.Dispose(copy);
}

Session::Session(Module& module, HostOptions options)
    : module_(module),
      options_(options),
      pool_(std::make_unique<ThreadPool>(options.threads)),
      gpu_(options.gpu == GpuChoice::Off ? nullptr : std::make_unique<HostGpuDevice>(options.gpu)) {
  for (const SuiteEntry& e : StandardSuites()) suites_.Offer(e.name, e.version, e.table);
  const PF_HandleSuite1* h = HandleSuite1();
  // The older callback table gets the suite's own functions, so a handle made through one can be
  // locked or disposed through the other.
  utils_.host_new_handle = h->host_new_handle;
  utils_.host_lock_handle = h->host_lock_handle;
  utils_.host_unlock_handle = h->host_unlock_handle;
  utils_.host_dispose_handle = h->host_dispose_handle;
  utils_.host_get_handle_size = h->host_get_handle_size;
  utils_.ansi.sprintf = AnsiSuite1()->sprintf;
  utils_.ansi.strcpy = AnsiSuite1()->strcpy;
  AddLiveSession(this);
}

// The destructor body runs before the members are destroyed, so the session leaves the live list
// while it is still whole.
Session::~Session() { RemoveLiveSession(this); }

void Session::SetTime(const HostTime& time) {
  std::lock_guard<std::mutex> lock(state_mutex_);
  time_ = time;
}

HostTime Session::time() const {
  std::lock_guard<std::mutex> lock(state_mutex_);
  return time_;
}

PF_InData Session::MakeInData(const CommandArgs& args) {
  PF_InData in{};
  in.inter.checkout_param = CheckoutParam;
  in.inter.checkin_param = CheckinParam;
  in.inter.add_param = AddParam;
  in.inter.checkout_layer_audio = CheckoutLayerAudioCallback;
  in.inter.checkin_layer_audio = CheckinLayerAudioCallback;
  in.inter.get_audio_data = GetAudioDataCallback;
  in.utils = &utils_;
  in.effect_ref = effect_ref();
  in.version_major = kApiMajor;
  in.version_minor = kApiMinor;
  in.appl_id = ApplId(options_.personality);
  in.pica_basicP = BasicSuite();
  in.downsample_x = in.downsample_y = in.pixel_aspect_ratio = PF_RationalScale{1, 1};
  in.field = PF_Field_FRAME;
  {
    // One lock covers the whole group, so the time fields and the handles belong to the same
    // moment.
    std::lock_guard<std::mutex> lock(state_mutex_);
    in.num_params = num_params_;
    in.current_time = time_.current_time;
    in.time_step = in.local_time_step = time_.time_step;
    in.time_scale = time_.time_scale;
    in.total_time = time_.total_time;
    in.global_data = global_data_;
    in.sequence_data = sequence_data_;
  }
  // Commands without an output, such as a pre-render, still get a size from the input layer; with
  // neither, width and height stay 0.
  const PF_LayerDef* layer = args.input_layer ? args.input_layer : args.output;
  if (layer) {
    in.width = layer->width;
    in.height = layer->height;
  }
  if (args.output) in.extent_hint = PF_Rect{0, 0, args.output->width, args.output->height};
  return in;
}

CommandResult Session::Run(PF_Cmd cmd, const CommandArgs& args) {
  CallScope scope(this, args.input_layer);
  PF_InData in = MakeInData(args);
  // Adjusted before the output block is seeded, so the comparisons after the call use the handles
  // the effect really received.
  if (args.adjust_in) args.adjust_in(in);

  CommandResult result;
  PF_OutData& out = result.out;
  // Seeding with the input's handles makes an untouched field compare equal later; only a
  // different handle counts as a replacement.
  out.global_data = in.global_data;
  out.sequence_data = in.sequence_data;
  out.num_params = in.num_params;
  if (args.dest_sound) out.dest_snd = *args.dest_sound;

  // The effect works on copies. Its edits reach the store only through TakeChanges after the call.
  std::vector<PF_ParamDef> params = params_.Snapshot();
  {
    std::lock_guard<std::mutex> lock(state_mutex_);
    for (const auto& [index, world] : layers_)
      if (size_t(index) < params.size()) params[size_t(index)].u.ld = *world;
  }
  // Done after the layers loop so that this call's input wins at index 0.
  if (args.input_layer) params[0].u.ld = *args.input_layer;
  // The size stays but the pixels are withheld, so the effect has to check the layer out to read
  // it.
  if (args.input_by_checkout) params[0].u.ld.data = nullptr;
  std::vector<PF_ParamDef*> pointers;
  // These pointers aim into the vector, which must not grow from here until the call is over.
  for (PF_ParamDef& p : params) pointers.push_back(&p);

  // The user-changed-parameter command's parameter as the effect gets it.
  int changed_index = -1;
  PF_ParamDef changed_sent{};
  if (cmd == PF_Cmd_USER_CHANGED_PARAM && args.extra) {
    changed_index = static_cast<const PF_UserChangedParamExtra*>(args.extra)->param_index;
    // Copied before the call, because the effect may edit the same definition in place and the
    // record should show what was sent.
    if (changed_index >= 0 && size_t(changed_index) < params.size()) changed_sent = params[size_t(changed_index)];
  }

  // Must precede the call, during which the effect adds its parameters through AddParam.
  if (cmd == PF_Cmd_PARAMS_SETUP) params_.BeginSetup();
  // state_mutex_ is not held here, since callbacks made by the effect may need session state that
  // takes it.
  result.err = module_.effect_main()(cmd, args.without_in_data ? nullptr : &in,
                                      args.without_out_data ? nullptr : &out,
                                      args.without_params ? nullptr : pointers.data(), args.output, args.extra);

  // Parameter set-up is left out: the snapshot was taken before the effect declared its
  // parameters.
  if (cmd != PF_Cmd_PARAMS_SETUP && !args.without_params) result.changed_params = params_.TakeChanges(params);
  if (!args.without_out_data) {
    std::lock_guard<std::mutex> lock(state_mutex_);
    // Set-down clears the handle whatever the effect returned, even when it reported an error.
    if (cmd == PF_Cmd_GLOBAL_SETDOWN) {
      global_data_ = nullptr;
    } else if (out.global_data != in.global_data) {
      global_data_ = out.global_data;
    }
    if (cmd == PF_Cmd_SEQUENCE_SETDOWN) {
      sequence_data_ = nullptr;
    } else if (cmd == PF_Cmd_GET_FLATTENED_SEQUENCE_DATA) {
      // The flattened copy is read and disposed here, and the live handle stays in place.
      KeepFlattenedCopy(out.sequence_data, &result.flattened);
    } else if (out.sequence_data != in.sequence_data) {
      sequence_data_ = out.sequence_data;
    }
    if (cmd == PF_Cmd_PARAMS_SETUP) num_params_ = params_.size();
  }
  result.unbalanced = suites_.Unbalanced();
  CommandRecord done{cmd, result.err, result.unbalanced, result.changed_params};
  done.param_index = changed_index;
  done.param_sent = changed_sent;
  record_.AddCommand(std::move(done));
  return result;
}

PF_Err Session::GlobalSetup() {
  {
    std::lock_guard<std::mutex> lock(state_mutex_);
    // A repeated call sends nothing. After a failure the flag stays false, so the next call tries
    // again.
    if (global_setup_done_) return PF_Err_NONE;
  }
  PF_Err err = Run(PF_Cmd_GLOBAL_SETUP).err;
  std::lock_guard<std::mutex> lock(state_mutex_);
  global_setup_done_ = err == PF_Err_NONE;
  return err;
}

PF_Err Session::ParamsSetup() { return Run(PF_Cmd_PARAMS_SETUP).err; }

PF_Err Session::SequenceSetup() {
  PF_Err err = Run(PF_Cmd_SEQUENCE_SETUP).err;
  std::lock_guard<std::mutex> lock(state_mutex_);
  sequence_live_ = err == PF_Err_NONE;
  return err;
}

PF_Err Session::SequenceResetup() { return Run(PF_Cmd_SEQUENCE_RESETUP).err; }

PF_Err Session::SequenceFlatten() { return Run(PF_Cmd_SEQUENCE_FLATTEN).err; }

PF_Handle Session::sequence_data() const {
  std::lock_guard<std::mutex> lock(state_mutex_);
  return sequence_data_;
}

void Session::AdoptSequenceData(PF_Handle h) {
  std::lock_guard<std::mutex> lock(state_mutex_);
  sequence_data_ = h;
  // Marked live before any re-set-up command, so Finish sends the sequence set-down even if that
  // command fails.
  sequence_live_ = true;
}

PF_Err Session::UpdateParamsUI() { return Run(PF_Cmd_UPDATE_PARAMS_UI).err; }

PF_Err Session::SequenceSetdown() {
  PF_Err err = Run(PF_Cmd_SEQUENCE_SETDOWN).err;
  std::lock_guard<std::mutex> lock(state_mutex_);
  // Cleared even on failure, so Finish does not send a second set-down.
  sequence_live_ = false;
  return err;
}

PF_Err Session::GlobalSetdown() {
  PF_Err err = Run(PF_Cmd_GLOBAL_SETDOWN).err;
  std::lock_guard<std::mutex> lock(state_mutex_);
  global_setup_done_ = false;
  return err;
}

PF_Err Session::Start(const std::vector<ParamSetting>& settings) {
  if (PF_Err err = GlobalSetup()) return err;
  if (PF_Err err = ParamsSetup()) return err;
  if (PF_Err err = SequenceSetup()) return err;
  for (const ParamSetting& s : settings) params_.Set(s);
  return UpdateParamsUI();
}

PF_Err Session::Finish() {
  bool sequence, global;
  {
    // The flags are copied and the lock dropped, because the set-down commands below lock it
    // again.
    std::lock_guard<std::mutex> lock(state_mutex_);
    sequence = sequence_live_;
    global = global_setup_done_;
  }
  PF_Err err = PF_Err_NONE;
  // Set-down goes in the reverse order of set-up. A failure does not stop the later steps, and the
  // first error is the one returned.
  if (gpu_setup_sent()) err = GPUDeviceSetdown().err;
  if (sequence) {
    const PF_Err s = SequenceSetdown();
    if (!err) err = s;
  }
  if (global) {
    PF_Err g = GlobalSetdown();
    if (!err) err = g;
  }
  return err;
}

CommandResult Session::GPUDeviceSetup() {
  PF_GPUDeviceSetupInput input{};
  input.what_gpu = gpu_ ? gpu_->framework() : PF_GPU_Framework_NONE;
  input.device_index = 0;
  PF_GPUDeviceSetupOutput output{};
  PF_GPUDeviceSetupExtra extra{&input, &output};
  CommandArgs args;
  args.extra = &extra;
  CommandResult r = Run(PF_Cmd_GPU_DEVICE_SETUP, args);
  std::lock_guard<std::mutex> lock(state_mutex_);
  // Set even when the command fails, so it is not repeated before the next frame and Finish still
  // sends the set-down.
  gpu_setup_sent_ = true;
  gpu_data_ = r.err == PF_Err_NONE ? output.gpu_data : nullptr;
  // Both are needed: data from the effect and its flag that it renders 32-bit float frames on the
  // GPU.
  gpu_ready_ = gpu_data_ && (r.out.out_flags2 & PF_OutFlag2_SUPPORTS_GPU_RENDER_F32);
  return r;
}

CommandResult Session::GPUDeviceSetdown() {
  PF_GPUDeviceSetdownInput input{};
  {
    std::lock_guard<std::mutex> lock(state_mutex_);
    // The pointer from set-up goes back to the effect, and is forgotten only after the command
    // returns.
    input.gpu_data = gpu_data_;
  }
  input.what_gpu = gpu_ ? gpu_->framework() : PF_GPU_Framework_NONE;
  input.device_index = 0;
  PF_GPUDeviceSetdownExtra extra{&input};
  CommandArgs args;
  args.extra = &extra;
  CommandResult r = Run(PF_Cmd_GPU_DEVICE_SETDOWN, args);
  std::lock_guard<std::mutex> lock(state_mutex_);
  gpu_data_ = nullptr;
  gpu_setup_sent_ = false;
  return r;
}

void* Session::gpu_data() const {
  std::lock_guard<std::mutex> lock(state_mutex_);
  return gpu_data_;
}

bool Session::gpu_setup_sent() const {
  std::lock_guard<std::mutex> lock(state_mutex_);
  return gpu_setup_sent_;
}

PF_Err Session::GPUDeviceSetupBeforeFrame() {
  if (!gpu_ || gpu_setup_sent()) return PF_Err_NONE;
  return GPUDeviceSetup().err;
}

CommandResult Session::RenderFrame(HostWorld& input, HostWorld& output, bool input_by_checkout) {
  // On a set-up failure the render command is not sent, and the result carries only the error.
  if (PF_Err err = GPUDeviceSetupBeforeFrame()) return CommandResult{err};
  CommandArgs args;
  args.input_layer = input.world();
  args.output = output.world();
  args.input_by_checkout = input_by_checkout;
  return Run(PF_Cmd_RENDER, args);
}

namespace {

A_short BitDepthOf(const HostWorld& world) {
  const ChannelType t = world.layout().type;
  return A_short(t == ChannelType::U8 ? 8 : t == ChannelType::U16 ? 16 : 32);
}

}  // namespace

CommandResult Session::RunSmartRender(SmartFrame& frame, HostWorld& input, HostWorld& output, void* pre_render_data,
                                      const SmartRenderOptions& options) {
  // A GPU output replaces the host's world as the target, so the requested rectangle takes its
  // size; its depth is then 32 bits whatever the world holds.
  frame.output = options.gpu_output ? options.gpu_output : output.world();
  frame.layer_error = options.input_error;
  frame.output_error = options.output_error;
  PF_SmartRenderInput smart_in{};
  smart_in.output_request.rect = PF_LRect{0, 0, frame.output->width, frame.output->height};
  smart_in.bitdepth = options.gpu_output ? A_short(32) : BitDepthOf(output);
  smart_in.pre_render_data = pre_render_data;
  if (options.gpu_output && gpu_) {
    smart_in.gpu_data = gpu_data();
    smart_in.what_gpu = gpu_->framework();
    smart_in.device_index = 0;
  }
  PF_SmartRenderExtra extra{&smart_in, SmartRenderCallbacks()};

  CommandArgs args;
  args.input_layer = input.world();
  args.input_by_checkout = true;
  args.extra = &extra;
  args.without_params = options.without_params;
  args.adjust_in = options.adjust_in;
  // The callbacks reach this frame only between Begin and End. It is the caller's local, so it
  // must be withdrawn before returning.
  smart_frames_.Begin(&frame);
  CommandResult r = Run(options.gpu_output ? PF_Cmd_SMART_RENDER_GPU : PF_Cmd_SMART_RENDER, args);
  smart_frames_.End();
  return r;
}

CommandResult Session::SmartRenderFrame(HostWorld& input, HostWorld& output, const SmartRenderOptions& options) {
  SmartFrame frame;
  // There is no pre-render here to check layers out, so the input is offered under checkout id 0.
  frame.layers[0] = input.world();
  return RunSmartRender(frame, input, output, nullptr, options);
}

void Session::SetLayer(int index, PF_EffectWorld* world) {
  {
    std::lock_guard<std::mutex> lock(state_mutex_);
    if (world) layers_[index] = world;
    else layers_.erase(index);
  }
  // The source ignores the time and keeps the bare pointer, so the world must outlive its use
  // here.
  layer_frames_.Set(index, [world](A_long) -> const PF_LayerDef* { return world; });
}

PF_EffectWorld* Session::layer(int index) const {
  std::lock_guard<std::mutex> lock(state_mutex_);
  auto it = layers_.find(index);
  return it == layers_.end() ? nullptr : it->second;
}

Session::PreRenderResult Session::PreRenderFrame(HostWorld& input, const PF_LRect& rect, A_short bitdepth,
                                                bool on_gpu) {
  PreRenderResult result;
  PF_PreRenderInput pre_in{};
  pre_in.output_request.rect = rect;
  pre_in.output_request.field = PF_Field_FRAME;
  pre_in.output_request.channel_mask = 0xF;  // alpha, red, green and blue
  pre_in.bitdepth = bitdepth;
  if (on_gpu && gpu_) {
    pre_in.gpu_data = gpu_data();
    pre_in.what_gpu = gpu_->framework();
    pre_in.device_index = 0;
  }
  PF_PreRenderExtra extra{&pre_in, &result.output, PreRenderCallbacks()};

  CommandArgs args;
  args.input_layer = input.world();
  args.extra = &extra;
  pre_render_layers_.Begin(input.world());
  result.command = Run(PF_Cmd_SMART_PRE_RENDER, args);
  pre_render_layers_.End();
  // The recorded checkouts tell SmartRoadFrame which layers the render may ask for.
  result.checkouts = pre_render_layers_.checkouts();
  return result;
}

void Session::ReleasePreRenderData(PF_PreRenderOutput& output) {
  if (output.pre_render_data) {
    if (output.delete_pre_render_data_func) {
      // The delete function is the effect's code and may call back into the host, so it runs
      // inside a call scope like a command.
      CallScope scope(this);
      output.delete_pre_render_data_func(output.pre_render_data);
    } else {
      std::lock_guard<std::mutex> lock(state_mutex_);
      ++pre_render_data_never_freed_;
    }
  }
  // Clearing both fields makes a second release of the same output do nothing.
  output.pre_render_data = nullptr;
  output.delete_pre_render_data_func = nullptr;
}

int Session::pre_render_data_never_freed() const {
  std::lock_guard<std::mutex> lock(state_mutex_);
  return pre_render_data_never_freed_;
}

CommandResult Session::SmartRoadFrame(HostWorld& input, HostWorld& output) {
  if (PF_Err err = GPUDeviceSetupBeforeFrame()) return CommandResult{err};
  PreRenderResult pre = PreRenderFrame(input, PF_LRect{0, 0, output.width(), output.height()}, BitDepthOf(output));
  if (pre.command.err != PF_Err_NONE) {
    // A failed pre-render may still have left data behind, so it is released on this path too.
    ReleasePreRenderData(pre.output);
    return pre.command;
  }
  SmartFrame frame;
  for (const PreRenderCheckout& c : pre.checkouts)
    if (c.err == PF_Err_NONE) frame.layers[c.checkout_id] = c.world;
  CommandResult r = RunSmartRender(frame, input, output, pre.output.pre_render_data, {});
  // Released after the render, which still receives this data.
  ReleasePreRenderData(pre.output);
  return r;
}

CommandResult Session::UserChangedParam(int index, const PF_LayerDef* input_layer) {
  PF_UserChangedParamExtra extra{index};
  CommandArgs args;
  args.extra = &extra;
  args.input_layer = input_layer;
  args.input_by_checkout = input_layer != nullptr;
  CommandResult r = Run(PF_Cmd_USER_CHANGED_PARAM, args);
  // The panel update is sent only when the effect asks for it, and its result then replaces the
  // successful one.
  if (r.err == PF_Err_NONE && (r.out.out_flags & PF_OutFlag_SEND_UPDATE_PARAMS_UI)) r.err = UpdateParamsUI();
  return r;
}

std::string Session::About(PF_Err* err) {
  CommandResult r = Run(PF_Cmd_ABOUT);
  if (err) *err = r.err;
  const char* msg = r.out.return_msg;
  // The scan is bounded by the array, so a message that fills it without a terminating zero is
  // still read within bounds.
  size_t n = 0;
  while (n < sizeof r.out.return_msg && msg[n]) ++n;
  return std::string(msg, n);
}

}  // namespace kova::host
