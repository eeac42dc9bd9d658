/*
 * Builds a copy of the current source frame and adds earlier source frames to it with falling
 * weights. Blend decides whether there is anything to add, has MakeFloat or MakeWorld create the
 * copy, then checks out the earlier frames one by one and passes them to AddWeightedWorld. The
 * world, the live mark and the handle or suite mark change together, since Release reads them to
 * know what is held and how to give it back. Another Blend on the same object needs a Release
 * first, because the new copy takes over these fields.
 */
#include "engine/frame/PersistenceBlend.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/FloatToInt.h"
#include "engine/base/HostTime.h"
#include "engine/frame/LayerCheckout.h"
#include "engine/frame/PerFrameValues.h"
#include "engine/formats/PixelFormats.h"
#include "engine/formats/Quantize.h"
#include "engine/formats/WorldAccess.h"
#include "shell/ParamIndex.h"

namespace kova {
namespace {

constexpr int64_t kMaxBytes = 2147483647;  // 2^31 − 1

// Pixels are four channels with alpha first, so the loop starts at channel 1 and weight c - 1
// belongs to channel c.
template <typename Channel>
void AddRows(PF_EffectWorld* acc, const PF_EffectWorld* src, const float w[3], int32_t full) {
  for (int32_t y = 0; y < acc->height; ++y) {
    Channel* a = reinterpret_cast<Channel*>(WorldRow(*acc, y));
    const Channel* s = reinterpret_cast<const Channel*>(WorldRow(*src, y));
    for (int32_t x = 0; x < acc->width; ++x, a += 4, s += 4)
      for (int c = 1; c < 4; ++c) {
        // Truncated, not rounded: 101 x 0.25 adds 25, and 3 x 0.25 adds nothing.
        const int32_t add = TruncClamped(double(float(s[c]) * w[c - 1]), full);
        // Summed in int32 before the cap, so an 8-bit 250 + 25 stops at full scale instead of
        // wrapping to 19.
        a[c] = Channel(std::min(int32_t(a[c]) + add, full));
      }
  }
}

}  // namespace

PF_Err AddWeightedWorld(PF_EffectWorld* acc, const PF_EffectWorld* src, float wR, float wG, float wB, bool isFloat,
                        bool isDeep) {
  if (!acc || !src || !acc->data || !src->data) return PF_Err_BAD_CALLBACK_PARAM;
  const float w[3] = {wR, wG, wB};
  if (isFloat) {
    for (int32_t y = 0; y < acc->height; ++y) {
      float* a = reinterpret_cast<float*>(WorldRow(*acc, y));
      const float* s = reinterpret_cast<const float*>(WorldRow(*src, y));
      for (int32_t x = 0; x < acc->width; ++x, a += 4, s += 4)
        for (int c = 1; c < 4; ++c) a[c] += w[c - 1] * s[c];
    }
  } else if (isDeep) {
    AddRows<uint16_t>(acc, src, w, kFull16);
  } else {
    AddRows<uint8_t>(acc, src, w, kFull8);
  }
  return PF_Err_NONE;
}

void PersistenceAccumulator::Message(PF_OutData* out_data, const char* text) {
  // The first message stands; a text already in return_msg is not overwritten.
  if (!out_data || out_data->return_msg[0] != '\0') return;
  const PF_ANSISuite1* ansi = suites_.Require<PF_ANSISuite1>(kPFANSISuite, kPFANSISuiteVersion1);
  ansi->sprintf(out_data->return_msg, "%s", text);
}

bool PersistenceAccumulator::MakeFloat(PF_OutData* out_data, const PF_EffectWorld& input) {
  const int64_t rowbytes = int64_t(input.width) * 16;
  const int64_t height = input.height;
  // Each factor is checked before the product, which therefore fits in 64 bits. 16384 x 8192
  // pixels need 2147483648 bytes, one more than allowed.
  if (rowbytes <= 0 || height <= 0 || rowbytes > kMaxBytes || height > kMaxBytes || rowbytes * height > kMaxBytes) {
    Message(out_data, kTemporalSizeOverflowMessage);
    return false;
  }
  const PF_UtilCallbacks* u = in_data_->utils;
  PF_Handle h = (u && u->host_new_handle) ? u->host_new_handle(uint64_t(rowbytes * height)) : nullptr;
  void* data = (h && u->host_lock_handle) ? u->host_lock_handle(h) : nullptr;
  if (!data) {
    // A handle that was allocated but could not be locked is disposed here, since handle_ is not
    // set yet and Release would not find it.
    if (h && u->host_dispose_handle) u->host_dispose_handle(h);
    Message(out_data, kTemporalAllocationMessage);
    return false;
  }
  handle_ = h;
  world_ = PF_EffectWorld{};
  world_.data = data;
  world_.width = input.width;
  world_.height = input.height;
  world_.rowbytes = A_long(rowbytes);
  world_.extent_hint = PF_Rect{0, 0, input.width, input.height};
  world_.origin_x = input.origin_x;
  world_.origin_y = input.origin_y;
  world_.pix_aspect_ratio = input.pix_aspect_ratio;
  // Copies no more than the shorter of the two strides, so padding in a wider source row is left
  // behind; a negative stride counts as 0.
  const size_t bytes = size_t(std::min<int64_t>(rowbytes, std::max<A_long>(input.rowbytes, 0)));
  for (int32_t y = 0; y < input.height; ++y) std::memcpy(WorldRow(world_, y), WorldRow(input, y), bytes);
  live_ = true;
  return true;
}

bool PersistenceAccumulator::MakeWorld(PF_OutData* out_data, PF_EffectWorld* input) {
  const PF_WorldSuite1* ws = suites_.Require<PF_WorldSuite1>(kPFWorldSuite, kPFWorldSuiteVersion1);
  const A_long flags = (input->world_flags & PF_WorldFlag_DEEP) ? PF_NewWorldFlag_DEEP_PIXELS : 0;
  world_ = PF_EffectWorld{};
  if (ws->new_world(in_data_->effect_ref, input->width, input->height, flags, &world_) != PF_Err_NONE ||
      !world_.data) {
    world_ = PF_EffectWorld{};
    Message(out_data, kTemporalAllocationMessage);
    return false;
  }
  // Both marks are set before the copy, so that Release disposes the new world if the copy fails.
  suiteWorld_ = true;
  live_ = true;
  const PF_WorldTransformSuite1* wt =
      suites_.Require<PF_WorldTransformSuite1>(kPFWorldTransformSuite, kPFWorldTransformSuiteVersion1);
  if (wt->copy(in_data_->effect_ref, input, &world_, nullptr, nullptr) != PF_Err_NONE) {
    Release();  // no copy of the source to add to: no blending
    return false;
  }
  return true;
}

bool PersistenceAccumulator::Blend(PF_OutData* out_data, const KOVARenderContext& ctx, PF_EffectWorld* input,
                                   bool floatOutput) {
  if (ctx.isPremiere || !ctx.phosphorEnable || !input || !input->data) return false;
  const float wR = float(ctx.phosphorWeightR), wG = float(ctx.phosphorWeightG), wB = float(ctx.phosphorWeightB);
  if (!(wR > 0.01f || wG > 0.01f || wB > 0.01f)) return false;
  // The strongest channel sets the count for all three; weaker ones simply fade sooner.
  const int32_t n = PersistenceFrameCount(std::max({wR, wG, wB}));
  if (n <= 0) return false;

  const bool isDeep = (input->world_flags & PF_WorldFlag_DEEP) != 0;
  if (!(floatOutput ? MakeFloat(out_data, *input) : MakeWorld(out_data, input))) return false;
  const int32_t bytesPerPixel = floatOutput ? 16 : (isDeep ? 8 : 4);

  for (int32_t age = 1; age <= n; ++age) {
    // Declared inside the loop, so each frame is checked in before the next is checked out, also
    // when the loop continues early.
    ParamCheckout frame;
    const A_long time = HostTimeStepsBack(in_data_->current_time, in_data_->time_step, age);
    // A frame that cannot be had is skipped; the others keep their weights, which depend on age
    // alone.
    if (!frame.Checkout(in_data_, kParamInput, time, in_data_->time_step, in_data_->time_scale)) continue;
    const PF_EffectWorld* f = frame.layer();
    // AddWeightedWorld walks the accumulator's size over both worlds without checking, so a frame
    // of another size must not reach it.
    if (!f || f->width != world_.width || f->height != world_.height || !RowsHold(*f, f->width, bytesPerPixel))
      continue;
    // A weight of 0.5 becomes 0.5, 0.25 and 0.125 at ages 1, 2 and 3.
    AddWeightedWorld(&world_, f, EarlierFrameWeight(wR, age), EarlierFrameWeight(wG, age), EarlierFrameWeight(wB, age),
                     floatOutput, isDeep);
  }
  // True even if no earlier frame could be added; the accumulator is then a plain copy of the
  // input.
  return true;
}

void PersistenceAccumulator::Release() {
  if (!live_) return;
  // Cleared first, so a later call, such as the destructor's, does nothing.
  live_ = false;
  if (handle_) {
    const PF_UtilCallbacks* u = in_data_->utils;
    if (u && u->host_unlock_handle) u->host_unlock_handle(handle_);
    if (u && u->host_dispose_handle) u->host_dispose_handle(handle_);
    handle_ = nullptr;
  } else if (suiteWorld_) {
    // This also runs from the destructor, so a suite that cannot be acquired is passed over.
    const PF_WorldSuite1* ws = suites_.TryAcquire<PF_WorldSuite1>(kPFWorldSuite, kPFWorldSuiteVersion1);
    if (ws) ws->dispose_world(in_data_->effect_ref, &world_);
    suiteWorld_ = false;
  }
  world_ = PF_EffectWorld{};
}

}  // namespace kova
