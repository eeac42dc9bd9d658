// Editing-host frames into ARGB working images and back.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/FakeSuites.h"
#include "TestImage.h"
#include "engine/formats/PremiereFrame.h"

namespace {

using kova_test::FakeSuites;
using kova_test::TestImage;

// Runs whole frames through import and export using tiny images whose third constructor argument
// is the row pitch in bytes. The fake host looks a frame's tag up by the address of its world, so
// a tag must be registered for the same world that is passed in. A tagged frame is converted
// according to its tag; without a readable tag it is taken as ARGB with a depth derived from the
// pitch. Working images hold A, R, G, B. Return codes are asserted first, so pixels are not
// compared after a failed conversion.
TEST(ImportPremiereFrame, TaggedFramesDecodeIntoTheWorkingDepth) {
  FakeSuites fake;
  PF_InData in = fake.InData(true);
  // 'vuya' into an 8-bit working image.
  TestImage frame(2, 1, 8);
  // Stored as V, U, Y, A; neutral chroma with full Y is white.
  frame.SetPixel<uint8_t>(0, 0, 128, 128, 255, 255);
  frame.SetPixel<uint8_t>(1, 0, 255, 128, 128, 255);  // R about 1.29: stored as 255
  fake.premiereFormats[&frame.world] = kova::kFmtVUYA8;
  TestImage work8(2, 1, 8);
  ASSERT_EQ(kova::ImportPremiereFrame(&in, &frame.world, &work8.world), PF_Err_NONE);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(work8.At<uint8_t>(0, 0, c), 255);
  EXPECT_EQ(work8.At<uint8_t>(1, 0, 0), 255);
  EXPECT_EQ(work8.At<uint8_t>(1, 0, 1), 255);
  EXPECT_EQ(work8.At<uint8_t>(1, 0, 2), 69);   // 0.26883 x 255 + 0.5
  EXPECT_EQ(work8.At<uint8_t>(1, 0, 3), 128);  // 128 / 255

  // 'VUya' into a float working image keeps values outside 0..1.
  TestImage fframe(1, 1, 16);
  // Float chroma is centred on 0, so 0.5 in both V and U pushes R and B above 1.
  fframe.SetPixel<float>(0, 0, 0.5f, 0.5f, 0.5f, 1.0f);
  fake.premiereFormats[&fframe.world] = kova::kFmtVUYA32;
  TestImage workF(1, 1, 16);
  ASSERT_EQ(kova::ImportPremiereFrame(&in, &fframe.world, &workF.world), PF_Err_NONE);
  EXPECT_EQ(workF.At<float>(0, 0, 0), 1.0f);
  EXPECT_FLOAT_EQ(workF.At<float>(0, 0, 1), 1.2874f);
  EXPECT_FLOAT_EQ(workF.At<float>(0, 0, 2), 0.1723f);
  EXPECT_FLOAT_EQ(workF.At<float>(0, 0, 3), 1.4278f);

  // 'BGra' into a 16-bit working image: q16 in A, R, G, B order.
  TestImage bframe(1, 1, 16);
  bframe.SetPixel<float>(0, 0, 0.25f, 0.5f, 2.0f, 1.0f);
  fake.premiereFormats[&bframe.world] = kova::kFmtBGRA32;
  // One pixel in 8 bytes makes this working image 16-bit, so R = 2.0 caps at 32768 while the float
  // image above kept its overshoot.
  TestImage work16(1, 1, 8);
  ASSERT_EQ(kova::ImportPremiereFrame(&in, &bframe.world, &work16.world), PF_Err_NONE);
  EXPECT_EQ(work16.At<uint16_t>(0, 0, 0), 32768);
  EXPECT_EQ(work16.At<uint16_t>(0, 0, 1), 32768);
  EXPECT_EQ(work16.At<uint16_t>(0, 0, 2), 16384);
  EXPECT_EQ(work16.At<uint16_t>(0, 0, 3), 8192);
}

TEST(ImportPremiereFrame, UntaggedFramesConvertChannelForChannel) {
  FakeSuites fake;
  // With the suite gone no tag can be read, so the import has to rely on the pitch.
  fake.pixelFormatSuite = false;
  PF_InData in = fake.InData(true);
  TestImage frame(1, 1, 8);  // 16-bit by its pitch
  // 40000 lies above the 16-bit full scale of 32768, which makes the cap visible at both output
  // depths.
  frame.SetPixel<uint16_t>(0, 0, 32768, 16384, 40000, 0);
  // A 4-byte pitch for one pixel selects 8-bit output: 16384 / 32768 = 0.5 -> 128.
  TestImage work(1, 1, 4);
  ASSERT_EQ(kova::ImportPremiereFrame(&in, &frame.world, &work.world), PF_Err_NONE);
  EXPECT_EQ(work.At<uint8_t>(0, 0, 0), 255);
  EXPECT_EQ(work.At<uint8_t>(0, 0, 1), 128);
  EXPECT_EQ(work.At<uint8_t>(0, 0, 2), 255);
  EXPECT_EQ(work.At<uint8_t>(0, 0, 3), 0);
  TestImage work16(1, 1, 8);  // 16-bit to 16-bit goes through the 0..1 scale: capped
  ASSERT_EQ(kova::ImportPremiereFrame(&in, &frame.world, &work16.world), PF_Err_NONE);
  EXPECT_EQ(work16.At<uint16_t>(0, 0, 2), 32768);
}

TEST(ExportPremiereFrame, TaggedFramesEncode) {
  FakeSuites fake;
  PF_InData in = fake.InData(true);
  TestImage work(1, 1, 16);
  work.SetPixel<float>(0, 0, 1.0f, 1.5f, 0.5f, -0.25f);  // A R G B
  // One float working image feeds frames of different formats, showing that range handling follows
  // the destination.
  TestImage bgraF(1, 1, 16), bgra8(1, 1, 4), vuya8(1, 1, 4);
  fake.premiereFormats[&bgraF.world] = kova::kFmtBGRA32;
  fake.premiereFormats[&bgra8.world] = kova::kFmtBGRA8;
  fake.premiereFormats[&vuya8.world] = kova::kFmtVUYA8;
  ASSERT_EQ(kova::ExportPremiereFrame(&in, &work.world, &bgraF.world), PF_Err_NONE);
  // Blue comes first, and its negative value survives because float output is not clamped.
  EXPECT_EQ(bgraF.At<float>(0, 0, 0), -0.25f);
  EXPECT_EQ(bgraF.At<float>(0, 0, 1), 0.5f);
  EXPECT_EQ(bgraF.At<float>(0, 0, 2), 1.5f);  // above 1 unchanged
  EXPECT_EQ(bgraF.At<float>(0, 0, 3), 1.0f);
  ASSERT_EQ(kova::ExportPremiereFrame(&in, &work.world, &bgra8.world), PF_Err_NONE);
  // The same pixel in bytes: B -0.25 -> 0, G 0.5 -> 128, R 1.5 -> 255.
  EXPECT_EQ(bgra8.At<uint8_t>(0, 0, 0), 0);
  EXPECT_EQ(bgra8.At<uint8_t>(0, 0, 1), 128);
  EXPECT_EQ(bgra8.At<uint8_t>(0, 0, 2), 255);
  EXPECT_EQ(bgra8.At<uint8_t>(0, 0, 3), 255);

  TestImage red(1, 1, 8);  // 16-bit working image: full-scale red, half alpha
  // Channels are A, R, G, B, so 16384 is the alpha and ends up last in the V, U, Y, A output as
  // 128.
  red.SetPixel<uint16_t>(0, 0, 16384, 32768, 0, 0);
  ASSERT_EQ(kova::ExportPremiereFrame(&in, &red.world, &vuya8.world), PF_Err_NONE);
  EXPECT_EQ(vuya8.At<uint8_t>(0, 0, 0), 255);
  EXPECT_EQ(vuya8.At<uint8_t>(0, 0, 1), 98);
  EXPECT_EQ(vuya8.At<uint8_t>(0, 0, 2), 54);
  EXPECT_EQ(vuya8.At<uint8_t>(0, 0, 3), 128);
}

TEST(ExportPremiereFrame, UntaggedAndPaddedLayouts) {
  FakeSuites fake;
  PF_InData in = fake.InData(true);
  // A working image with padding is read as 8-bit.
  TestImage padded(1, 1, 12);
  // 12 bytes for one pixel match none of the 4, 8 or 16 byte pixel sizes, so depth cannot come
  // from an exact pitch match.
  padded.SetPixel<uint8_t>(0, 0, 255, 51, 102, 0);
  TestImage frame(1, 1, 4);  // tag not readable: ARGB order, 8-bit by pitch
  ASSERT_EQ(kova::ExportPremiereFrame(&in, &padded.world, &frame.world), PF_Err_NONE);
  EXPECT_EQ(frame.At<uint8_t>(0, 0, 0), 255);
  EXPECT_EQ(frame.At<uint8_t>(0, 0, 1), 51);
  EXPECT_EQ(frame.At<uint8_t>(0, 0, 2), 102);
  EXPECT_EQ(frame.At<uint8_t>(0, 0, 3), 0);
  // No tag is registered for this frame either; its 16-byte pitch selects float, and 51 / 255
  // gives 0.2.
  TestImage frameF(1, 1, 16);
  ASSERT_EQ(kova::ExportPremiereFrame(&in, &padded.world, &frameF.world), PF_Err_NONE);
  EXPECT_EQ(frameF.At<float>(0, 0, 1), 0.2f);
}

TEST(PremiereFrame, GuardsAndMismatches) {
  FakeSuites fake;
  PF_InData in = fake.InData(true);
  TestImage a(1, 1, 4), b(1, 1, 4);
  // Null host data, a null world and a world without pixel data all give the same
  // callback-parameter error.
  EXPECT_EQ(kova::ImportPremiereFrame(nullptr, &a.world, &b.world), PF_Err_BAD_CALLBACK_PARAM);
  EXPECT_EQ(kova::ExportPremiereFrame(&in, nullptr, &b.world), PF_Err_BAD_CALLBACK_PARAM);
  b.world.data = nullptr;
  EXPECT_EQ(kova::ExportPremiereFrame(&in, &a.world, &b.world), PF_Err_BAD_CALLBACK_PARAM);
  // A frame tagged float whose rows hold 4 bytes per pixel.
  TestImage narrow(2, 1, 8, 0x11), work(2, 1, 8, 0x22);
  // Two float pixels need 32 bytes per row but the pitch is 8, so following the tag would run past
  // the row. Both directions must refuse, whether the narrow frame is source or destination.
  fake.premiereFormats[&narrow.world] = kova::kFmtBGRA32;
  EXPECT_EQ(kova::ImportPremiereFrame(&in, &narrow.world, &work.world), PF_Err_INTERNAL_STRUCT_DAMAGED);
  EXPECT_EQ(kova::ExportPremiereFrame(&in, &work.world, &narrow.world), PF_Err_INTERNAL_STRUCT_DAMAGED);
  // A deep working image whose pitch holds only 8-bit pixels.
  TestImage deep(2, 1, 8, 0x33, PF_WorldFlag_DEEP), out8(2, 1, 8, 0x44);
  // The destination is valid here. The fault is in the source: its deep flag calls for 2 x 8 = 16
  // bytes per row and it has 8.
  fake.premiereFormats[&out8.world] = kova::kFmtBGRA8;
  EXPECT_EQ(kova::ExportPremiereFrame(&in, &deep.world, &out8.world), PF_Err_INTERNAL_STRUCT_DAMAGED);
  // The images were filled with distinct bytes, so an intact fill shows that the size check
  // rejects the frame before any pixel is written.
  for (uint8_t v : narrow.bytes) EXPECT_EQ(v, 0x11);
  for (uint8_t v : work.bytes) EXPECT_EQ(v, 0x22);
  for (uint8_t v : out8.bytes) EXPECT_EQ(v, 0x44);
}

}  // namespace
