// Phosphor persistence before the pixel pass: an accumulator that starts as a
// copy of the current source frame and gets up to eight earlier source frames
// added, each weighted per colour channel by the persistence weight raised to
// the frame's age. The kernels then sample the accumulator instead of the
// source.
#pragma once
#include <cmath>
#include <cstdint>

#include "engine/frame/KOVARenderContext.h"
#include "platform/ae/EffectAPI.h"
#include "platform/ae/SuiteHandler.h"

namespace kova {

inline constexpr const char* kTemporalSizeOverflowMessage = "Temporal blending disabled (size overflow)";
inline constexpr const char* kTemporalAllocationMessage = "Temporal blending disabled (allocation failed)";

// Adds src into acc channel by channel over acc's size (src has at least that
// size); alpha untouched. Float: acc += w × src, no clamp. 16-bit and 8-bit:
// acc = min(acc + truncate(src × w), full scale). 516 for a missing world or
// pixel pointer, else 0.
PF_Err AddWeightedWorld(PF_EffectWorld* acc, const PF_EffectWorld* src, float wR, float wG, float wB, bool isFloat,
                        bool isDeep);

// The weight of the earlier frame `age` frames back: w^age (worked in double).
inline float EarlierFrameWeight(float w, int32_t age) { return float(std::pow(double(w), age)); }

// The accumulator of one render, released when the render call returns: a
// world from "PF World Suite" 1 for 8-bit and 16-bit outputs, a world record
// over a locked host memory handle for float outputs.
class PersistenceAccumulator {
 public:
  PersistenceAccumulator(PF_InData* in_data, SuiteHandler& suites) : in_data_(in_data), suites_(suites) {}
  ~PersistenceAccumulator() { Release(); }
  PersistenceAccumulator(const PersistenceAccumulator&) = delete;
  PersistenceAccumulator& operator=(const PersistenceAccumulator&) = delete;

  // Builds the accumulator for the frame when the context asks for blending
  // (not in the editing host, persistence on, a weight above 0.01, a frame count
  // above 0). True when the accumulator exists; it is then world().
  bool Blend(PF_OutData* out_data, const KOVARenderContext& ctx, PF_EffectWorld* input, bool floatOutput);

  PF_EffectWorld* world() { return live_ ? &world_ : nullptr; }
  void Release();

 private:
  // Makes the accumulator as a copy of the input; writes the message and
  // returns false when it cannot.
  bool MakeFloat(PF_OutData* out_data, const PF_EffectWorld& input);
  bool MakeWorld(PF_OutData* out_data, PF_EffectWorld* input);
  void Message(PF_OutData* out_data, const char* text);

  PF_InData* in_data_;
  SuiteHandler& suites_;
  PF_EffectWorld world_{};
  bool live_ = false;
  PF_Handle handle_ = nullptr;  // float accumulator's memory (locked while live)
  bool suiteWorld_ = false;     // the world came from "PF World Suite"
};

}  // namespace kova
