/*
 * Renders an 8-bit image on the CPU from the parameter block of floats that the GPU path uses. The
 * block is first turned into a render context: fields of equal name are copied, then fixed,
 * corrected and derived values are laid over them. The entry point wraps the caller's pixels as a
 * world, builds that context, prepares the source and sampler, and renders spans. A grid step of 1
 * renders straight into the destination; a larger one renders a small grid and repeats its cells.
 */
#include "engine/frame/CPURenderFromGPUParams.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "engine/base/FloatToInt.h"
#include "engine/frame/PerFrameValues.h"
#include "engine/frame/PreparedSource.h"
#include "engine/kernels/RenderPixel8.h"
#include "engine/base/SamplerState.h"
#include "engine/frame/SourceAnalysis.h"

namespace kova {
namespace {

// A context field filled from the block field of the same name.
struct PlainCopy {
  RenderContextField field;
  // Byte offset of the value in the block, where it is read as a 4-byte float.
  uint32_t blockOffset;
};

// Context fields that share a block field's name but that this builder sets
// its own way.
bool SetOwnWay(const char* name) {
  // These need more than a copy, such as a change of scale or a fallback. A name added here must
  // also be set in BuildRenderContextFromBlock, or it keeps the caller's value.
  static constexpr const char* kOwn[] = {"scanOpacity", "ssRenderScale", "ssOutputWidth", "ssOutputHeight",
                                         "refreshRate", "wireSeed",      "fieldShiftEnabled"};
  return std::any_of(std::begin(kOwn), std::end(kOwn), [name](const char* o) { return std::strcmp(o, name) == 0; });
}

// Every context field named like a block field, in context order, paired once
// from the two field lists.
const std::vector<PlainCopy>& PlainCopies() {
  // Built on the first call and shared afterwards; the language makes this initialisation safe
  // across threads.
  static const std::vector<PlainCopy> copies = [] {
    std::vector<PlainCopy> v;
    for (const RenderContextField& f : RenderContextFieldTable()) {
      if (f.type == RenderContextFieldType::World || SetOwnWay(f.name)) continue;
      // The match is by exact name, so renaming a field on one side alone silently ends its copy.
      for (const KOVAGPUParamsField& b : KOVAGPUParamsFieldTable())
        if (std::strcmp(f.name, b.name) == 0) v.push_back({f, b.offset});
    }
    return v;
  }();
  return copies;
}

float BlockValue(const KOVAGPUParams& block, uint32_t offset) {
  float x;
  // The field is found by offset, so its bytes are copied instead of naming a member.
  std::memcpy(&x, reinterpret_cast<const uint8_t*>(&block) + offset, sizeof x);
  return x;
}

void CopyPlain(const KOVAGPUParams& block, KOVARenderContext& ctx) {
  uint8_t* base = reinterpret_cast<uint8_t*>(&ctx);
  for (const PlainCopy& c : PlainCopies()) {
    const float x = BlockValue(block, c.blockOffset);
    uint8_t* p = base + c.field.offset;
    switch (c.field.type) {
      case RenderContextFieldType::Double: {
        const double d = x;
        std::memcpy(p, &d, sizeof d);
        break;
      }
      case RenderContextFieldType::Float: std::memcpy(p, &x, sizeof x); break;
      case RenderContextFieldType::Int32: {
        const int32_t i = TruncFloatToInt32(x);
        std::memcpy(p, &i, sizeof i);
        break;
      }
      // Above one half is true; exactly 0.5 and NaN are false.
      case RenderContextFieldType::Bool: *p = x > 0.5f; break;
      case RenderContextFieldType::World: break;
    }
  }
}

}  // namespace

// The context keeps the `srcWorld` pointer, so the world must outlive it. Fields with no block
// counterpart and no assignment below keep what the caller put there, which is why the caller
// passes a zeroed context.
void BuildRenderContextFromBlock(const KOVAGPUParams& block, PF_EffectWorld* srcWorld, KOVARenderContext& ctx) {
  // 1. The block's values, then this builder's own.
  CopyPlain(block, ctx);
  // These assignments must follow the copy, which could otherwise overwrite them with block values
  // of the same name.
  ctx.srcWorld = srcWorld;
  ctx.width = srcWorld ? srcWorld->width : 0;
  ctx.height = srcWorld ? srcWorld->height : 0;
  ctx.isPremiere = true;
  ctx.colorTempMode = 2;
  ctx.drsEnabled = false;
  ctx.drsScalePercent = 100;
  ctx.drsScale = 1.0;
  ctx.fastMode = false;
  ctx.wireSeed = 0;
  ctx.internalResolution = 1;
  // The block holds a fraction and the context a percentage: 0.25 becomes 25.
  ctx.scanOpacity = double(block.scanOpacity) * 100.0;
  ctx.ssRenderScale = block.ssRenderScale > 0.001f ? double(block.ssRenderScale) : 1.0;
  // A size of 1 or less, or NaN, falls back to the source size, so width and height have to be set
  // before this.
  ctx.ssOutputWidth = block.ssOutputWidth > 1.0f ? double(block.ssOutputWidth) : double(ctx.width);
  ctx.ssOutputHeight = block.ssOutputHeight > 1.0f ? double(block.ssOutputHeight) : double(ctx.height);
  ctx.tearEnabled = block.tearStrength > 0.001f;
  // The speed is signed, so its magnitude decides and a negative roll counts too.
  ctx.rollEnabled = std::fabs(block.rollSpeed) > 0.001f;
  ctx.fieldShiftEnabled = block.fieldShift > 0.001f;
  ctx.humEnabled = block.humStrength > 0.001f;
  // Held to what the kernels honour: CRT Gamma to its slider's range (NaN to its
  // low end), the internal-resolution divisor to its largest.
  ctx.crtGamma = double(std::fmin(KOVA_CRT_GAMMA_MAX, std::fmax(KOVA_CRT_GAMMA_MIN, block.crtGamma)));

  // 2. Refresh mode: truncated, within 0..3; Auto decided from the source.
  ctx.refreshRate = std::clamp(TruncFloatToInt32(block.refreshRate), 0, 3);
  // Detection uses the source and the size set above, and replaces the 0 before the derived values
  // are computed.
  if (ctx.refreshRate == 0) ctx.refreshRate = DetectVideoStandard(srcWorld, ctx.width, ctx.height, kSourceDepth8);

  // 3. Grid step.
  const float most = float(KOVA_DOWNSAMPLE_SCALE_MAX);
  const float scale = block.downsampleScale > most ? most : block.downsampleScale;  // NaN stays NaN: step 1
  const int32_t s = GridStepFromDownsampleScale(double(scale), ctx.width, ctx.height);
  ctx.downsampleFactor = s;
  // Rounded up so that a partial cell at the edge is kept: width 1921 with step 2 gives (1921 + 1)
  // / 2 = 961 cells. The step must be at least 1.
  ctx.lowResWidth = (ctx.width + s - 1) / s;
  ctx.lowResHeight = (ctx.height + s - 1) / s;

  // 4. The frame's derived values.
  DeriveRefreshFlicker(ctx);
  const int32_t q = TruncFloatToInt32(block.quality);
  // Quality is truncated first, so 2.7 counts as 2 and asks for 5; anything lower asks for 3 and
  // anything higher for 9.
  ctx.tapCount = BeamTapCount(q < 2 ? 3 : (q == 2 ? 5 : 9), ctx.width, ctx.maskPitch);
  ctx.spotSigma = SpotSigma(ctx.motionBlur, ctx.bloom, ctx.phosphor, ctx.beamGain);
  // The floor of 0.5 limits the inverse to 2 and avoids division by zero; NaN also yields 2,
  // because std::max then returns its first argument.
  ctx.invScanThickness = 1.0 / std::max(0.5, ctx.scanThickness);
}

}  // namespace kova

