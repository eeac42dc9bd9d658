// Per-thread sampler settings. Each pixel kernel sets them for its thread at the
// start of every pixel (edge mode from the render context, the origin switch from
// its world-origin flag) and clears the origin switch at the end; the samplers
// without a settings argument read them. A kernel's own stages hand the same
// settings to the samplers directly (SampleSource in engine/kernels/KernelTraits.h), so a
// sample does not pay for a thread-local look-up. Every host
// thread starts with the origin switch off and edge mode 2.
#pragma once
#include <cstdint>

namespace kova {

enum : int32_t {
  kEdgeTransparent = 1,  // outside the image: all channels 0
  kEdgeOpaqueBlack = 2,  // outside the image: full alpha, black colour
  kEdgeMirror = 3,       // positions reflected back into the image
};

struct SamplerThreadState {
  bool subtractOrigin = false;  // subtract the image's origin from every position first
  int32_t edgeMode = kEdgeOpaqueBlack;
};

inline thread_local SamplerThreadState tSamplerState;

inline SamplerThreadState& CurrentSamplerState() { return tSamplerState; }

// An edge mode clamped to 1..3.
inline int32_t ClampedEdgeMode(int32_t mode) {
  return mode < kEdgeTransparent ? kEdgeTransparent : (mode > kEdgeMirror ? kEdgeMirror : mode);
}

// Sets the calling thread's edge mode, clamped to 1..3.
inline void SetSamplerEdgeMode(int32_t mode) { tSamplerState.edgeMode = ClampedEdgeMode(mode); }

inline void SetSamplerSubtractOrigin(bool on) { tSamplerState.subtractOrigin = on; }

}  // namespace kova
