// The pass-through copy in both hosts.
#include <gtest/gtest.h>

#include "tests/engine/FakeSuites.h"
#include "TestImage.h"
#include "engine/frame/CopyInputToOutput.h"
#include "platform/ae/SuiteHandler.h"

namespace {

using kova_test::FakeSuites;
using kova_test::TestImage;

// Exercises the pass-through copy against fake host suites. In the effect host the transform suite
// does the copy, and if it reports an error the pixel formats decide between a depth conversion, a
// raw row copy and doing nothing. In the editing host the transform suite stays unused: the tags
// of the two images select a raw copy or a conversion over their common area. Null images and rows
// too short for their format come back as error codes, while a missing transform suite is thrown.
TEST(CopyInputToOutput, EffectHostUsesTheTransformSuite) {
  FakeSuites fake;
  PF_InData in = fake.InData(false);
  TestImage src(2, 2, 8, 9), dst(2, 2, 8, 0);
  {
    // The inner block destroys the handler before Balance() is read, so whatever it gives back on
    // destruction is already counted.
    kova::SuiteHandler suites(fake.broker());
    EXPECT_EQ(kova::CopyInputToOutput(&in, suites, &src.world, &dst.world), PF_Err_NONE);
  }
  EXPECT_EQ(fake.transformCalls, 1);
  EXPECT_EQ(dst.bytes, src.bytes);
  EXPECT_EQ(fake.Balance(), 0);
}

TEST(CopyInputToOutput, EffectHostFallsBackToConversionIntoTheDestinationDepth) {
  FakeSuites fake;
  // The failing transform is what sends the copy down the conversion path.
  fake.transformResult = PF_Err_INTERNAL_STRUCT_DAMAGED;
  PF_InData in = fake.InData(false);
  TestImage src(2, 1, 8), dst(2, 1, 32);  // 8-bit into float (by layout)
  src.SetPixel<uint8_t>(0, 0, 255, 51, 0, 255);
  src.SetPixel<uint8_t>(1, 0, 0, 128, 255, 1);
  kova::SuiteHandler suites(fake.broker());
  ASSERT_EQ(kova::CopyInputToOutput(&in, suites, &src.world, &dst.world), PF_Err_NONE);
  EXPECT_EQ(dst.At<float>(0, 0, 0), 1.0f);
  // 51 / 255 = 0.2, so the bytes are scaled to 0..1 and keep their ARGB order.
  EXPECT_EQ(dst.At<float>(0, 0, 1), 0.2f);
  EXPECT_EQ(dst.At<float>(1, 0, 2), 1.0f);

  // Another tag on both sides: raw rows of the smaller pitch.
  TestImage a(2, 2, 12, 5), b(2, 2, 10, 0);
  // With pitches of 12 and 10, each row copies 10 bytes: 8 of pixels and 2 of padding. That is why
  // every byte of b becomes 5.
  fake.worldFormats[&a.world] = kova::kFmtBGRA8;
  fake.worldFormats[&b.world] = kova::kFmtBGRA8;
  ASSERT_EQ(kova::CopyInputToOutput(&in, suites, &a.world, &b.world), PF_Err_NONE);
  for (uint8_t v : b.bytes) EXPECT_EQ(v, 5);
  // ...and different other tags: nothing, still no error.
  TestImage c(2, 2, 12, 0);
  fake.worldFormats[&c.world] = kova::kFmtVUYA8;
  EXPECT_EQ(kova::CopyInputToOutput(&in, suites, &a.world, &c.world), PF_Err_NONE);
  for (uint8_t v : c.bytes) EXPECT_EQ(v, 0);
}

TEST(CopyInputToOutput, EffectHostWithoutTheTransformSuiteRaises516) {
  FakeSuites fake;
  fake.transformSuite = false;
  TestImage src(2, 2, 8), dst(2, 2, 8);
  kova::SuiteHandler suites(fake.broker());
  try {
    // The error arrives as a thrown PF_Err, not as a return value, so a caller has to catch it.
    // Unlike a transform that fails, an absent suite does not lead to the conversion path.
    kova::CopyInputToOutput(nullptr, suites, &src.world, &dst.world);
    FAIL() << "expected the missing suite to raise";
  } catch (PF_Err e) {
    EXPECT_EQ(e, PF_Err_BAD_CALLBACK_PARAM);
  }
}

TEST(CopyInputToOutput, NullImages) {
  FakeSuites fake;
  kova::SuiteHandler suites(fake.broker());
  TestImage img(1, 1, 4);
  EXPECT_EQ(kova::CopyInputToOutput(nullptr, suites, nullptr, &img.world), PF_Err_BAD_CALLBACK_PARAM);
  // An image without pixel data is refused just like a null image, here on the destination side.
  img.world.data = nullptr;
  TestImage other(1, 1, 4);
  EXPECT_EQ(kova::CopyInputToOutput(nullptr, suites, &other.world, &img.world), PF_Err_BAD_CALLBACK_PARAM);
}

TEST(CopyInputToOutput, EditingHostCopiesEqualTagsRowByRow) {
  FakeSuites fake;
  PF_InData in = fake.InData(true);
  kova::SuiteHandler suites(fake.broker());
  // 'BGra' and 'BGaL' share a layout: floats copied as they are.
  TestImage src(2, 2, 40), dst(2, 2, 36, 0);
  src.SetPixel<float>(0, 0, 1.5f, -2.0f, 0.25f, 1.0f);
  // Two float pixels fill bytes 0 to 31, and the smaller pitch is 36, so byte 33 is padding that
  // still gets copied.
  src.Row<uint8_t>(0)[33] = 0x77;  // padding inside the smaller pitch
  fake.premiereFormats[&src.world] = kova::kFmtBGRA32;
  fake.premiereFormats[&dst.world] = kova::kFmtBGRA32;
  ASSERT_EQ(kova::CopyInputToOutput(&in, suites, &src.world, &dst.world), PF_Err_NONE);
  EXPECT_EQ(dst.Row<uint8_t>(0)[33], 0x77);  // whole rows of the smaller pitch
  EXPECT_EQ(fake.transformCalls, 0);

  TestImage lin(2, 2, 32, 0);
  fake.premiereFormats[&lin.world] = kova::kFmtBGRA32Linear;
  // The tags differ here, yet no transfer curve is applied: 1.5 and -2.0 arrive neither clamped
  // nor changed.
  ASSERT_EQ(kova::CopyInputToOutput(&in, suites, &src.world, &lin.world), PF_Err_NONE);
  EXPECT_EQ(lin.At<float>(0, 0, 0), 1.5f);
  EXPECT_EQ(lin.At<float>(0, 0, 1), -2.0f);
  EXPECT_EQ(lin.At<float>(0, 0, 2), 0.25f);
}

TEST(CopyInputToOutput, EditingHostConvertsDifferentTags) {
  FakeSuites fake;
  PF_InData in = fake.InData(true);
  kova::SuiteHandler suites(fake.broker());
  TestImage src(3, 2, 12), dst(2, 3, 8, 0xEE);  // common area 2 x 2
  src.SetPixel<uint8_t>(0, 0, 0, 0, 255, 255);   // B G R A: pure red
  src.SetPixel<uint8_t>(1, 1, 255, 255, 255, 128);
  fake.premiereFormats[&src.world] = kova::kFmtBGRA8;
  fake.premiereFormats[&dst.world] = kova::kFmtVUYA8;
  ASSERT_EQ(kova::CopyInputToOutput(&in, suites, &src.world, &dst.world), PF_Err_NONE);
  EXPECT_EQ(dst.At<uint8_t>(0, 0, 0), 255);  // V
  EXPECT_EQ(dst.At<uint8_t>(0, 0, 1), 98);   // U
  // Red's luma with the BT.709 weights is 0.2126 x 255 = 54.2, stored as 54; the BT.601 weight of
  // 0.299 would give 76.
  EXPECT_EQ(dst.At<uint8_t>(0, 0, 2), 54);   // Y
  EXPECT_EQ(dst.At<uint8_t>(0, 0, 3), 255);
  // White has no colour difference, so V sits at its midpoint of 128 while Y is full scale. The
  // source alpha of 128 passes through unscaled.
  EXPECT_EQ(dst.At<uint8_t>(1, 1, 0), 128);
  EXPECT_EQ(dst.At<uint8_t>(1, 1, 2), 255);
  EXPECT_EQ(dst.At<uint8_t>(1, 1, 3), 128);
  EXPECT_EQ(dst.At<uint8_t>(0, 2, 0), 0xEE);  // outside the common area

  // A tag that cannot be read: raw rows.
  TestImage unknown(2, 2, 8, 0);
  // No format is registered for this image, so its bytes stay in the source's B G R A order and
  // red's 255 is found at index 2.
  ASSERT_EQ(kova::CopyInputToOutput(&in, suites, &src.world, &unknown.world), PF_Err_NONE);
  EXPECT_EQ(unknown.At<uint8_t>(0, 0, 2), 255);
  EXPECT_EQ(unknown.At<uint8_t>(1, 0, 0), src.At<uint8_t>(1, 0, 0));

  // A frame whose pitch cannot hold its format's pixels is an error, nothing written.
  TestImage narrow(2, 2, 16, 0xCD);
  // Two float BGRA pixels need 32 bytes a row and the pitch is 16, so converting would run past
  // the row. The check has to come before the first write.
  fake.premiereFormats[&narrow.world] = kova::kFmtBGRA32;
  EXPECT_EQ(kova::CopyInputToOutput(&in, suites, &src.world, &narrow.world), PF_Err_INTERNAL_STRUCT_DAMAGED);
  for (uint8_t v : narrow.bytes) EXPECT_EQ(v, 0xCD);
  EXPECT_EQ(fake.transformCalls, 0);
}

}  // namespace
