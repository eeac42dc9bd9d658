/*
 * Allocates and frees working images in host memory handles and fills one from an editing-host
 * frame. The import first confirms the host and the frame's tag, then makes an image of the
 * frame's size, then converts the pixels into it. A handle stays locked from creation until
 * disposal, because the world record points straight into it.
 */
#include "engine/formats/ScratchWorld.h"

#include <cstring>
#include <limits>

#include "engine/formats/PixelFormats.h"
#include "engine/formats/PremiereFrame.h"
#include "engine/frame/RenderPremiereFormats.h"
#include "engine/formats/WorldPixelFormat.h"

namespace kova {

bool NewScratchWorld(const PF_InData* in_data, uint32_t depthTag, int32_t width, int32_t height, PF_EffectWorld* world,
                     PF_Handle* handle) {
  *world = PF_EffectWorld{};
  *handle = nullptr;
  if (width < 1 || height < 1) return false;
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  const int64_t rowbytes = int64_t(DepthBytesPerPixel(depthTag)) * width;
  // The row limit is tested before the product with the height, which therefore stays below 2^62
  // and cannot overflow 64 bits.
  if (rowbytes == 0 || rowbytes > kMax || rowbytes * height > kMax) return false;
  const PF_UtilCallbacks* u = in_data ? in_data->utils : nullptr;
  if (!u || !u->host_new_handle || !u->host_lock_handle) return false;
  const uint64_t bytes = uint64_t(rowbytes * height);
  PF_Handle h = u->host_new_handle(bytes);
  if (!h) return false;
  void* pixels = u->host_lock_handle(h);
  if (!pixels) {
    if (u->host_dispose_handle) u->host_dispose_handle(h);
    return false;
  }
  // The outputs are filled in only from here on, once the memory is locked, so each earlier return
  // leaves them empty.
  std::memset(pixels, 0, bytes);
  world->width = width;
  world->height = height;
  world->rowbytes = A_long(rowbytes);
  world->extent_hint = PF_Rect{0, 0, width, height};
  // The flag marks 16-bit alone; a float image is told by its pitch of 16 x width.
  world->world_flags = depthTag == kFmtARGB16 ? PF_WorldFlag_DEEP : 0;
  world->data = pixels;
  *handle = h;
  return true;
}

void DisposeScratchWorld(const PF_InData* in_data, PF_EffectWorld* world, PF_Handle* handle) {
  if (*handle) {
    const PF_UtilCallbacks* u = in_data ? in_data->utils : nullptr;
    // The unlock has to come before the disposal, as the lock was held since creation.
    if (u && u->host_unlock_handle) u->host_unlock_handle(*handle);
    if (u && u->host_dispose_handle) u->host_dispose_handle(*handle);
    *handle = nullptr;
  }
  *world = PF_EffectWorld{};
}

bool ImportEditingHostFrame(const PF_InData* in_data, const PF_EffectWorld* frame, uint32_t depthTag,
                            ScratchWorld& into) {
  uint32_t tag = 0;
  if (!frame || !frame->data || !IsPremiereHost(in_data) || !ReadPremiereFrameTag(in_data, *frame, &tag) ||
      !IsPremiereFrameFormat(tag))
    return false;
  // A refusal above leaves an earlier image in `into` untouched; from here on it is gone, and a
  // failure leaves `into` empty.
  if (!into.Make(depthTag, frame->width, frame->height)) return false;
  if (ImportPremiereFrame(in_data, frame, into.world()) != PF_Err_NONE) {
    into.Release();
    return false;
  }
  return true;
}

}  // namespace kova
