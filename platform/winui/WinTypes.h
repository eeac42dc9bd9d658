// The Windows scalar types and the small geometry records the library window
// and its preview use, under their Windows names and sizes.
#pragma once
#include <cstdint>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using LONG = int32_t;
using UINT = uint32_t;
using BOOL = int32_t;

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};

struct POINT {
  LONG x;
  LONG y;
};

static_assert(sizeof(RECT) == 16, "RECT is four 32-bit edges");
