#include "engine/frame/RenderPremiereFormats.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/frame/CopyInputToOutput.h"
#include "engine/base/FloatToInt.h"
#include "engine/base/HostTime.h"
#include "engine/frame/LayerCheckout.h"
#include "engine/frame/PerFrameValues.h"
#include "engine/frame/PersistenceBlend.h"
#include "engine/formats/PixelFormats.h"
#include "engine/formats/PremiereFrame.h"
#include "engine/frame/PreparedSource.h"
#include "engine/kernels/RenderPixel16.h"
#include "engine/kernels/RenderPixel8.h"
#include "engine/kernels/RenderPixelFloat.h"
#include "engine/formats/ScratchWorld.h"
#include "engine/formats/WorldAccess.h"
#include "engine/formats/WorldPixelFormat.h"
#include "shell/ParamIndex.h"

namespace kova {
namespace {

// Puts the context back as the caller handed it, on every way out: the source,
// trail, reflection and reduced-resolution fields the pass points at scratch
// data, and the source view prepared from them (the whole record is kept).
class RestoreContextFields {
 public:
  explicit RestoreContextFields(KOVARenderContext& ctx) : ctx_(ctx) { std::memcpy(&saved_, &ctx, sizeof saved_); }
  ~RestoreContextFields() { std::memcpy(&ctx_, &saved_, sizeof saved_); }
  RestoreContextFields(const RestoreContextFields&) = delete;
  RestoreContextFields& operator=(const RestoreContextFields&) = delete;
  const KOVARenderContext& saved() const { return saved_; }

