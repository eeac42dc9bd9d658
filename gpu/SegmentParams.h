// The editing host's parameter reads: what a Video Segment answer of each type
// gives as a slider value, a popup item, a checkbox and the colour, and a reader
// that asks the suite for effect parameter N (segment index N - 1) of one node
// at one clip time. A missing suite or a failed read gives the reader's default.
#pragma once
#include <cstdint>

#include "gpu/BlockFieldRules.h"
#include "platform/premiere/PrGPUFilterSuites.h"

namespace kova {

// Types 1-4 the signed value, 5 as is, 6 rounded to float, 7 1 or 0, else 0.
float SegmentParamFloat(const PrParam& p);
// The 1-based item: types 1-3 the value + 1, 4 its low 32 bits + 1, 5 and 6
// truncated + 1, 7 2 when set else 1, else 1 (all saturating at the int32 ends).
int32_t SegmentParamPopup(const PrParam& p);
// Types 1-4 non-zero, 5 and 6 non-zero or NaN, 7 the byte non-zero, else false.
bool SegmentParamBool(const PrParam& p);

struct SegmentColour {
  float r = 1.0f, g = 1.0f, b = 1.0f;
};
// Type 4 16 bits a channel (red in bits 32-47, green 16-31, blue 0-15, each /
// 65535), type 3 8 bits a channel (red 16-23, green 8-15, blue 0-7, each / 255),
// type 10 a pointer to a 32-bit value read as type 3 (none: white); else white.
SegmentColour SegmentParamColour(const PrParam& p);

// Parameter reads of one node at one clip time through the Video Segment suite
// (null: every read is unfilled).
class SegmentParams final : public BlockParamSource {
 public:
  SegmentParams(const PrSDKVideoSegmentSuite* suite, int32_t nodeId, PrTime clipTime)
      : suite_(suite), node_id_(nodeId), clip_time_(clipTime) {}

  // The answer for effect parameter `index` (type 0 when unread or failed).
  PrParam Read(int32_t index) const;

  float Slider(int32_t index) const override { return SegmentParamFloat(Read(index)); }
  // The editing host's popups read item 1 on failure whatever the caller's fallback.
  int32_t Popup(int32_t index, int32_t) const override { return SegmentParamPopup(Read(index)); }
  bool Checkbox(int32_t index) const override { return SegmentParamBool(Read(index)); }
  SegmentColour Colour(int32_t index) const { return SegmentParamColour(Read(index)); }

 private:
  const PrSDKVideoSegmentSuite* suite_;
  int32_t node_id_;
  PrTime clip_time_;
};

}  // namespace kova
