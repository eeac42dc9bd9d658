// A started effect-host session for the library's preview benchmarks: kova-host's
// 1920 x 1080 test picture as the layer, "GPU Rendering" on for the CUDA road
// (kova-host's CUDA device) and off for the CPU road, and the parameter array
// and input record of a command.
#pragma once
#include <algorithm>
#include <thread>
#include <vector>

#include "host/ImageConvert.h"
#include "host/ModuleLoader.h"
#include "host/Session.h"
#include "host/TestPicture.h"
#include "platform/ae/FourCC.h"
#include "shell/ParamIndex.h"

namespace kova::host {

inline Module& PreviewBenchModule() {
  static Module module(KOVA_MODULE_PATH);
  return module;
}

inline int AllCores() { return int(std::max(1u, std::thread::hardware_concurrency())); }

// A started effect-host session with the 1920 x 1080 layer and the parameter
// array of a command.
struct PreviewBenchHost {
  Session session;
  HostWorld layer{1920, 1080, kFmtARGB8};
  std::vector<PF_ParamDef> records;
  std::vector<PF_ParamDef*> pointers;
  PF_InData in{};
  bool started = false;

  PreviewBenchHost(bool cuda, int threads)
      : session(PreviewBenchModule(), HostOptions{Personality::EffectHost, cuda ? 1 : threads,
                                                  cuda ? GpuChoice::Cuda : GpuChoice::Off}) {
    started = session.Start({ParamSetting::Parse(cuda ? "225=1" : "225=0")}) == PF_Err_NONE;
    ImageToWorld(MakeTestPicture(1920, 1080), layer);
    session.SetLayer(kParamInput, layer.world());
    in = session.MakeInData({});
    records = session.params().Snapshot();
    for (PF_ParamDef& r : records) pointers.push_back(&r);
  }
  ~PreviewBenchHost() { session.Finish(); }
};

}  // namespace kova::host
