/*
 * Turns the host's typed parameter answers into the plain values the block is filled from. Read
 * fetches one answer, and the reader's accessors pass it to the conversion for the kind of control
 * wanted. An answer that could not be read has a type no conversion lists, so it falls to that
 * conversion's default.
 */
#include "gpu/SegmentParams.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/base/FloatToInt.h"

namespace kova {
namespace {

// An item one above `v`, held within int32.
int32_t ItemAbove(int64_t v) { return int32_t(std::clamp<int64_t>(v + 1, INT32_MIN, INT32_MAX)); }

// Unpacks three channels of `shift` bits each, blue lowest, and ignores the bits above them. With
// shift 8 and full 255, 0xFF8000 gives red 1, green 128 / 255 = 0.502 and blue 0.
SegmentColour ColourOfBits(uint64_t bits, int shift, float full) {
  const uint64_t mask = (uint64_t(1) << shift) - 1;
  return {float((bits >> (2 * shift)) & mask) / full, float((bits >> shift) & mask) / full, float(bits & mask) / full};
}

}  // namespace

float SegmentParamFloat(const PrParam& p) {
  switch (p.mType) {
    case PrParamType_Int8: return float(p.mInt8);
    case PrParamType_Int16: return float(p.mInt16);
    case PrParamType_Int32: return float(p.mInt32);
    case PrParamType_Int64: return float(p.mInt64);
    case PrParamType_Float32: return p.mFloat32;
    case PrParamType_Float64: return float(p.mFloat64);
    case PrParamType_Bool: return p.mBool ? 1.0f : 0.0f;
    default: return 0.0f;
  }
}

int32_t SegmentParamPopup(const PrParam& p) {
  switch (p.mType) {
    case PrParamType_Int8: return ItemAbove(p.mInt8);
    case PrParamType_Int16: return ItemAbove(p.mInt16);
    case PrParamType_Int32: return ItemAbove(p.mInt32);
    // Cut to 32 bits before the 1 is added, so 0x100000002 reads as 2 and gives item 3.
    case PrParamType_Int64: return ItemAbove(int32_t(uint32_t(uint64_t(p.mInt64))));
    case PrParamType_Float32: return ItemAbove(TruncFloatToInt32(p.mFloat32));
    case PrParamType_Float64: return ItemAbove(TruncToInt32(p.mFloat64));
    case PrParamType_Bool: return p.mBool ? 2 : 1;
    default: return 1;
  }
}

bool SegmentParamBool(const PrParam& p) {
  switch (p.mType) {
    case PrParamType_Int8: return p.mInt8 != 0;
    case PrParamType_Int16: return p.mInt16 != 0;
    case PrParamType_Int32: return p.mInt32 != 0;
    case PrParamType_Int64: return p.mInt64 != 0;
    case PrParamType_Float32: return p.mFloat32 != 0.0f;  // NaN counts as set
    case PrParamType_Float64: return p.mFloat64 != 0.0;
    case PrParamType_Bool: return p.mBool != 0;
    default: return false;
  }
}

SegmentColour SegmentParamColour(const PrParam& p) {
  switch (p.mType) {
    case PrParamType_Int64: return ColourOfBits(uint64_t(p.mInt64), 16, 65535.0f);
    case PrParamType_Int32: return ColourOfBits(uint32_t(p.mInt32), 8, 255.0f);
    case PrParamType_PrMemoryPtr: {
      if (!p.mMemoryPtr) return {};
      uint32_t v = 0;
      // Copied bytewise because the pointer comes untyped and may not be aligned for a 32-bit
      // read; four bytes must be readable there.
      std::memcpy(&v, p.mMemoryPtr, sizeof v);
      return ColourOfBits(v, 8, 255.0f);
    }
    default: return {};
  }
}

PrParam SegmentParams::Read(int32_t index) const {
  PrParam p{};
  if (!suite_ || !suite_->GetParam) return p;
  // Effect parameters count from 1 and segment ones from 0. A failed call may have written part of
  // p, so p is cleared again.
  if (suite_->GetParam(node_id_, index - 1, clip_time_, &p) != prSuiteError(suiteError_NoError)) p = PrParam{};
  return p;
}

}  // namespace kova
