#include <gtest/gtest.h>

#include "platform/adapters/AdapterSource.h"

namespace {

// The machine's OpenCL devices come through the ICD loader: each has a name,
// CPU devices (PoCL here) are software adapters, and the index past the last
// device reports the end.
TEST(OpenCLAdapterSource, ListsTheMachinesDevicesUpToTheEnd) {
  auto adapters = kova::SystemAdapterSource().Open();
  if (!adapters) GTEST_SKIP() << "no OpenCL platform on this machine";
  uint32_t index = 0;
  kova::AdapterInfo info;
  for (; index < 64; ++index) {
    info = {};
    const kova::AdapterQuery q = adapters->Get(index, info);
    if (q == kova::AdapterQuery::kNotFound) break;
    ASSERT_EQ(q, kova::AdapterQuery::kFound);
    EXPECT_FALSE(info.description.empty());
  }
  EXPECT_LT(index, 64u);
  EXPECT_EQ(adapters->Get(index + 1, info), kova::AdapterQuery::kNotFound);
}

}  // namespace
