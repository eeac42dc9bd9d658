// The CPU frame driver: builds the frame's render context from the parameters,
// blends persistence, prepares a reduced internal resolution, and runs the
// pixel kernel of the output's depth over the output through the host's
// iterate suites. Every failure after the argument checks ends with the input
// copied to the output and a result of 0; a host interrupt is handed back.
#include "engine/frame/RenderInternal.h"

#include <algorithm>

#include "engine/frame/CopyInputToOutput.h"
#include "engine/frame/InternalResolution.h"
#include "engine/frame/KOVARenderContext.h"
#include "engine/frame/LayerCheckout.h"
#include "engine/frame/PersistenceBlend.h"
#include "engine/frame/PreparedSource.h"
#include "engine/frame/RenderContextBuild.h"
#include "engine/kernels/PixelStages8.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/RenderPixel16.h"
#include "engine/kernels/RenderPixel8.h"
#include "engine/kernels/RenderPixelFloat.h"
#include "engine/frame/RenderPremiereFormats.h"
#include "engine/formats/ScratchWorld.h"
#include "engine/formats/WorldPixelFormat.h"
#include "platform/ae/SuiteHandler.h"

namespace kova {
namespace {

// The world the iterate suite is handed as its source: the kernels never read
// the pixel it offers, so it is passed only when it covers the destination (a
// host iterates no further than its source reaches).
PF_EffectWorld* PassSource(PF_EffectWorld* source, const PF_EffectWorld* dest) {
  return (source && source->width >= dest->width && source->height >= dest->height) ? source : nullptr;
}

bool HasUsablePixels(const PF_EffectWorld* w) { return w->data && w->width >= 1 && w->height >= 1; }

// The pixel pass of an output of the suite's depth and, after a reduced pass,
// the enlarging pass (a float pass has none: its upscale may be null). Returns
// the first non-zero result.
template <typename Suite, typename PixelFn>
PF_Err RunPass(PF_InData* in_data, SuiteHandler& suites, const char* suiteName, int32_t version, KOVARenderContext& ctx,
               const FrameRequest& req, PF_EffectWorld* source, PF_EffectWorld* reduced, const ProgressRows& progress,
               PixelFn kernel, PixelFn upscale) {
  const Suite* it = suites.Require<Suite>(suiteName, version);
  PF_EffectWorld* dest = reduced ? reduced : req.output;
  const A_long start = reduced ? 0 : progress.start;
  const A_long end = reduced ? ctx.lowResHeight : std::min<A_long>(start + progress.count, dest->height);
  PreparePixelPass(ctx, dest->width);
  if (PF_Err err = it->iterate(in_data, start, end, PassSource(source, dest), nullptr, &ctx, kernel, dest)) return err;
  if (!reduced) return PF_Err_NONE;
  return it->iterate(in_data, 0, req.output->height, req.output, nullptr, &ctx, upscale, req.output);
}

}  // namespace

PF_Err RenderInternal(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[], PF_LayerDef* output,
                      PF_LayerDef* input, int smart, uint64_t origin) {
  if (!in_data || !out_data || !params || !output || !input || !in_data->pica_basicP)
    return PF_Err_INTERNAL_STRUCT_DAMAGED;

  // Released in reverse: the reduced world, the trail frame, the accumulator, the suites.
  SuiteHandler suites(in_data->pica_basicP);
  PersistenceAccumulator accumulator(in_data, suites);
  ParamCheckout trail;
  ReducedWorld reduced(in_data, suites);

  FrameRequest req;
  req.in_data = in_data;
  req.params = params;
  req.input = input;
  req.output = output;
  req.smart = smart;
  req.origin = origin;
  req.out = ClassifyOutput(in_data, output);

  // Nothing to render from (no pixels, or a side below 1): the input as it is.
  if (!HasUsablePixels(input) || !output->data) {
    CopyInputToOutput(in_data, suites, input, output);
    return PF_Err_NONE;
  }

  // An editing-host frame is read through its format: the context build
  // (refresh detection, mask pitch estimate, picture level) sees it imported,
  // as ARGB in the output's working depth.
  ScratchWorld imported(in_data);
  const uint32_t workingDepth = req.out.isFloat ? kFmtARGB32 : (req.out.isDeep ? kFmtARGB16 : kFmtARGB8);
  if (ImportEditingHostFrame(in_data, input, workingDepth, imported)) req.input = imported.world();

  KOVARenderContext ctx{};
  BuildRenderContext(req, trail, ctx);
  const ProgressRows progress = FrameProgressRows(req);

  // Persistence: the kernels (and the suite) read the accumulator instead of the input.
  PF_EffectWorld* source = input;
  if (accumulator.Blend(out_data, ctx, input, req.out.isFloat)) source = ctx.srcWorld = accumulator.world();
  ctx.width = ctx.srcWorld->width;
  ctx.height = ctx.srcWorld->height;

  if (ctx.reflWorld && ctx.reflWorld->data) {
    uint32_t tag = kFmtARGB8;
    QueryWorldPixelFormat(in_data, ctx.reflWorld, &tag);
    ctx.reflFormat = int32_t(tag);
  }

  const bool reducedPass = reduced.Prepare(ctx, *output, req.out.isFloat);
  // The source and the sampler settings are final: resolved once for the pass.
  PrepareSourceView(ctx);

  PF_Err err = PF_Err_NONE;
  bool rendered = false;
  if (ctx.isPremiere) {
    uint32_t tag = 0;
    if (ReadPremiereFrameTag(in_data, *output, &tag) && IsPremiereFrameFormat(tag)) {
      err = RenderPremiereFormats(in_data, suites, &ctx, input, output, 0, output->height);
      rendered = true;
    } else if (!reducedPass) {
      // The normal pass renders the output itself: no reduction without a reduced world.
      ctx.downsampleFactor = 1;
      ctx.lowResWidth = output->width;
      ctx.lowResHeight = output->height;
    }
  }
  if (!rendered) {
    if (req.out.isFloat)  // always at full resolution: there is no reduced world and no enlarging pass
      err = RunPass<PF_IterateFloatSuite1>(in_data, suites, kPFIterateFloatSuite, kPFIterateFloatSuiteVersion1, ctx, req,
                                           source, nullptr, progress, RenderPixelFloat,
                                           static_cast<PF_IteratePixelFloatFunc>(nullptr));
    else if (req.out.isDeep)
      err = RunPass<PF_Iterate16Suite2>(in_data, suites, kPFIterate16Suite, kPFIterate16SuiteVersion2, ctx, req, source,
                                        reduced.world(), progress, RenderPixel16, UpscaleNearest16);
    else
      err = RunPass<PF_Iterate8Suite2>(in_data, suites, kPFIterate8Suite, kPFIterate8SuiteVersion2, ctx, req, source,
                                       reduced.world(), progress, RenderPixel8, UpscaleNearest8);
  }

  if (err == PF_Interrupt_CANCEL) return err;
  if (err != PF_Err_NONE) {
    CopyInputToOutput(in_data, suites, input, output);
    err = PF_Err_NONE;
  }
  return err;
}

}  // namespace kova
