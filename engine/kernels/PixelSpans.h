// Spans of a row. A pixel kernel renders a run of neighbouring pixels of one row
// in one pass, doing what every pixel of the run shares once. The host's iterate
// suites still call one callback a pixel, from any thread and in any order; the
// callback is served from a span: a call whose span (kPixelSpanWidth columns from x0 of its
// row, x0 a multiple of the span width, cut at the destination's width) is not the one this
// thread holds renders the whole span and keeps it, and the span's other calls on
// this thread take their pixel from it. A span is known by the pass's id (unique
// in the process, so a later frame's context at the same address never matches),
// the context's address, the row and the span's first column. Every pixel is the
// one the kernel renders for that position alone.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include "engine/base/SamplerState.h"
#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/PixelEntry.h"
#include "engine/kernels/PixelState.h"
#include "platform/ae/EffectAPI.h"

namespace kova {

inline constexpr int32_t kPixelSpanWidth = 64;
static_assert((kPixelSpanWidth & (kPixelSpanWidth - 1)) == 0, "spans start at multiples of a power of two");

// A step's form over a span with its one-pixel form taken in line: for the
// steps whose settings' gates are most of what they do on most looks, the call
// a pixel takes saved.
template <void (*Run)(const KOVARenderContext&, PixelState&)>
void EachPixel(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  for (int32_t i = 0; i < n; ++i) Run(ctx, s[i]);
}

// Starts a pixel pass over a destination `width` pixels wide: gives the context a
// new pass id, so no span kept from an earlier pass is served again.
void PreparePixelPass(KOVARenderContext& ctx, int32_t width);

// A stage's form over the started states of a span's pixels, s[0 .. n - 1]
// (neighbouring columns of one row, in order): each state ends as the stage's
// one-pixel form leaves it.
using SpanStageFn = void (*)(const KOVARenderContext& ctx, PixelState* s, int32_t n);

// Which form of each stage a span render runs: the span forms where a stage has
// one (the renderer's), or every stage's one-pixel form on each pixel in turn
// (the reference the span forms are held to).
enum class StageForms { kSpan, kOnePixel };

// Runs one entry of a kernel's stage table over a span: its span form where it
// has one and `forms` allows it, else its one-pixel form on each state in turn.
template <typename Stage>
inline void RunStageOverSpan(const Stage& stage, const KOVARenderContext& ctx, PixelState* s, int32_t n,
                             StageForms forms = StageForms::kSpan) {
  if (stage.runSpan && forms == StageForms::kSpan) {
    stage.runSpan(ctx, s, n);
  } else {
    for (int32_t i = 0; i < n; ++i) stage.run(ctx, s[i]);
  }
}

// Columns x0 .. x0 + count - 1 of row y into out: the thread's sampler settings
// set once (cleared again at the end), the row's start start(ctx, x0, y, s) made
// once, each pixel's state a copy of its start (kPixelStartBytes; the later
// fields are written by their stages before anything reads them) moved to its
// column, and then finish(ctx, x0, y, states, count, out) running the stages
// stage by stage over the span's states and packing them.
template <typename Pixel, typename Start, typename Finish>
void RenderSpanOf(const KOVARenderContext& ctx, A_long x0, A_long y, int32_t count, Pixel* out, Start start,
                  Finish finish) {
  SamplerThreadState& samplerState = CurrentSamplerState();
  samplerState = KernelSamplerState(ctx);
  PixelState first;
  start(ctx, x0, y, first);
  const PixelColumns columns(ctx, first.d);
  // The span's states as bytes, not constructed (the state is an aggregate:
  // copying a start in makes it; nothing else needs setting first).
  static_assert(std::is_trivially_copyable_v<PixelState> && std::is_aggregate_v<PixelState>);
  alignas(PixelState) unsigned char storage[sizeof(PixelState) * kPixelSpanWidth];
  PixelState* const states = std::launder(reinterpret_cast<PixelState*>(storage));
  for (int32_t done = 0; done < count; done += kPixelSpanWidth) {
    const int32_t n = std::min<int32_t>(kPixelSpanWidth, count - done);
    for (int32_t i = 0; i < n; ++i) {
      std::memcpy(static_cast<void*>(&states[i]), &first, kPixelStartBytes);
      columns.MoveTo(x0 + done + i, states[i]);
    }
    finish(ctx, x0 + done, y, states, n, out + done);
  }
  samplerState.subtractOrigin = false;
}

// A kernel's span renderer with its span forms, as PixelFromSpan takes it.
template <typename Pixel, void (*Render)(const KOVARenderContext&, A_long, A_long, int32_t, Pixel*, StageForms)>
inline void KernelSpan(const KOVARenderContext& ctx, A_long x0, A_long y, int32_t count, Pixel* out) {
  Render(ctx, x0, y, count, out, StageForms::kSpan);
}

// The span a thread holds for the pixel callbacks of one output depth: the
// pass's id (0 while nothing is held), the context's address, the row and the
// span's first column, and the span's pixels.
template <typename Pixel>
struct HeldPixelSpan {
  uint64_t id;
  const KOVARenderContext* ctx;
  A_long y, x0;
  Pixel pixels[kPixelSpanWidth];
};

// Renders the span of column x of the context's pass into the held span, or,
// without a pass (id 0) or at a column outside the pass's width, the pixel on
// its own; gives the pixel (x, y). Out of line, so the served call stays short.
template <typename Pixel, typename RenderSpan>
[[gnu::noinline]] Pixel RenderHeldSpan(HeldPixelSpan<Pixel>& held, const KOVARenderContext& ctx, A_long x, A_long y,
                                       RenderSpan renderSpan) {
  const PreparedPixelPass& pass = ctx.preparedPass;
  if (pass.id == 0 || x < 0 || x >= pass.width) {
    Pixel one{};
    renderSpan(ctx, x, y, 1, &one);
    return one;
  }
  const A_long x0 = x - x % kPixelSpanWidth;
  held.id = 0;  // nothing is held while the span is rendered
  renderSpan(ctx, x0, y, std::min<int32_t>(kPixelSpanWidth, pass.width - x0), held.pixels);
  held.id = pass.id;
  held.ctx = &ctx;
  held.y = y;
  held.x0 = x0;
  return held.pixels[x - x0];
}

// The pixel (x, y) of the context's pass, served from this thread's span when it
// holds the right one; renderSpan(ctx, x0, y, count, pixels) renders columns
// x0 .. x0 + count - 1 of row y. Without a pass (id 0), or at a column outside
// the pass's width, the pixel is rendered on its own. The thread's span is
// looked up once a call; a call it serves compares and copies, nothing more.
template <typename Pixel, typename RenderSpan>
inline Pixel PixelFromSpan(const KOVARenderContext& ctx, A_long x, A_long y, RenderSpan renderSpan) {
  thread_local HeldPixelSpan<Pixel> held{};
  HeldPixelSpan<Pixel>& h = held;
  const PreparedPixelPass& pass = ctx.preparedPass;
  // The span's first column for 0 <= x; a negative x gives a negative x0,
  // which no held span has.
  const A_long x0 = A_long(uint32_t(x) & ~uint32_t(kPixelSpanWidth - 1));
  if (pass.id != 0 && h.id == pass.id && h.ctx == &ctx && h.y == y && h.x0 == x0 && x < pass.width) [[likely]] {
    return h.pixels[x - x0];
  }
  return RenderHeldSpan<Pixel>(h, ctx, x, y, renderSpan);
}

}  // namespace kova
