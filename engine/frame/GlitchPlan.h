// The sync-glitch plan of a frame: whether a glitch event covers the current
// refresh frame, for how many frames more, of which kind, and where its window
// and source offset lie. Stateless: a look-back over the last five frames'
// hashes finds an event that started earlier. One planner serves the CPU
// render context and the GPU parameter block (32-bit float on both).
#pragma once
#include <cstdint>

#include "engine/base/FloatToInt.h"
#include "engine/frame/KOVARenderContext.h"

namespace kova {

struct GlitchPlanInputs {
  float intensity;     // Glitch Intensity, percent
  float seconds;       // frame time in seconds, before posterising
  float posterizeFPS;  // steps per second; at most 0.0001 means off
  bool ntsc;           // 60 Hz refresh frames when set, else 50 Hz
};

struct GlitchPlan {
  float frameIndex = 0.0f;  // floor(refresh rate x time); 0 when the intensity is off
  int32_t hold = 0;         // frames the event still lasts, 0 for none
  int32_t mode = 0;         // 0 none, 1..4 event kind
  float winX0 = 0.0f, winX1 = 1.0f, winY0 = 0.0f, winY1 = 1.0f;
  float srcOffX = 0.0f, srcOffY = 0.0f;
  float srcScaleX = 1.0f, srcScaleY = 1.0f;
};

GlitchPlan ComputeGlitchPlan(const GlitchPlanInputs& in);

// The frame index into an integer field wraps like the host's time; a float field keeps it.
inline void StoreFrameIndex(int32_t& field, float frameIndex) { field = TruncToInt32Wrapping(frameIndex); }
inline void StoreFrameIndex(float& field, float frameIndex) { field = frameIndex; }

// Writes a plan into a record that names its glitch fields like the render context
// and the GPU block do (counts and mode as int32 or as float).
template <typename Record>
void StoreGlitchPlan(Record& r, const GlitchPlan& p) {
  StoreFrameIndex(r.glitchFrameIdx, p.frameIndex);
  r.glitchHold = decltype(r.glitchHold)(p.hold);
  r.glitchMode = decltype(r.glitchMode)(p.mode);
  r.glitchWinX0 = p.winX0;
  r.glitchWinX1 = p.winX1;
  r.glitchWinY0 = p.winY0;
  r.glitchWinY1 = p.winY1;
  r.glitchSrcOffX = p.srcOffX;
  r.glitchSrcOffY = p.srcOffY;
  r.glitchSrcScaleX = p.srcScaleX;
  r.glitchSrcScaleY = p.srcScaleY;
}

// The context's glitch plan: intensity `glitchIntensity`, the CPU seconds of
// `timeValue` / (`timeScale` + 1), `posterizeFPS`, 60 Hz when `refreshRate` is 1.
// Writes glitchFrameIdx, glitchHold, glitchMode and the eight window fields.
void DeriveGlitchPlan(KOVARenderContext& ctx);

}  // namespace kova
