/*
 * Runs the shared picture-level formula on the context's own fields and refreshes scanOpacityN
 * last, so that it matches the raised opacity.
 */
#include "engine/frame/PictureLevelFeedback.h"

namespace kova {

void ApplyPictureLevelFeedback(KOVARenderContext& ctx) {
  PictureLevelState<double> s{ctx.beamGain, ctx.bloom, ctx.scanOpacity, ctx.breathingStr, ctx.breathingScale};
  ApplyPictureLevel(s, ctx.apl, 8.0, 100.0);
  ctx.beamGain = s.beamGain;
  ctx.bloom = s.bloom;
  ctx.scanOpacity = s.scanOpacity;
  ctx.breathingScale = s.breathingScale;
  ctx.scanOpacityN = ctx.scanOpacity / 100.0;
}

}  // namespace kova
