// The overdriven amplifier: an asymmetric soft clip.
#pragma once

namespace kova {

// a = (amount * 20 + 1) * s; above 0.8 the excess is halved; then below -0.6
// the excess is scaled by 0.8; the result is tanh(a) * 0.8.
float SoftClip(float s, float amount);

}  // namespace kova
