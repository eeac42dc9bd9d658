// Rendering at a reduced internal resolution: the pass renders into a smaller
// world (the kernels scale their coordinates by the reduction factor, so the
// whole full-size source is still sampled) and a nearest-neighbour pass enlarges
// it to the output.
#pragma once
#include <cstdint>

#include "engine/frame/KOVARenderContext.h"
#include "platform/ae/EffectAPI.h"
#include "platform/ae/SuiteHandler.h"

namespace kova {

// 2, 3 or 4 for "Internal Resolution" items 2..4 ("Half", "Third", "Quarter"),
// 1 for any other item and always 1 for a float output.
int32_t DownsampleFactorFor(int32_t internalResolution, bool floatOutput);

// max(1, side / factor), integer division.
int32_t ReducedSide(int32_t side, int32_t factor);

// Pixel callbacks of the enlarging pass: the pixel (x / d, y / d) of the
// context's lowResWorld, clamped into it. 4 bytes or 8 bytes copied; the input
// pixel is not read.
PF_Err UpscaleNearest8(void* refcon, A_long x, A_long y, PF_Pixel8* inPixel, PF_Pixel8* outPixel);
PF_Err UpscaleNearest16(void* refcon, A_long x, A_long y, PF_Pixel16* inPixel, PF_Pixel16* outPixel);

// The reduced world of one render, disposed when the render returns.
class ReducedWorld {
 public:
  ReducedWorld(PF_InData* in_data, SuiteHandler& suites) : in_data_(in_data), suites_(suites) {}
  ~ReducedWorld() { Release(); }
  ReducedWorld(const ReducedWorld&) = delete;
  ReducedWorld& operator=(const ReducedWorld&) = delete;

  // Sets downsampleFactor, lowResWidth and lowResHeight for `output`; in the
  // effect host with a factor above 1 makes the reduced world (cleared, deep
  // when the output is) and points lowResWorld at it. A world that cannot be
  // made leaves factor 1 and the output's size. True when a reduced world exists.
  bool Prepare(KOVARenderContext& ctx, const PF_EffectWorld& output, bool floatOutput);

  PF_EffectWorld* world() { return live_ ? &world_ : nullptr; }
  void Release();

 private:
  PF_InData* in_data_;
  SuiteHandler& suites_;
  PF_EffectWorld world_{};
  bool live_ = false;
};

}  // namespace kova
