// Host-owned images ("worlds"): a zero-filled pixel buffer in one of the host
// pixel formats, described by a PF_EffectWorld whose host_private points at the
// host's record of the world (format, owner).
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "host/PixelLayout.h"
#include "platform/ae/EffectAPI.h"

namespace kova::host {

class HostWorld;

struct WorldInfo {
  static constexpr uint32_t kMagic = 0x4B485749u;  // marks records made by this host
  uint32_t magic = kMagic;
  uint32_t tag = 0;
  HostWorld* owner = nullptr;
};

class HostWorld {
 public:
  // Throws HostError (bad input) for an unknown format or an impossible size.
  // row_padding adds bytes after every row, so rowbytes exceeds width * pixel size.
  HostWorld(int width, int height, uint32_t tag, int row_padding = 0);
  HostWorld(const HostWorld&) = delete;
  HostWorld& operator=(const HostWorld&) = delete;

  PF_EffectWorld* world() { return &world_; }
  const PF_EffectWorld* world() const { return &world_; }
  uint32_t tag() const { return info_.tag; }
  const PixelLayout& layout() const { return *layout_; }
  int width() const { return world_.width; }
  int height() const { return world_.height; }
  uint8_t* row(int y) { return buffer_.get() + int64_t(y) * world_.rowbytes; }
  const uint8_t* row(int y) const { return buffer_.get() + int64_t(y) * world_.rowbytes; }
  // The pixel bytes of every row (padding excluded) are equal, and so are the formats.
  bool SamePixels(const HostWorld& other) const;

 private:
  const PixelLayout* layout_;
  std::unique_ptr<uint8_t[]> buffer_;
  PF_EffectWorld world_{};
  WorldInfo info_;
};

// The host record behind a world, or null when the world was not made by this host.
const WorldInfo* HostInfoOf(const PF_EffectWorld* world);
// The pixel format of a world: from its host record, else 'ae16' for a deep world
// and 'argb' otherwise.
uint32_t WorldFormat(const PF_EffectWorld* world);
// `area` (the whole world when null) cut to a world of this size; it may come out empty.
PF_Rect ClipToWorld(const PF_Rect* area, const PF_EffectWorld& world);

// Worlds the effect creates and disposes through the world suites.
class WorldStore {
 public:
  PF_Err New(int width, int height, uint32_t tag, PF_EffectWorld* out);
  PF_Err Dispose(PF_EffectWorld* world);
  size_t live() const;

 private:
  mutable std::mutex mutex_;
  std::map<const HostWorld*, std::unique_ptr<HostWorld>> worlds_;
};

}  // namespace kova::host
