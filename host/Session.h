// One effect instance in one host: the records the host builds for each
// command, the services behind its callbacks and suites, and the command order
// the hosts use (global set-up once, parameter set-up, sequence set-up, panel
// update, frames, sequence set-down, global set-down).
#pragma once
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/FaultInjection.h"
#include "host/FileDialogAnswers.h"
#include "host/GpuDevice.h"
#include "host/Handles.h"
#include "host/HostRecord.h"
#include "host/HostTime.h"
#include "host/HostWorld.h"
#include "host/LayerAudio.h"
#include "host/LayerFrames.h"
#include "host/SmartFrames.h"
#include "host/ModuleLoader.h"
#include "host/ParamStore.h"
#include "host/PreRenderLayers.h"
#include "host/Personality.h"
#include "host/SuiteBroker.h"
#include "host/ThreadPool.h"
#include "platform/ae/EffectAPI.h"

namespace kova::host {

struct HostOptions {
  Personality personality = Personality::EffectHost;
  int threads = 0;  // threads of the iterate suites; 0 = every core
  GpuChoice gpu = GpuChoice::Off;  // the GPU device at index 0
};

// How one command is sent. By default the host passes both records and the
// parameter array, and params[0] carries no pixels.
struct CommandArgs {
  PF_LayerDef* output = nullptr;
  void* extra = nullptr;
  const PF_LayerDef* input_layer = nullptr;  // the input layer's world (also what checkout_param gives)
  bool input_by_checkout = false;            // params[0] without pixels; the layer only through checkout_param
  bool without_in_data = false;
  bool without_out_data = false;
  bool without_params = false;
  std::function<void(PF_InData&)> adjust_in;  // last change to in_data before the call
  const PF_SoundWorld* dest_sound = nullptr;   // the output record's sound world (audio render)
};

struct CommandResult {
  PF_Err err = PF_Err_NONE;
  PF_OutData out{};
  std::vector<int> changed_params;
  std::vector<SuiteCount> unbalanced;
  // PF_Cmd_GET_FLATTENED_SEQUENCE_DATA: the bytes of the flat copy the effect
  // returned. The host keeps them as a project would and disposes the handle, so
  // out.sequence_data is no longer valid then; the live sequence data stays.
  std::vector<uint8_t> flattened;
};

class Session {
 public:
  explicit Session(Module& module, HostOptions options = {});
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Module& module() { return module_; }
  Personality personality() const { return options_.personality; }
  bool editing_host() const { return options_.personality == Personality::EditingHost; }
  PF_ProgPtr effect_ref() { return reinterpret_cast<PF_ProgPtr>(this); }

  // The services behind the callbacks and suites.
  SuiteBroker& suites() { return suites_; }
  HandleRegistry& handles() { return handles_; }
  ParamStore& params() { return params_; }
  // The file dialogs the effect showed, and the answer they get.
  FileDialogAnswers& file_dialogs() { return file_dialogs_; }
  WorldStore& worlds() { return worlds_; }
  HostRecord& record() { return record_; }
  ThreadPool& pool() { return *pool_; }
  LayerAudio& layer_audio() { return layer_audio_; }
  LayerFrames& layer_frames() { return layer_frames_; }
  SmartFrames& smart_frames() { return smart_frames_; }
  PreRenderLayers& pre_render_layers() { return pre_render_layers_; }
  // Host calls refused on purpose (--inject).
  FaultInjector& faults() { return faults_; }
  // The GPU device at index 0 (null with --gpu off).
  HostGpuDevice* gpu_device() { return gpu_.get(); }

  // A picture for layer parameter `index` (null: none again): what the
  // parameter holds in every command's parameter array, what its check-outs give
  // and what the pre-render's layer check-out answers. The world must outlive
  // the session's commands.
  void SetLayer(int index, PF_EffectWorld* world);
  PF_EffectWorld* layer(int index) const;

