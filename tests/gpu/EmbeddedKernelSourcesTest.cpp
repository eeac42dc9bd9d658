// The kernel sources carried in the module are complete texts: local includes
// (the block's field list) are inlined, and each text ends in a zero byte.
#include <gtest/gtest.h>

#include "gpu/kernels/EmbeddedKernelSources.h"

namespace kova {
namespace {

TEST(EmbeddedKernelSources, SharedHeaderCarriesTheFieldListInline) {
  std::string_view text = kernels::KOVA_Shared_h;
  EXPECT_EQ(text.find("#include"), std::string_view::npos);
  EXPECT_NE(text.find("typedef struct KOVAGPUParams"), std::string_view::npos);
  EXPECT_NE(text.find("#line 1 \"KOVA_SharedFields.inc\"\n"), std::string_view::npos);
  EXPECT_NE(text.find("KOVA_FIELD(curvature)\n"), std::string_view::npos);
  EXPECT_NE(text.find("KOVA_FIELD(ssOffsetY)\n"), std::string_view::npos);
  EXPECT_EQ(text.data()[text.size()], '\0');
}

}  // namespace
}  // namespace kova
