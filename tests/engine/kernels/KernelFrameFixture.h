// A frame for driving the pixel kernels whole: an input picture, an output of
// the same size, the declared parameter defaults with a case's settings, and the
// render context built from them as the frame driver builds it, in an effect host.
#pragma once
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "tests/engine/FakeSuites.h"
#include "TestImage.h"
#include "engine/formats/PixelFormats.h"
#include "engine/frame/KOVARenderContext.h"
#include "engine/frame/PreparedSource.h"
#include "engine/frame/RenderContextBuild.h"
#include "shell/ParamDeclare.h"
#include "shell/ParamTable.h"

namespace kova_test {

// Parameter index and value (an item for a pop-up).
using KernelSettings = std::vector<std::pair<int, double>>;

class KernelFrame {
 public:
  // A w x h frame at `depth` (8, 16 or 32) at `seconds`; colour(x, y, rgb) gives
  // the input's colour on 0..1 (1.0 is 32768 at 16 bits).
  template <typename Colour>
  KernelFrame(int32_t w, int32_t h, int depth, double seconds, const KernelSettings& settings, Colour colour)
      : input(w, h, w * 4 * Bytes(depth), 0, depth == 8 ? 0 : PF_WorldFlag_DEEP),
        output(w, h, w * 4 * Bytes(depth), 0, depth == 8 ? 0 : PF_WorldFlag_DEEP),
        defs_(kova::kParamCount),
        params_(kova::kParamCount) {
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        float rgb[3];
        colour(x, y, rgb);
        if (depth == 8)
          input.SetPixel<uint8_t>(x, y, 255, uint8_t(rgb[0] * 255.0f), uint8_t(rgb[1] * 255.0f),
                                  uint8_t(rgb[2] * 255.0f));
        else if (depth == 16)
          input.SetPixel<uint16_t>(x, y, 32768, uint16_t(rgb[0] * 32768.0f), uint16_t(rgb[1] * 32768.0f),
                                   uint16_t(rgb[2] * 32768.0f));
        else
          input.SetPixel<float>(x, y, 1.0f, rgb[0], rgb[1], rgb[2]);
      }
    if (depth == 32) fake_.worldFormats[&input.world] = fake_.worldFormats[&output.world] = kova::kFmtARGB32;
    for (int i = kova::kParamFirstDeclared; i <= kova::kParamLastDeclared; ++i)
      defs_[i] = kova::MakeParamDef(kova::ParamRowAt(i));
    defs_[0].u.ld = input.world;
    for (int i = 0; i < kova::kParamCount; ++i) params_[i] = &defs_[i];
    for (const auto& [index, value] : settings) {
      PF_ParamDef& d = defs_[index];
      if (d.param_type == PF_Param_POPUP) d.u.pd.value = A_long(value);
      else if (d.param_type == PF_Param_CHECKBOX) d.u.bd.value = A_long(value);
      else d.u.fs_d.value = value;
    }
    in_ = fake_.InData(false);
    in_.time_scale = 30000;
    in_.time_step = 1000;
    in_.current_time = A_long(std::lround(seconds * 30000.0));

    kova::FrameRequest req;
    req.in_data = &in_;
    req.params = params_.data();
    req.input = &input.world;
    req.output = &output.world;
    req.out = kova::ClassifyOutput(&in_, &output.world);
    kova::BuildRenderContext(req, trail_, ctx);
    kova::PrepareSourceView(ctx);
  }
  KernelFrame(const KernelFrame&) = delete;
  KernelFrame& operator=(const KernelFrame&) = delete;

  TestImage input, output;
  kova::KOVARenderContext ctx{};

 private:
  static int32_t Bytes(int depth) { return depth == 8 ? 1 : depth == 16 ? 2 : 4; }

  FakeSuites fake_;
  std::vector<PF_ParamDef> defs_;
  std::vector<PF_ParamDef*> params_;
  PF_InData in_{};
  kova::ParamCheckout trail_;
};

}  // namespace kova_test
