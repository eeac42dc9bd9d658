// Layout of the GPU parameter block: size, field count and every field's offset
// against the published table; the name/offset table agrees with the struct.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "gpu/KOVA_Shared.h"

namespace kova {
namespace {

#define KOVA_EXPECT_OFFSET(name, byte) static_assert(offsetof(KOVAGPUParams, name) == byte, #name);
#include "gpu/GPUParamsExpectedOffsets.inc"
#undef KOVA_EXPECT_OFFSET

struct ExpectedField {
  const char* name;
  uint32_t offset;
};
constexpr ExpectedField kExpected[] = {
#define KOVA_EXPECT_OFFSET(name, byte) {#name, byte},
#include "gpu/GPUParamsExpectedOffsets.inc"
#undef KOVA_EXPECT_OFFSET
};

static_assert(sizeof(KOVAGPUParams) == 872);
static_assert(std::size(kExpected) == 218);
static_assert(KOVA_GPU_PARAMS_FIELD_COUNT == 218 && KOVA_GPU_PARAMS_SIZE == 872);

TEST(GPUParamsLayout, TableListsEveryFieldInBlockOrderAtItsPublishedOffset) {
  auto table = KOVAGPUParamsFieldTable();
  ASSERT_EQ(table.size(), std::size(kExpected));
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(std::string(table[i].name), kExpected[i].name) << "field " << i;
    EXPECT_EQ(table[i].offset, kExpected[i].offset) << kExpected[i].name;
  }
}

TEST(GPUParamsLayout, ValueAccessByIndexReachesTheNamedField) {
  KOVAGPUParams p{};
  SetKOVAGPUParamsValue(p, 183, 50.0f);  // halationThreshold, byte 732
  SetKOVAGPUParamsValue(p, 217, -3.5f);  // ssOffsetY, byte 868, the last word
  EXPECT_EQ(p.halationThreshold, 50.0f);
  EXPECT_EQ(p.ssOffsetY, -3.5f);
  EXPECT_EQ(KOVAGPUParamsValue(p, 183), 50.0f);
  EXPECT_EQ(KOVAGPUParamsValue(p, 0), 0.0f);  // zero-filled block
}

}  // namespace
}  // namespace kova
