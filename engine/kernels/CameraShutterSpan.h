// The camera shutter over the pixels of a span: each pixel's exposure window
// once for its three channels, and the factors of every channel of every pixel
// in lanes (engine/lanes/CameraShutterLanes.h, the same bits as the one-float
// formula). Every pixel ends as ApplyCameraShutter leaves it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/PixelState.h"
#include "engine/lanes/CameraShutterLanes.h"
#include "engine/stages/CameraShutterChannels.h"
#include "engine/stages/ScalarLane.h"
#include "engine/stages/ShutterRefresh.h"

namespace kova {

// Static: each kernel's file gets its own copy, inlined like its own functions.
static void CameraShutterOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  if (!ctx.shutterEnabled || n <= 0) return;
  float decay[3];
  CameraShutterDecays(ctx, decay);
  const ShutterWindowTerms settings = ShutterWindowTermsOf(ShutterSettingsOf(ctx));
  CameraShutterSpanArrays a;
  CameraShutterLaneTerms terms{};
  for (int32_t i = 0; i < n; ++i) {
    const ShutterWindow w = ShutterWindowAt(settings, CameraShutterRow(ctx, s[i]));
    if (i == 0) terms = CameraShutterLaneTerms{{ShutterDecayOf(decay[0]), ShutterDecayOf(decay[1]),
                                                ShutterDecayOf(decay[2])}, w.S, w.P, w.strength};
    a.open[i] = w.open;
    a.close[i] = w.close;
    for (int k = 0; k < 3; ++k) a.pulse[k][i] = ShutterPulseOf(w, k);
    a.r[i] = s[i].R;
    a.g[i] = s[i].G;
    a.b[i] = s[i].B;
  }
  for (int32_t i = n; i < kPixelSpanWidth; ++i) {
    a.open[i] = a.close[i] = a.r[i] = a.g[i] = a.b[i] = 0.0f;
    for (int k = 0; k < 3; ++k) a.pulse[k][i] = 0.0f;
  }
#if KOVA_HAVE_HWY
  CameraShutterLanes(terms, a, size_t(n));
#else
  float* colour[3] = {a.r, a.g, a.b};
  for (int32_t i = 0; i < n; ++i) {
    const float pulse[3] = {a.pulse[0][i], a.pulse[1][i], a.pulse[2][i]};
    for (int c = 0; c < 3; ++c)
      colour[c][i] *= ShutterPulsesFactorOf<ScalarLane>(a.open[i], a.close[i], pulse, terms.tau[c], terms.S,
                                                        terms.P, terms.strength);
  }
#endif
  for (int32_t i = 0; i < n; ++i) {
    s[i].R = a.r[i];
    s[i].G = a.g[i];
    s[i].B = a.b[i];
  }
}

}  // namespace kova
