// One running pixel's entry in the signal loss's lane arrays
// (SignalLossSpanLanes): its colour, the values its row and slot share, φ's
// cosine and sine, and, for the edge cross-colour, the wave and the lumas of
// the side samples.
#pragma once
#include <cstdint>

#include "engine/kernels/PixelState.h"
#include "engine/lanes/SignalLossLanes.h"
#include "engine/stages/SignalLoss.h"

namespace kova {

// Pixel q with its work w at j: the chroma's turn (cp, sp), the flicker's
// factor, the dropout (gains 1 where the row pair did not drop out), the snow
// and the flake's and grain's seeds.
inline void SetSignalLossLane(SignalLossSpanLanes& v, int32_t j, const PixelState& q, const SignalLossWork& w,
                              float cp, float sp, float flicker, const SignalLossDropout& drop,
                              const SignalLossSnowDraw& snow, int32_t flakeSeed, int32_t grainSeed) {
  v.R[j] = q.R;
  v.G[j] = q.G;
  v.B[j] = q.B;
  v.a[j] = w.a;
  v.cp[j] = cp;
  v.sp[j] = sp;
  v.flicker[j] = flicker;
  v.loss[j] = w.loss;
  v.chromaLoss[j] = w.chromaLoss;
  v.cg[j] = drop.dropped ? drop.cg : 1.0f;
  v.yg[j] = drop.dropped ? drop.yg : 1.0f;
  v.snowOn[j] = snow.on ? 1.0f : 0.0f;
  v.flakes[j] = snow.flakes ? 1.0f : 0.0f;
  v.m[j] = snow.m;
  v.wNoise[j] = q.wNoise;
  v.x[j] = q.px;
  v.y[j] = q.py;
  v.flakeSeed[j] = flakeSeed;
  v.grainSeed[j] = grainSeed;
}

// The edge cross-colour's wave and the side samples right (fx + 1) and left (fx − 1) at j.
inline void SetSignalLossEdgeLane(SignalLossSpanLanes& v, int32_t j, float wave, const WorkPixel& right,
                                  const WorkPixel& left) {
  v.wave[j] = wave;
  v.rightY[j] = L601(right.r, right.g, right.b);
  v.leftY[j] = L601(left.r, left.g, left.b);
}

}  // namespace kova