  // Iterate suites: every pass stops with `err` (by default the host's interrupt)
  // once this many rows have been done (0: never).
  void InterruptIterateAfterRows(int rows, PF_Err err = PF_Interrupt_CANCEL) {
    interrupt_error_.store(err);
    interrupt_after_rows_.store(rows);
  }
  int interrupt_after_rows() const { return interrupt_after_rows_.load(); }
  PF_Err interrupt_error() const { return interrupt_error_.load(); }

  void SetTime(const HostTime& time);
  HostTime time() const;

  // Sends one command through EffectMain. Carries global and sequence data from
  // command to command (a new out_data->sequence_data replaces the live one,
  // except for the flattened copy of PF_Cmd_GET_FLATTENED_SEQUENCE_DATA), takes
  // back flagged parameter values, and records the command with the suites left
  // unbalanced.
  CommandResult Run(PF_Cmd cmd, const CommandArgs& args = {});

  // The life cycle, one command each; they return the command's result.
  PF_Err GlobalSetup();  // sends the command only the first time
  PF_Err ParamsSetup();
  PF_Err SequenceSetup();
  PF_Err SequenceResetup();
  PF_Err SequenceFlatten();  // the effect's flat copy becomes the live sequence data
  PF_Err UpdateParamsUI();
  PF_Err SequenceSetdown();
  PF_Err GlobalSetdown();
  // Global set-up (once), parameter set-up, sequence set-up, the settings, panel
  // update; stops at the first failing command and returns its result. Bad
  // settings throw HostError (bad input).
  PF_Err Start(const std::vector<ParamSetting>& settings = {});
  // Sequence set-down (when a sequence is set up) and global set-down; GPU
  // device set-down first when a set-up was sent.
  PF_Err Finish();

  // GPU device set-up of device 0 (the session's device's framework, none
  // without one): the effect's GPU data is kept for the frames and set-down.
  CommandResult GPUDeviceSetup();
  // GPU device set-down with the kept GPU data, which is then forgotten.
  CommandResult GPUDeviceSetdown();
  void* gpu_data() const;
  bool gpu_setup_sent() const;

  // The live sequence data (null when there is none).
  PF_Handle sequence_data() const;
  // Makes `h` (a handle of this session's registry, e.g. data read back from a
  // project) the live sequence data; the next re-set-up hands it to the effect,
  // and Finish() sets it down.
  void AdoptSequenceData(PF_Handle h);

  // One frame with the plain render command.
  CommandResult RenderFrame(HostWorld& input, HostWorld& output, bool input_by_checkout = false);
  // One frame with the smart-render command: the input layer at the current time
  // is smart check-out id 0; params[0] carries no pixels.
  struct SmartRenderOptions {
    bool without_params = false;        // no parameter array: the effect checks parameters out
    PF_Err input_error = PF_Err_NONE;   // answered by the input's check-out instead
    PF_Err output_error = PF_Err_NONE;  // answered by the output's check-out instead
    std::function<void(PF_InData&)> adjust_in;
    PF_EffectWorld* gpu_output = nullptr;  // GPU smart render into this GPU world
  };
  CommandResult SmartRenderFrame(HostWorld& input, HostWorld& output, const SmartRenderOptions& options);
  CommandResult SmartRenderFrame(HostWorld& input, HostWorld& output) { return SmartRenderFrame(input, output, {}); }
  // The smart pre-render command for an output request `rect` at `bitdepth`
  // (8, 16 or 32): the effect's output record, and the host's answers to its
  // layer check-outs (the input layer is `input`). The pre-render data stays
  // the caller's: give it back with ReleasePreRenderData.
  struct PreRenderResult {
    CommandResult command;
    PF_PreRenderOutput output{};
    std::vector<PreRenderCheckout> checkouts;
  };
  // With `on_gpu` the request names the session's GPU device (index 0) and its GPU data.
  PreRenderResult PreRenderFrame(HostWorld& input, const PF_LRect& rect, A_short bitdepth, bool on_gpu = false);
  // Calls the data's delete function; data without one counts as never freed.
  void ReleasePreRenderData(PF_PreRenderOutput& output);
  int pre_render_data_never_freed() const;
  // One frame as the effect host sends it: smart pre-render, then smart render
  // with the pre-render data, handing out by check-out id exactly the layers the
  // pre-render checked out (each at its check-out's time); the data is given
  // back afterwards. A failed pre-render is the result and no render follows.
  CommandResult SmartRoadFrame(HostWorld& input, HostWorld& output);
  // The same on the GPU device: smart pre-render with the device in its input,
  // then GPU smart render with the pre-render data and the GPU data, the layers
  // handed out as GPU worlds (check-out 0 the source, 50 the reflection when
  // given) and `output` as the output. A device whose set-up failed or gave no
  // GPU data renders with the CPU smart render instead (`cpu_input` and
  // `cpu_output`). Afterwards the host checks that the command left the
  // pre-render data unchanged, checked every layer and parameter in and
  // disposed of every GPU world it made; a breach joins gpu_breaches().
  struct GPUFrameWorlds {
    PF_EffectWorld* source = nullptr;
    PF_EffectWorld* output = nullptr;
    PF_EffectWorld* reflection = nullptr;
    bool without_params = false;
  };
  CommandResult GPUSmartRoadFrame(HostWorld& cpu_input, HostWorld& cpu_output, const GPUFrameWorlds& worlds,
                                  bool* rendered_on_gpu = nullptr);
  std::vector<std::string> gpu_breaches() const;

