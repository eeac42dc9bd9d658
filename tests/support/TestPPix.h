// A frame of the editing host as the GPU filter tests' PPix suites describe it:
// its format, bounds, row bytes and device memory.
#pragma once
#include <cstdint>

#include "platform/premiere/PrGPUFilterSuites.h"

struct PPix {
  uint32_t format;
  prRect bounds;
  int32_t rowBytes;
  void* data;
};
