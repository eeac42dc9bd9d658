// The float pixel kernel is not built yet. Until it is, the frame driver
// answers a float output with a copy of the input (never with another kernel),
// noting it once per process on stderr. This file goes when that kernel is built.
#pragma once

namespace kova {

// True when the pixel kernel of the output's depth exists (8-bit and 16-bit).
inline bool PixelKernelBuiltFor(bool isFloat) { return !isFloat; }

// One stderr line per process: the float kernel is missing, the input is copied.
void NoteMissingPixelKernel();

}  // namespace kova
