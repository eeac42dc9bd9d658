// SpanLaneOps with the 8-bit kernel's seeded hash (the context's wire seed
// folded into the third input), the lane type of the lane forms that hash
// positions in whole-number lanes over SpanLanes. Included once per vector
// target inside namespace kova::HWY_NAMESPACE after engine/lanes/LaneTypes-inl.h
// and engine/lanes/SeededHashLanes-inl.h; no guard of its own.

struct SeededHashSpanLane : SpanLaneOps {
  static HWY_INLINE V H(const KOVARenderContext& ctx, I a, I b, I c) {
    return V(hash_lanes::SeededHash(DI(), ctx.wireSeed, a, b, c));
  }
  static HWY_INLINE V H(const KOVARenderContext& ctx, I a, I b, int32_t c) { return H(ctx, a, b, hn::Set(DI(), c)); }
};
