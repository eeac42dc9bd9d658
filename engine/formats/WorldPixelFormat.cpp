/*
 * Determines an image's depth by trying sources in order: the world suite, then the editing host's
 * own suite, then the layout. A missing suite, missing function or failed query moves on to the
 * next source, so a tag always results. The flag beside it tells a host's answer from a guess.
 */
#include "engine/formats/WorldPixelFormat.h"

#include "engine/formats/PixelFormats.h"
#include "engine/formats/WorldAccess.h"
#include "platform/ae/SuiteHandler.h"

namespace kova {

bool IsPremiereHost(const PF_InData* in_data) { return IsPremiere(in_data); }

bool ReadPremiereFrameTag(const PF_InData* in_data, const PF_EffectWorld& frame, uint32_t* tag) {
  *tag = kFmtBGRA8;
  if (!in_data) return false;
  ScopedSuite<PF_PixelFormatSuite1> suite(in_data->pica_basicP, kPFPixelFormatSuite, kPFPixelFormatSuiteVersion1);
  if (!suite || !suite->GetPixelFormat) return false;
  PF_PixelFormat t = kFmtBGRA8;
  // On an error `t` is dropped, so the caller keeps the 'bgra' preset.
  if (suite->GetPixelFormat(&frame, &t) != PF_Err_NONE) return false;
  *tag = t;
  return true;
}

WorldFormat IdentifyWorldPixelFormat(const PF_InData* in_data, const PF_EffectWorld& image) {
  if (in_data && in_data->pica_basicP) {
    ScopedSuite<PF_WorldSuite2> suite(in_data->pica_basicP, kPFWorldSuite, kPFWorldSuiteVersion2);
    if (suite && suite->PF_GetPixelFormat) {
      PF_PixelFormat t = kFmtInvalid;
      if (suite->PF_GetPixelFormat(&image, &t) == PF_Err_NONE && t != kFmtInvalid) return {t, true};
    }
  }
  uint32_t premiereTag = kFmtBGRA8;
  // The tag returned here is the working depth, not the frame's own tag, yet it still counts as
  // named by the host.
  if (IsPremiereHost(in_data) && ReadPremiereFrameTag(in_data, image, &premiereTag))
    return {PremiereWorkingDepth(premiereTag), true};
  return {DepthFromLayout(image), false};
}

bool QueryWorldPixelFormat(const PF_InData* in_data, const PF_EffectWorld* image, uint32_t* tag) {
  uint32_t t = kFmtARGB8;
  const bool ok = image != nullptr;
  if (ok) t = IdentifyWorldPixelFormat(in_data, *image).tag;
  // A caller that wants just the result may pass a null `tag`.
  if (tag) *tag = t;
  return ok;
}

}  // namespace kova
