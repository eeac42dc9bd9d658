// The host's built-in test picture is an ordinary (60 Hz) picture to the
// video-standard detection at every depth: Refresh Rate "Auto" renders it as NTSC.
#include <gtest/gtest.h>

#include "engine/frame/SourceAnalysis.h"
#include "host/HostWorld.h"
#include "host/ImageConvert.h"
#include "host/TestPicture.h"

namespace {

TEST(TestPictureStandard, DetectedAsSixtyHertzAtEveryDepth) {
  const kova::host::RgbaImage picture = kova::host::MakeTestPicture(640, 360);
  struct Case {
    uint32_t tag;
    int32_t depth;
  };
  const Case cases[] = {{kova::kFmtARGB8, kova::kSourceDepth8},
                        {kova::kFmtARGB16, kova::kSourceDepth16},
                        {kova::kFmtARGB32, kova::kSourceDepthFloat}};
  for (const Case& c : cases) {
    kova::host::HostWorld world(640, 360, c.tag);
    kova::host::ImageToWorld(picture, world);
    EXPECT_EQ(kova::DetectVideoStandard(world.world(), 640, 360, c.depth), 1) << kova::PixelFormatTagText(c.tag);
  }
}

}  // namespace
