// The 16-bit and float pixel kernels are not built yet. Until they are, the
// frame driver renders 8-bit outputs only and answers a 16-bit or float output
// with a copy of the input (never with the 8-bit kernel), noting it once per
// process on stderr. This file goes when those kernels are built.
#pragma once

namespace kova {

// True when the pixel kernel of the output's depth exists.
inline bool PixelKernelBuiltFor(bool isDeep) { return !isDeep; }

// One stderr line per process and depth: the kernel is missing, the input is copied.
void NoteMissingPixelKernel(bool isFloat);

}  // namespace kova
