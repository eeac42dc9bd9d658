/*
 * Keeps the pixel formats an effect declares in its session's record, where Clear empties the list
 * and Add extends it. Get needs no session, as it reads the format from the world alone.
 */
#include "host/CurrentCall.h"
#include "host/HostSuites.h"
#include "host/HostWorld.h"
#include "host/Session.h"

namespace kova::host {
namespace {

PF_Err Clear(PF_ProgPtr effect_ref) {
  Session* s = SessionFor(effect_ref);
  if (!s) return PF_Err_BAD_CALLBACK_PARAM;
  s->record().ClearPixelFormats();
  return PF_Err_NONE;
}

PF_Err Add(PF_ProgPtr effect_ref, PF_PixelFormat format) {
  Session* s = SessionFor(effect_ref);
  if (!s) return PF_Err_BAD_CALLBACK_PARAM;
  s->record().AddPixelFormat(format);
  return PF_Err_NONE;
}

// Hands out the format as it is, while the world suite's GetPixelFormat may answer kFmtInvalid for
// the same world.
PF_Err Get(const PF_EffectWorld* world, PF_PixelFormat* format) {
  if (!world || !format) return PF_Err_BAD_CALLBACK_PARAM;
  *format = WorldFormat(world);
  return PF_Err_NONE;
}

const PF_PixelFormatSuite1 kPixelFormat{Clear, Add, Get};

}  // namespace

const PF_PixelFormatSuite1* PixelFormatSuite1() { return &kPixelFormat; }

}  // namespace kova::host
