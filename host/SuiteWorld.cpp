// "PF World Suite" 1 and 2 and "PF World Transform Suite" 1.
#include "host/CurrentCall.h"
#include "host/HostSuites.h"
#include "host/ImageConvert.h"
#include "host/Session.h"
#include "platform/ae/FourCC.h"

namespace kova::host {
namespace {

PF_Err NewWorld1(PF_ProgPtr effect_ref, A_long width, A_long height, A_long flags, PF_EffectWorld* world) {
  Session* s = SessionFor(effect_ref);
  if (!s) return PF_Err_BAD_CALLBACK_PARAM;
  if (s->faults().Refuse("world-new")) return kInjectedRefusal;
  return s->worlds().New(width, height, (flags & PF_NewWorldFlag_DEEP_PIXELS) ? kFmtARGB16 : kFmtARGB8, world);
}

PF_Err DisposeWorld(PF_ProgPtr effect_ref, PF_EffectWorld* world) {
  Session* s = SessionFor(effect_ref);
  if (!s) return PF_Err_BAD_CALLBACK_PARAM;
  return s->worlds().Dispose(world);
}

PF_Err NewWorld2(PF_ProgPtr effect_ref, A_long width, A_long height, A_long, PF_PixelFormat format,
                 PF_EffectWorld* world) {
  Session* s = SessionFor(effect_ref);
  if (!s) return PF_Err_BAD_CALLBACK_PARAM;
  if (s->faults().Refuse("world-new")) return kInjectedRefusal;
  return s->worlds().New(width, height, format, world);  // pixels always start cleared
}

// The world suite knows the effect host's formats only; the editing host's own
// formats are named by the Pixel Format suite, and 'badf' here.
PF_Err GetPixelFormat(const PF_EffectWorld* world, PF_PixelFormat* format) {
  if (!world || !format) return PF_Err_BAD_CALLBACK_PARAM;
  const uint32_t tag = WorldFormat(world);
  if (const WorldInfo* info = HostInfoOf(world); info && !info->owner) {
    *format = tag;  // a GPU world: its own format
    return PF_Err_NONE;
  }
  *format = (tag == kFmtARGB8 || tag == kFmtARGB16 || tag == kFmtARGB32) ? tag : kFmtInvalid;
  return PF_Err_NONE;
}

PF_Err Copy(PF_ProgPtr, PF_EffectWorld* src, PF_EffectWorld* dst, PF_Rect* src_r, PF_Rect* dst_r) {
  if (!src || !dst) return PF_Err_BAD_CALLBACK_PARAM;
  return CopyWorld(*src, *dst, src_r, dst_r);
}

const PF_WorldSuite1 kWorld1{NewWorld1, DisposeWorld};
const PF_WorldSuite2 kWorld2{NewWorld2, DisposeWorld, GetPixelFormat};
const PF_WorldTransformSuite1 kTransform{Copy};

}  // namespace

const PF_WorldSuite1* WorldSuite1() { return &kWorld1; }
const PF_WorldSuite2* WorldSuite2() { return &kWorld2; }
const PF_WorldTransformSuite1* WorldTransformSuite1() { return &kTransform; }

}  // namespace kova::host