  // The user-changed-parameter command for parameter `index`, as a host sends it
  // when a person has changed that parameter in the panel or clicked it (the
  // value is already stored). Values the effect flags are taken back; when the
  // effect asks for a panel update (PF_OutFlag_SEND_UPDATE_PARAMS_UI) one
  // follows, and its failure becomes the result's error.
  // With `input_layer` the layer is there for checkout_param (params[0]
  // carries no pixels), as a host has it while its panel is used.
  CommandResult UserChangedParam(int index, const PF_LayerDef* input_layer = nullptr);
  // The about command's message; *err receives the result.
  std::string About(PF_Err* err = nullptr);

  // Live in_data of the command in progress is not kept; this is the one the next
  // command would get (for tests of the records).
  PF_InData MakeInData(const CommandArgs& args);

 private:
  void KeepFlattenedCopy(PF_Handle copy, std::vector<uint8_t>* bytes);  // state_mutex_ held
  // Before the first frame on a GPU device: its set-up (once); its error, or none.
  PF_Err GPUDeviceSetupBeforeFrame();
  CommandResult RunSmartRender(SmartFrame& frame, HostWorld& input, HostWorld& output, void* pre_render_data,
                               const SmartRenderOptions& options);

  Module& module_;
  HostOptions options_;
  SuiteBroker suites_;
  HandleRegistry handles_;
  ParamStore params_;
  FileDialogAnswers file_dialogs_;
  WorldStore worlds_;
  HostRecord record_;
  LayerAudio layer_audio_;
  LayerFrames layer_frames_;
  SmartFrames smart_frames_;
  PreRenderLayers pre_render_layers_;
  FaultInjector faults_;
  std::unique_ptr<ThreadPool> pool_;
  std::unique_ptr<HostGpuDevice> gpu_;
  PF_UtilCallbacks utils_{};
  std::atomic<int> interrupt_after_rows_{0};
  std::atomic<PF_Err> interrupt_error_{PF_Interrupt_CANCEL};

  mutable std::mutex state_mutex_;
  HostTime time_;
  PF_Handle global_data_ = nullptr;
  PF_Handle sequence_data_ = nullptr;
  A_long num_params_ = 1;
  bool global_setup_done_ = false;
  bool sequence_live_ = false;
  std::map<int, PF_EffectWorld*> layers_;
  int pre_render_data_never_freed_ = 0;
  void* gpu_data_ = nullptr;
  bool gpu_setup_sent_ = false;
  bool gpu_ready_ = false;  // set-up gave GPU data and the float GPU render flag
  std::vector<std::string> gpu_breaches_;
};

}  // namespace kova::host
