// The camera shutter over the pixels of a span: each pixel's exposure window
// once for its three channels, and every exponential of every channel of every
// pixel taken together in lanes (VectorMathOver, the same bits as the one-value
// exponentials). Every pixel ends as ApplyCameraShutter leaves it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/PixelState.h"
#include "engine/lanes/VectorMathArrays.h"
#include "engine/stages/CameraShutterChannels.h"
#include "engine/stages/ShutterRefresh.h"

namespace kova {

// Static: each kernel's file gets its own copy, inlined like its own functions.
static void CameraShutterOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  if (!ctx.shutterEnabled) return;
  float decay[3];
  CameraShutterDecays(ctx, decay);
  const ShutterSettings settings = ShutterSettingsOf(ctx);
  ShutterWindow w[kPixelSpanWidth];
  for (int32_t i = 0; i < n; ++i) w[i] = ShutterWindowAt(settings, CameraShutterRow(ctx, s[i]));
  // Three pulses of two exponentials for each channel of each pixel at most.
  constexpr size_t kMost = size_t(kPixelSpanWidth) * 3 * 3 * 2;
  float args[kMost], exps[kMost];
  size_t count = 0;
  auto list = [&](float x) {
    args[count++] = x;
    return 0.0f;
  };
  for (int32_t i = 0; i < n; ++i)
    for (int32_t c = 0; c < 3; ++c) ShutterFactorOf(w[i], decay[c], list);
  VectorMathOver(VectorMathOp::kExp, args, nullptr, count, exps);
  size_t at = 0;
  auto take = [&](float) { return exps[at++]; };
  for (int32_t i = 0; i < n; ++i) {
    s[i].R *= ShutterFactorOf(w[i], decay[0], take);
    s[i].G *= ShutterFactorOf(w[i], decay[1], take);
    s[i].B *= ShutterFactorOf(w[i], decay[2], take);
  }
}

}  // namespace kova
