// Scratch images over host memory handles: the ARGB working images of the
// editing host's frame path (8-bit, 16-bit or float), each a world record whose
// pixels lie in one locked handle of exactly width x pixel size bytes a row.
#pragma once
#include <cstdint>

#include "platform/ae/EffectAPI.h"

namespace kova {

// Makes a zero-filled scratch image of `depthTag` ('ae32' 16 bytes a pixel,
// 'ae16' 8, anything else 4): row bytes = pixel size x width, extent hint
// (0, 0, width, height), a 16-bit image flagged deep. Fails (false, the world
// and handle left empty) for a side below 1, row bytes of 0 or above 2^31 - 1,
// a total above 2^31 - 1, or a handle that cannot be made or locked (a handle
// that cannot be locked is disposed).
bool NewScratchWorld(const PF_InData* in_data, uint32_t depthTag, int32_t width, int32_t height, PF_EffectWorld* world,
                     PF_Handle* handle);

// Unlocks and disposes the handle (when there is one) and clears it; then
// zero-fills the world record.
void DisposeScratchWorld(const PF_InData* in_data, PF_EffectWorld* world, PF_Handle* handle);

// One scratch image, disposed when the holder goes.
class ScratchWorld {
 public:
  explicit ScratchWorld(const PF_InData* in_data) : in_data_(in_data) {}
  ~ScratchWorld() { Release(); }
  ScratchWorld(const ScratchWorld&) = delete;
  ScratchWorld& operator=(const ScratchWorld&) = delete;

  // Releases any earlier image first.
  bool Make(uint32_t depthTag, int32_t width, int32_t height) {
    Release();
    return NewScratchWorld(in_data_, depthTag, width, height, &world_, &handle_);
  }
  void Release() { DisposeScratchWorld(in_data_, &world_, &handle_); }
  bool live() const { return world_.data != nullptr; }
  PF_EffectWorld* world() { return live() ? &world_ : nullptr; }

 private:
  const PF_InData* in_data_;
  PF_EffectWorld world_{};
  PF_Handle handle_ = nullptr;
};

// An editing-host frame ('bgra', 'Bgra', 'BGra', 'BGaL', 'vuya', 'VUya', as
// "PF Pixel Format Suite" 1 names it) imported into a scratch image of
// `depthTag`, so that what reads it sees ARGB channels. True when `frame` is
// such a frame in the editing host and the import succeeded.
bool ImportEditingHostFrame(const PF_InData* in_data, const PF_EffectWorld* frame, uint32_t depthTag,
                            ScratchWorld& into);

}  // namespace kova
