/*
 * Builds zeroed images and describes each one to effects through a PF_EffectWorld whose
 * host_private leads back to the host's own record. The helper functions start from such a world
 * and recover its format or limits. WorldStore owns the worlds it makes: New hands out a copy of
 * the description that still shares the stored pixels and record, and Dispose follows that record
 * to the owner. One mutex guards the store's map.
 */
#include "host/HostWorld.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "host/HostError.h"
#include "platform/ae/FourCC.h"

namespace kova::host {
namespace {

constexpr int64_t kMaxWorldBytes = int64_t(1) << 32;
constexpr int kMaxSide = 1 << 16;

}  // namespace

HostWorld::HostWorld(int width, int height, uint32_t tag, int row_padding) : layout_(FindLayout(tag)) {
  if (!layout_) throw HostError(kExitBadInput, "unknown pixel format '" + PixelFormatTagText(tag) + "'");
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || row_padding < 0 || row_padding > 4096)
    throw HostError(kExitBadInput, "impossible image size " + std::to_string(width) + "x" + std::to_string(height));
  // Sizes are worked out in 64 bits because two sides of 65536 already give 2^32 pixels, which
  // would wrap in int before the checks below. With 4-byte pixels, a width of 100 and padding 8
  // give rowbytes 408.
  const int64_t rowbytes = int64_t(width) * layout_->bytes_per_pixel + row_padding;
  const int64_t bytes = rowbytes * height;
  if (rowbytes > INT32_MAX || bytes > kMaxWorldBytes)
    throw HostError(kExitBadInput, "image too large: " + std::to_string(width) + "x" + std::to_string(height));
  buffer_.reset(new uint8_t[size_t(bytes)]());
  info_.tag = tag;
  info_.owner = this;
  world_.world_flags = PF_WorldFlag_WRITEABLE | (layout_->type == ChannelType::U16 ? PF_WorldFlag_DEEP : 0);
  world_.data = buffer_.get();
  world_.rowbytes = A_long(rowbytes);
  world_.width = width;
  world_.height = height;
  world_.extent_hint = PF_Rect{0, 0, width, height};
  world_.pix_aspect_ratio = PF_RationalScale{1, 1};
  // world_ now points at info_, and info_ at this object, so a HostWorld must keep its address for
  // life; this is why copying is deleted.
  world_.host_private = &info_;
}

bool HostWorld::SamePixels(const HostWorld& other) const {
  if (tag() != other.tag() || width() != other.width() || height() != other.height()) return false;
  const size_t bytes = size_t(width()) * layout_->bytes_per_pixel;
  for (int y = 0; y < height(); ++y)
    if (std::memcmp(row(y), other.row(y), bytes) != 0) return false;
  return true;
}

const WorldInfo* HostInfoOf(const PF_EffectWorld* world) {
  if (!world || !world->host_private) return nullptr;
  const auto* info = static_cast<const WorldInfo*>(world->host_private);
  return info->magic == WorldInfo::kMagic ? info : nullptr;
}

uint32_t WorldFormat(const PF_EffectWorld* world) {
  if (const WorldInfo* info = HostInfoOf(world)) return info->tag;
  return world && (world->world_flags & PF_WorldFlag_DEEP) ? kFmtARGB16 : kFmtARGB8;
}

PF_Rect ClipToWorld(const PF_Rect* area, const PF_EffectWorld& world) {
  PF_Rect r = area ? *area : PF_Rect{0, 0, world.width, world.height};
  // An area outside the world comes out with negative size, not zero: 120..150 in a world 100 wide
  // gives left 120 and right 100. Callers must test for width or height <= 0.
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min(r.right, world.width);
  r.bottom = std::min(r.bottom, world.height);
  return r;
}

PF_Err WorldStore::New(int width, int height, uint32_t tag, PF_EffectWorld* out) {
  if (!out) return PF_Err_BAD_CALLBACK_PARAM;
  std::unique_ptr<HostWorld> world;
  try {
    world = std::make_unique<HostWorld>(width, height, tag);
  } catch (const std::bad_alloc&) {
    return PF_Err_OUT_OF_MEMORY;
  } catch (const HostError&) {
    return PF_Err_BAD_CALLBACK_PARAM;
  }
  *out = *world->world();
  std::lock_guard<std::mutex> lock(mutex_);
  // The key is the same address that WorldInfo::owner holds, which is what Dispose searches for.
  const HostWorld* key = world.get();
  worlds_.emplace(key, std::move(world));
  return PF_Err_NONE;
}

PF_Err WorldStore::Dispose(PF_EffectWorld* world) {
  const WorldInfo* info = HostInfoOf(world);
  if (!info) return PF_Err_BAD_CALLBACK_PARAM;
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = worlds_.find(info->owner);
  // A HostWorld built directly has a valid record but is not in the map, so it is refused here.
  // Erasing frees the pixels and the record, leaving other copies of the description dangling.
  if (it == worlds_.end()) return PF_Err_BAD_CALLBACK_PARAM;
  worlds_.erase(it);
  *world = PF_EffectWorld{};
  return PF_Err_NONE;
}

size_t WorldStore::live() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return worlds_.size();
}

}  // namespace kova::host
