// What the RF colour interference takes from the context, the same for every
// pixel of a frame: plain floats for every lane type of its formula
// (RfColourForm-inl.h).
#pragma once

namespace kova {

// rf = rfStrength/100, the pattern's angle rfAngle in radians and its
// frequency max(0.0001, rfFreq).
struct RfColourTerms {
  float rf, angle, freq;
};

}  // namespace kova