int KOVA_CPURenderFromGPUParams(const void* src, int32_t srcRowBytes, void* dst, int32_t dstRowBytes, int32_t width,
                                int32_t height, const KOVAGPUParams* block) {
  using namespace kova;
  if (!src || !dst || !block || width <= 0 || height <= 0) return -1;
  const int64_t rowNeed = int64_t(width) * 4;
  // Both pitches must hold 4 bytes a pixel, which also rules out negative pitches.
  if (int64_t(srcRowBytes) < rowNeed || int64_t(dstRowBytes) < rowNeed) return -1;

  PF_EffectWorld srcWorld{};
  srcWorld.width = width;
  srcWorld.height = height;
  srcWorld.rowbytes = srcRowBytes;
  srcWorld.data = const_cast<void*>(src);
  srcWorld.extent_hint = PF_Rect{0, 0, width, height};

  KOVARenderContext ctx{};
  BuildRenderContextFromBlock(*block, &srcWorld, ctx);
  PrepareSourceView(ctx);
  // The sampler's edge mode comes from the context, so it is set after the build and before the
  // first span.
  SetSamplerEdgeMode(ctx.edgeMode);
  SetSamplerSubtractOrigin(false);

  const int32_t s = ctx.downsampleFactor;
  auto dstRow = [&](int32_t y) {
    return reinterpret_cast<PF_Pixel8*>(static_cast<uint8_t*>(dst) + int64_t(y) * dstRowBytes);
  };
  if (s == 1) {
    for (int32_t y = 0; y < height; ++y) RenderSpan8(ctx, 0, y, width, dstRow(y));
    return 0;
  }
  std::vector<PF_Pixel8> grid;
  try {
    // Nothing has been written to the destination yet, so running out of memory returns -1 with it
    // unchanged.
    grid.resize(size_t(ctx.lowResWidth) * size_t(ctx.lowResHeight));
  } catch (const std::bad_alloc&) {
    return -1;
  }
  for (int32_t gy = 0; gy < ctx.lowResHeight; ++gy)
    RenderSpan8(ctx, 0, gy, ctx.lowResWidth, &grid[size_t(gy) * size_t(ctx.lowResWidth)]);
  for (int32_t y = 0; y < height; ++y) {
    // Each cell covers s x s pixels. Height 5 with step 2 has 3 grid rows, and y = 4 reads row 2;
    // the minimum keeps the index inside the grid.
    const PF_Pixel8* cells = &grid[size_t(std::min(y / s, ctx.lowResHeight - 1)) * size_t(ctx.lowResWidth)];
    PF_Pixel8* out = dstRow(y);
    for (int32_t x = 0; x < width; ++x) out[x] = cells[std::min(x / s, ctx.lowResWidth - 1)];
  }
  return 0;
}
