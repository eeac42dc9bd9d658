// "PF Iterate8 Suite" 2, "PF iterate16 Suite" 2 and "PF iterateFloat Suite" 1:
// the rows of the area are shared out over the session's thread pool; the pixel
// function gets the source pixel (the destination pixel when there is no source)
// and the destination pixel. The first non-zero result ends the pass.
#include <algorithm>
#include <atomic>

#include "host/CurrentCall.h"
#include "host/HostSuites.h"
#include "host/Session.h"

namespace kova::host {
namespace {

// The stride is in bytes, so the row offset is added to a char pointer and only x counts in
// pixels. The product is 64-bit: row 40000 with 64000 bytes per row lies 2,560,000,000 bytes in,
// too far for a 32-bit int.
template <typename Pixel>
Pixel* PixelAt(PF_EffectWorld* world, int x, int y) {
  return reinterpret_cast<Pixel*>(static_cast<char*>(world->data) + int64_t(y) * world->rowbytes) + x;
}

template <typename Pixel, typename Fn>
PF_Err Iterate(PF_InData* in_data, PF_EffectWorld* src, const PF_Rect* area, void* refcon, Fn fn,
               PF_EffectWorld* dst) {
  if (!in_data || !dst || !dst->data || !fn) return PF_Err_BAD_CALLBACK_PARAM;
  Session* s = SessionFor(in_data->effect_ref);
  if (!s) return PF_Err_BAD_CALLBACK_PARAM;
  if (src && !src->data) return PF_Err_BAD_CALLBACK_PARAM;

  // Clipped to the destination first, then that result to the source, so that a visited pixel
  // exists in both: with a destination 100 wide and a source 80 wide, x stops before 80.
  PF_Rect r = ClipToWorld(area, *dst);
  if (src) r = ClipToWorld(&r, *src);
  // A clipped area can be empty with its bottom above its top; the row count must not go negative.
  const int rows = std::max(0, r.bottom - r.top);
  const int interrupt_after = s->interrupt_after_rows();
  const PF_Err interrupt_error = s->interrupt_error();

  std::atomic<PF_Err> err{PF_Err_NONE};
  std::atomic<int> rows_done{0};
  // Stores an error only while none is set, so the first one to arrive is the result of the pass
  // and later ones are dropped.
  auto settle = [&err](PF_Err e) {
    PF_Err none = PF_Err_NONE;
    err.compare_exchange_strong(none, e);
  };
  s->pool().ParallelFor(rows, [&](int i) {
    // Rows that start after an error are skipped, while rows already running go on. Relaxed order
    // is enough for this early exit, because the final value is read after ParallelFor has waited
    // for the rows.
    if (err.load(std::memory_order_relaxed) != PF_Err_NONE) return;
    // Made per row inside the lambda, since rows run on the pool's threads as well as on the
    // caller's.
    CallScope scope(s);
    const int y = r.top + i;
    for (int x = r.left; x < r.right; ++x) {
      Pixel* out = PixelAt<Pixel>(dst, x, y);
      Pixel* in = src ? PixelAt<Pixel>(src, x, y) : out;
      if (PF_Err e = fn(refcon, x, y, in, out)) {
        settle(e);
        return;
      }
    }
    // Only rows that ran to their end are counted. With interrupt_after at 3, the third row to
    // finish settles the interrupt error, unless a pixel function's error came first; 0 turns the
    // interrupt off.
    const int done = rows_done.fetch_add(1) + 1;
    if (interrupt_after > 0 && done >= interrupt_after) settle(interrupt_error);
  });
  // Recorded for failed passes too; rows_done then tells how far the pass came.
  s->record().AddIteratePass(IteratePass{rows, rows_done.load(), s->pool().threads(), err.load(), std::max(0, r.right - r.left)});
  return err.load();
}

PF_Err Iterate8(PF_InData* in_data, A_long, A_long, PF_EffectWorld* src, const PF_Rect* area, void* refcon,
                PF_IteratePixel8Func fn, PF_EffectWorld* dst) {
  return Iterate<PF_Pixel8>(in_data, src, area, refcon, fn, dst);
}
PF_Err Iterate16(PF_InData* in_data, A_long, A_long, PF_EffectWorld* src, const PF_Rect* area, void* refcon,
                 PF_IteratePixel16Func fn, PF_EffectWorld* dst) {
  return Iterate<PF_Pixel16>(in_data, src, area, refcon, fn, dst);
}
PF_Err IterateFloat(PF_InData* in_data, A_long, A_long, PF_EffectWorld* src, const PF_Rect* area, void* refcon,
                    PF_IteratePixelFloatFunc fn, PF_EffectWorld* dst) {
  return Iterate<PF_PixelFloat>(in_data, src, area, refcon, fn, dst);
}

const PF_Iterate8Suite2 kIterate8{Iterate8};
const PF_Iterate16Suite2 kIterate16{Iterate16};
const PF_IterateFloatSuite1 kIterateFloat{IterateFloat};

}  // namespace

const PF_Iterate8Suite2* Iterate8Suite2() { return &kIterate8; }
const PF_Iterate16Suite2* Iterate16Suite2() { return &kIterate16; }
const PF_IterateFloatSuite1* IterateFloatSuite1() { return &kIterateFloat; }

}  // namespace kova::host
