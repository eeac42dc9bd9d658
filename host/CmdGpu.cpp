// kova-host gpu: the effect's GPU device set-up and set-down on the device of
// --gpu (index 0), after global set-up, as one JSON line: the framework and
// index, each command's result (set-up's out_flags2 and whether GPU data came
// back), the OpenCL kernels the effect created and what it released, and every
// leak the host sees (handles, suites, OpenCL, CUDA and Direct3D 12 objects).
// Exits 1 after the JSON when a command returned an error.
#include "host/CliHost.h"
#include "host/CommandTable.h"
#include "host/FrameOptions.h"
#include "host/HostError.h"
#include "host/Json.h"
#include "host/OpenCLLayer.h"

namespace kova::host {

int RunGpu(CommandLine& args, CliStreams& io) {
  const std::vector<InjectedFault> faults = ReadInjectOption(args);
  CliHostOptions options = ReadHostOptions(args);
  args.Finish();

  CliHost host = OpenCliHost(options);
  Session& session = *host.session;
  if (PF_Err e = session.GlobalSetup()) {
    session.Finish();
    ReportHost(session, host.verbose, io.err);
    throw HostError(kExitFailure, "global set-up failed with error " + std::to_string(e));
  }
  for (const InjectedFault& f : faults) session.faults().Add(f);
  const CommandResult setup = session.GPUDeviceSetup();
  const bool had_gpu_data = session.gpu_data() != nullptr;
  const CommandResult setdown = session.GPUDeviceSetdown();
  session.Finish();
  const OpenCLLayerRecord opencl = OpenCLLayerState();

  Json doc = Json::Object();
  doc.Set("framework", session.gpu_device() ? int(session.gpu_device()->framework()) : 0);
  doc.Set("device_index", 0);
  Json setup_json = Json::Object();
  setup_json.Set("result", setup.err);
  setup_json.Set("out_flags2", setup.out.out_flags2);
  setup_json.Set("gpu_data", had_gpu_data);
  doc.Set("setup", std::move(setup_json));
  Json setdown_json = Json::Object();
  setdown_json.Set("result", setdown.err);
  doc.Set("setdown", std::move(setdown_json));
  Json kernels = Json::Array();
  for (const std::string& k : opencl.kernels_created) kernels.Push(k);
  Json released = Json::Object();
  released.Set("kernels", opencl.kernels_released);
  released.Set("programs", opencl.programs_released);
  Json opencl_json = Json::Object();
  opencl_json.Set("kernels", std::move(kernels));
  opencl_json.Set("released", std::move(released));
  doc.Set("opencl", std::move(opencl_json));
  Json leaks = Json::Array();
  for (const std::string& p : HostProblems(session)) leaks.Push(p);
  doc.Set("leaks", std::move(leaks));
  io.out << doc.Dump(-1) << "\n";
  io.out.flush();
  ReportHost(session, host.verbose, io.err);
  if (setup.err) throw HostError(kExitFailure, "GPU device set-up returned " + std::to_string(setup.err));
  if (setdown.err) throw HostError(kExitFailure, "GPU device set-down returned " + std::to_string(setdown.err));
  return 0;
}

}  // namespace kova::host
