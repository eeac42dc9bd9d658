// kova-host params: the definitions the module declares, as the host recorded them.
#include <gtest/gtest.h>

#include <string>

#include "HostTestSupport.h"
#include "host/Json.h"

namespace kova::host {
namespace {

using test::RunHostExe;

// A failed run is reported with EXPECT, since ASSERT cannot be used in a function that returns a
// value. Anything on the error stream fails the calling test, even with status 0.
Json ParamsFrom(const std::string& host) {
  const test::ExeResult r = RunHostExe({"params", "--host", host});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  return Json::Parse(r.out);
}

TEST(ParamsCommand, ListsTheInputLayerAndThe225Declarations) {
  const Json params = ParamsFrom("ae");
  ASSERT_EQ(params.type(), Json::Type::Array);
  ASSERT_EQ(params.size(), 226u);
  // Position and "index" must agree, because the checks below address parameters by their position
  // in the array.
  for (size_t i = 0; i < params.size(); ++i) EXPECT_EQ(params[i]["index"].AsInt(), int64_t(i));
  EXPECT_EQ(params[0]["type"].AsString(), "layer");

  const Json& curvature = params[14];
  EXPECT_EQ(curvature["name"].AsString(), "CRT Curvature");
  EXPECT_EQ(curvature["disk_id"].AsInt(), 3);
  EXPECT_EQ(curvature["type"].AsString(), "float");
  EXPECT_EQ(curvature["value"].AsNumber(), 40.0);
  EXPECT_EQ(curvature["default"].AsNumber(), 40.0);
  EXPECT_EQ(curvature["valid_min"].AsNumber(), 0.0);
  EXPECT_EQ(curvature["slider_max"].AsNumber(), 100.0);
  EXPECT_EQ(curvature["precision"].AsInt(), 2);

  // Current values print exactly: the widened single-precision one and a decimal one.
  EXPECT_EQ(params[19]["value"].AsNumber(), 0.20000000298023224);
  EXPECT_EQ(params[29]["value"].AsNumber(), 2.4);
  // The default is held in single precision: 2.4f widens to about 2.4000000954, which is not the
  // double 2.4 that the current value prints, so each needs its own expected number.
  EXPECT_EQ(params[29]["default"].AsNumber(), double(2.4f));

  const Json& preset = params[11];
  EXPECT_EQ(preset["type"].AsString(), "popup");
  EXPECT_EQ(preset["disk_id"].AsInt(), 0);
  EXPECT_EQ(preset["flags"].AsInt(), 0x40);
  EXPECT_EQ(preset["ui_flags"].AsInt(), 0x200);
  EXPECT_EQ(preset["value"].AsInt(), 1);
  // rfind with position 0 matches only at the start, so this fixes the first two items and their
  // order and leaves the rest of the list open.
  EXPECT_EQ(preset["items"].AsString().rfind("Custom|Consumer 80s (Shadow Mask 9300K)|", 0), 0u);

  EXPECT_EQ(params[74]["items"].AsString(), "Auto (Recommended)|NTSC 60 Hz|PAL 50 Hz|SECAM 50 Hz");
  EXPECT_EQ(params[24]["type"].AsString(), "color");
  const Json& color = params[24]["color"];
  ASSERT_EQ(color.size(), 4u);
  // Alpha comes first: 255 is alpha, 128 red, and the last two are green and blue.
  const int64_t argb[] = {255, 128, 255, 255};
  for (size_t c = 0; c < 4; ++c) EXPECT_EQ(color[c].AsInt(), argb[c]) << "A,R,G,B " << c;
  // A group end has no name but still takes up an index, so it counts towards the 226.
  EXPECT_EQ(params[184]["type"].AsString(), "group_end");
  EXPECT_EQ(params[184]["name"].AsString(), "");

  const Json& gpu = params[225];
  EXPECT_EQ(gpu["name"].AsString(), "GPU Rendering");
  EXPECT_EQ(gpu["type"].AsString(), "checkbox");
  // The disk id is separate from the index: index 225 has id 20004 here, as index 14 has id 3
  // above.
  EXPECT_EQ(gpu["disk_id"].AsInt(), 20004);
  EXPECT_EQ(gpu["value"].AsInt(), 1);
  EXPECT_EQ(gpu["label"].AsString(), "Enables the high-fidelity GPU render path (recommended).");
}

TEST(ParamsCommand, BothHostsSeeTheSameDeclarations) {
  // Comparing the whole dumped text also covers the fields and parameters that the test above does
  // not look at.
  EXPECT_EQ(ParamsFrom("premiere").Dump(-1), ParamsFrom("ae").Dump(-1));
}

}  // namespace
}  // namespace kova::host
