// A span's gathered source reads against the one-position read, at each depth:
// all reads with their alpha, a range of them with it, and a range without it
// (the colour the same, the alpha left as it was).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "TestImage.h"
#include "engine/base/SamplerState.h"
#include "engine/base/Samplers.h"
#include "engine/kernels/SpanSourceReads.h"

namespace kova {
namespace span_source_reads_test {
namespace {

using kova_test::TestImage;

constexpr int32_t kW = 29, kH = 17;
constexpr size_t kReads = 75;  // several vectors and a tail on every target

bool SameFloat(float x, float y) { return std::memcmp(&x, &y, sizeof x) == 0; }

template <typename D>
void ExpectReadsMatchTheOnePositionRead() {
  TestImage image(kW, kH, kW * D::kBytesPerPixel);
  uint32_t v = 11u;
  for (size_t i = 0; i < image.bytes.size(); ++i) {
    v = v * 1664525u + 1013904223u;
    image.bytes[i] = uint8_t(v >> 24);
  }
  if constexpr (std::is_same_v<D, DepthFloat>) {  // channels on 0..1
    for (size_t i = 0; i < image.bytes.size() / 4; ++i) {
      const float f = float(i % 251) / 250.0f;
      std::memcpy(image.bytes.data() + 4 * i, &f, sizeof f);
    }
  }
  const SamplerView view =
      sampler_detail::ResolveView<D>(SamplerThreadState{false, kEdgeMirror}, &image.world, kW, kH);
  SpanSourceReads<D, kReads> all, parts;
  for (size_t i = 0; i < kReads; ++i) {
    // Inside, and every seventh off the left edge (mirrored).
    const float x = i % 7 == 3 ? -1.25f : 0.3f + float(i) * 0.37f;
    const float y = 0.6f + float(i % 13) * 1.17f;
    all.Add(x, y);
    parts.Add(x, y);
  }
  all.ReadAll(view);
  constexpr size_t kSplit = 33;
  parts.ReadSome(view, kSplit, kReads - kSplit);
  const WorkPixel kept = parts.Source(kSplit);
  parts.ReadColours(view, 0, kSplit);
  for (size_t i = 0; i < kReads; ++i) {
    float u[4];
    SampleViewUnits<D>(view, all.Xs()[i], all.Ys()[i], u);
    const WorkPixel p = all.Source(i);
    EXPECT_TRUE(SameFloat(p.a, u[0]) && SameFloat(p.r, u[1]) && SameFloat(p.g, u[2]) && SameFloat(p.b, u[3]))
        << "read " << i;
    EXPECT_TRUE(SameFloat(parts.Reds()[i], u[1]) && SameFloat(parts.Greens()[i], u[2]) &&
                SameFloat(parts.Blues()[i], u[3]))
        << "read " << i;
    if (i >= kSplit) {
      EXPECT_TRUE(SameFloat(parts.Source(i).a, u[0])) << "read " << i;
    }
  }
  // The colour-only range left the alpha of the range after it alone.
  EXPECT_TRUE(SameFloat(parts.Source(kSplit).a, kept.a));
}

TEST(SpanSourceReads, AllReadsRangesAndColourOnlyRangesGiveTheOnePositionReads) {
  {
    SCOPED_TRACE("8-bit");
    ExpectReadsMatchTheOnePositionRead<Depth8>();
  }
  {
    SCOPED_TRACE("16-bit");
    ExpectReadsMatchTheOnePositionRead<Depth16>();
  }
  {
    SCOPED_TRACE("float");
    ExpectReadsMatchTheOnePositionRead<DepthFloat>();
  }
}

}  // namespace
}  // namespace span_source_reads_test
}  // namespace kova