 private:
  KOVARenderContext& ctx_;
  KOVARenderContext saved_;
};

// The seven scratch images of one call, released together when it returns.
struct DisposeScratchWorlds {
  explicit DisposeScratchWorlds(const PF_InData* in)
      : input(in), dest(in), accumulator(in), posterized(in), reflection(in), trail(in), fullSize(in) {}
  ScratchWorld input, dest, accumulator, posterized, reflection, trail, fullSize;
};

bool HasPixels(const PF_EffectWorld* w) { return w && w->data && w->width >= 1 && w->height >= 1; }

// The working depth of an editing-host image, or 0 when its format cannot be
// read or is none of the six.
uint32_t WorkingDepthOf(const PF_InData* in_data, const PF_EffectWorld& w) {
  uint32_t tag = 0;
  if (!ReadPremiereFrameTag(in_data, w, &tag) || !IsPremiereFrameFormat(tag)) return 0;
  return PremiereWorkingDepth(tag);
}

// A layer imported into a scratch image of its own working depth; the depth
// tag, or 0 (the scratch image released) when it cannot be.
uint32_t ImportLayer(const PF_InData* in_data, const PF_EffectWorld& layer, ScratchWorld& into) {
  const uint32_t depth = WorkingDepthOf(in_data, layer);
  if (!depth || !into.Make(depth, layer.width, layer.height)) return 0;
  if (ImportPremiereFrame(in_data, &layer, into.world()) != PF_Err_NONE) {
    into.Release();
    return 0;
  }
  return depth;
}

// Layer 0 at `time` imported into `into` (working depth, the input's size);
// false when the fetch fails, has no pixels, has another size or cannot be imported.
bool FetchEarlierFrame(const PF_InData* in_data, A_long time, uint32_t depth, const PF_EffectWorld& like,
                       ScratchWorld& into) {
  ParamCheckout frame;
  if (!frame.Checkout(in_data, kParamInput, time, in_data->time_step, in_data->time_scale)) return false;
  const PF_EffectWorld* f = frame.layer();
  if (!HasPixels(f) || f->width != like.width || f->height != like.height) return false;
  if (!into.Make(depth, f->width, f->height)) return false;
  if (ImportPremiereFrame(in_data, f, into.world()) != PF_Err_NONE) {
    into.Release();
    return false;
  }
  return true;
}

// Persistence: the imported input with up to eight earlier frames added, each
// weighted per channel by the weight raised to its age. False when the context
// asks for none or the accumulator cannot be made.
bool BlendEarlierFrames(const PF_InData* in_data, const KOVARenderContext& ctx, uint32_t depth,
                        const PF_EffectWorld& input, ScratchWorld& acc) {
  if (!ctx.phosphorEnable) return false;
  const float wR = float(ctx.phosphorWeightR), wG = float(ctx.phosphorWeightG), wB = float(ctx.phosphorWeightB);
  if (!(wR > 0.01f || wG > 0.01f || wB > 0.01f)) return false;
  const int32_t n = PersistenceFrameCount(std::max({wR, wG, wB}));
  if (n <= 0 || !acc.Make(depth, input.width, input.height)) return false;
  PF_EffectWorld& a = *acc.world();
  for (int32_t y = 0; y < input.height; ++y) std::memcpy(WorldRow(a, y), WorldRow(input, y), size_t(a.rowbytes));
  for (int32_t age = 1; age <= n; ++age) {
    ScratchWorld earlier(in_data);
    const A_long time = HostTimeStepsBack(in_data->current_time, in_data->time_step, age);
    if (!FetchEarlierFrame(in_data, time, depth, input, earlier)) continue;
    AddWeightedWorld(&a, earlier.world(), EarlierFrameWeight(wR, age), EarlierFrameWeight(wG, age),
                     EarlierFrameWeight(wB, age), depth == kFmtARGB32, depth == kFmtARGB16);
  }
  return true;
}

// The kernel of the working depth over columns 0..columns-1 of rows y0..y1-1, a row at a time.
void SerialPass(const KOVARenderContext& ctx, uint32_t depth, PF_EffectWorld& dst, int32_t y0, int32_t y1,
                int32_t columns) {
  for (int32_t y = y0; y < y1; ++y) {
    if (depth == kFmtARGB32)
      RenderSpanFloat(ctx, 0, y, columns, reinterpret_cast<PF_PixelFloat*>(WorldRow(dst, y)));
    else if (depth == kFmtARGB16)
      RenderSpan16(ctx, 0, y, columns, reinterpret_cast<PF_Pixel16*>(WorldRow(dst, y)));
    else
      RenderSpan8(ctx, 0, y, columns, reinterpret_cast<PF_Pixel8*>(WorldRow(dst, y)));
  }
}

// Every pixel (x, y) of `full` takes the reduced pixel (min(x / d, rw - 1), min(y / d, rh - 1)).
void ReplicateReduced(const PF_EffectWorld& reduced, int32_t d, PF_EffectWorld& full, int32_t bytesPerPixel) {
  for (int32_t y = 0; y < full.height; ++y) {
    const uint8_t* s = WorldRow(reduced, std::min(y / d, reduced.height - 1));
    uint8_t* o = WorldRow(full, y);
    for (int32_t x = 0; x < full.width; ++x)
      std::memcpy(o + int64_t(x) * bytesPerPixel, s + int64_t(std::min(x / d, reduced.width - 1)) * bytesPerPixel,
                  size_t(bytesPerPixel));
  }
}

// The pass itself; false when a step fails and the caller copies the input.
bool RenderThroughScratch(PF_InData* in_data, KOVARenderContext& ctx, const KOVARenderContext& saved, uint32_t depth,
                          PF_EffectWorld& input, PF_EffectWorld& output, int32_t startRow, int32_t endRow) {
  DisposeScratchWorlds scratch(in_data);  // released before the caller's restorer puts the context back
  const int32_t d = depth == kFmtARGB32 ? 1 : std::max(1, saved.downsampleFactor);
  const int32_t rw = std::max(1, output.width / d), rh = std::max(1, output.height / d);

  if (!scratch.input.Make(depth, input.width, input.height) || !scratch.dest.Make(depth, rw, rh) ||
      ImportPremiereFrame(in_data, &input, scratch.input.world()) != PF_Err_NONE)
    return false;

  PF_EffectWorld* source = scratch.input.world();
  A_long posterizedTime = 0;
  if (BlendEarlierFrames(in_data, saved, depth, *source, scratch.accumulator)) {
    source = scratch.accumulator.world();
  } else if (PosterizedFetchTime(saved.posterizeFPS, in_data->current_time, in_data->time_step, in_data->time_scale,
                                 &posterizedTime) &&
             FetchEarlierFrame(in_data, posterizedTime, depth, *source, scratch.posterized)) {
    source = scratch.posterized.world();
  }

  ctx.srcWorld = source;
  ctx.width = source->width;
  ctx.height = source->height;
  ctx.lowResWidth = rw;
  ctx.lowResHeight = rh;
  ctx.downsampleFactor = d;
  ctx.reflWorld = nullptr;
  ctx.trailWorld = nullptr;
  ctx.trailValid = false;

  if (HasPixels(saved.reflWorld)) {
    if (const uint32_t tag = ImportLayer(in_data, *saved.reflWorld, scratch.reflection)) {
      ctx.reflWorld = scratch.reflection.world();
      ctx.reflFormat = int32_t(tag);
    }
  }
  if (saved.trailValid && HasPixels(saved.trailWorld)) {
    if (const uint32_t tag = ImportLayer(in_data, *saved.trailWorld, scratch.trail)) {
      ctx.trailWorld = scratch.trail.world();
      ctx.trailFormat = int32_t(tag);
      ctx.trailValid = true;
    }
  }
  PrepareSourceView(ctx);

  int32_t y0 = 0, y1 = rh;
  if (d < 2) {
    y0 = std::max(0, std::min(startRow, rh));
    y1 = std::max(std::min(endRow, rh), y0);
  }
  y1 = std::min(y1, source->height);
  PF_EffectWorld* dest = scratch.dest.world();
  SerialPass(ctx, depth, *dest, y0, y1, std::min(source->width, rw));

  if (d > 1) {
    if (!scratch.fullSize.Make(depth, output.width, output.height)) return false;
    ctx.lowResWorld = dest;
    ReplicateReduced(*dest, d, *scratch.fullSize.world(), DepthBytesPerPixel(depth));
    scratch.dest.Release();
    dest = scratch.fullSize.world();
  }
  return ExportPremiereFrame(in_data, dest, &output) == PF_Err_NONE;
}

}  // namespace

bool IsPremiereFrameFormat(uint32_t tag) {
  return tag == kFmtBGRA8 || tag == kFmtBGRA16 || tag == kFmtBGRA32 || tag == kFmtBGRA32Linear ||
         tag == kFmtVUYA8 || tag == kFmtVUYA32;
}

bool PosterizedFetchTime(double posterizeFPS, A_long currentTime, A_long timeStep, A_u_long timeScale, A_long* time) {
  if (!(posterizeFPS > 0.0001) || timeStep < 1 || timeScale == 0) return false;
  const double scale = double(timeScale);
  const double steps = std::floor(double(currentTime) / scale * posterizeFPS);
  *time = FloorToInt32(steps / posterizeFPS * scale);
  return true;
}

PF_Err RenderPremiereFormats(PF_InData* in_data, SuiteHandler& suites, KOVARenderContext* ctx, PF_EffectWorld* input,
                             PF_EffectWorld* output, int32_t startRow, int32_t endRow) {
  if (!in_data || !ctx || !input || !output || !input->data || !output->data) return PF_Err_BAD_CALLBACK_PARAM;
  const uint32_t depth = WorkingDepthOf(in_data, *output);
  bool rendered = false;
  if (depth) {
    RestoreContextFields restore(*ctx);
    rendered = RenderThroughScratch(in_data, *ctx, restore.saved(), depth, *input, *output, startRow, endRow);
  }
  if (!rendered) CopyInputToOutput(in_data, suites, input, output);
  return PF_Err_NONE;
}

}  // namespace kova
