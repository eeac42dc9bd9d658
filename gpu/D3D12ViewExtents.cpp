/*
 * Works out how far into each bound buffer a shader will reach, from the frame sizes and pitches
 * in its constant record. The shader's name selects the record type, the record is copied out only
 * if its size matches, and the extents follow from its fields. One extent that cannot be computed
 * makes the whole answer empty.
 */
#include "gpu/D3D12ViewExtents.h"

#include <cstring>

#include "gpu/KOVA_Shared.h"
#include "gpu/kernels/KOVA_KernelConstants.h"

namespace kova {
namespace {

constexpr uint64_t kPixelBytes = 16;

// Rows of `width` float4 pixels, `pitch` pixels apart: the bytes up to the last
// pixel of the last row.
std::optional<uint64_t> ViewFrameBytes(int64_t pitch, uint64_t width, uint64_t height) {
  // An empty frame is settled first, as height - 1 would wrap at zero.
  if (width == 0 || height == 0) return uint64_t(0);
  if (pitch < 0) return std::nullopt;
  // The last row counts only its width: pitch 120, width 100 and height 10 give (9 * 120 + 100) *
  // 16 = 18880 bytes.
  return ((height - 1) * uint64_t(pitch) + width) * kPixelBytes;
}

template <typename Record>
std::optional<Record> ConstantRecord(const void* cb, size_t bytes) {
  if (!cb || bytes != sizeof(Record)) return std::nullopt;
  Record record;
  std::memcpy(&record, cb, sizeof record);
  return record;
}

}  // namespace

std::optional<D3D12ViewBytes> D3D12ShaderViewBytes(std::string_view name, const void* cb, size_t bytes) {
  // t1 starts at 0 because most shaders here have no second source; the other two stay empty until
  // a branch sets them.
  std::optional<uint64_t> t0, t1 = uint64_t(0), u0;
  if (name == "KOVACopyKernel") {
    const auto c = ConstantRecord<CopyKernelConstants>(cb, bytes);
    if (!c) return std::nullopt;
    t0 = ViewFrameBytes(c->inSrcPitch, c->inWidth, c->inHeight);
    u0 = ViewFrameBytes(c->inDstPitch, c->inWidth, c->inHeight);
  } else if (name == "KOVARenderKernel") {
    const auto c = ConstantRecord<RenderKernelConstants>(cb, bytes);
    if (!c) return std::nullopt;
    t0 = ViewFrameBytes(c->inSrcPitch, c->inWidth, c->inHeight);
    u0 = ViewFrameBytes(c->inDstPitch, c->inWidth, c->inHeight);
  } else if (name == "KOVABloomCompositeKernel") {
    const auto c = ConstantRecord<BloomKernelConstants>(cb, bytes);
    if (!c) return std::nullopt;
    t0 = ViewFrameBytes(c->inSrcPitch, c->inWidth, c->inHeight);
    u0 = ViewFrameBytes(c->inDstPitch, c->inWidth, c->inHeight);
    // The reference layer is read only when the block says it is there.
    if (c->p.hasRefLayer > 0.5f) t1 = ViewFrameBytes(c->inRefPitch, c->inRefWidth, c->inRefHeight);
  } else if (name == "KOVAAPLCollectKernel") {
    const auto c = ConstantRecord<APLKernelConstants>(cb, bytes);
    if (!c) return std::nullopt;
    t0 = ViewFrameBytes(c->inSrcPitch, c->inSrcW, c->inSrcH);
    // The output is 4 bytes a sample, packed without a pitch. The cast widens the whole product to
    // 64 bits.
    u0 = uint64_t(c->inSampW) * c->inSampH * 4;
  } else {
    return std::nullopt;
  }
  if (!t0 || !t1 || !u0) return std::nullopt;
  return D3D12ViewBytes{*t0, *t1, *u0};
}

}  // namespace kova
