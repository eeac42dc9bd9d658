// Every reference case rendered anew and held to its stored reference picture
// (tests/data/reference/) by the picture budget; with KOVA_REFERENCE_EXACT=1
// set, held to it byte for byte instead (for arithmetic changes that must not
// move a value). The references are never written here: a missing one fails.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>

#include "ReferenceFrames.h"
#include "host/Png.h"

namespace kova::host::reference {
namespace {

bool ExactMode() {
  const char* v = std::getenv("KOVA_REFERENCE_EXACT");
  return v && *v && std::strcmp(v, "0") != 0;
}

class PictureGuard : public testing::TestWithParam<ReferenceCase> {};

TEST_P(PictureGuard, RenderStaysWithinTheBudgetOfItsReference) {
  const ReferenceCase& c = GetParam();
  const std::string path = ReferencePath(c);
  ASSERT_TRUE(std::filesystem::exists(path)) << "no reference picture " << path;
  RawFrame reference;
  ASSERT_TRUE(DecodeFrame(ReadPng(path), c.depth, reference)) << path << " does not hold a frame of depth " << c.depth;
  const RawFrame render = RenderReferenceCase(c, 8);
  const BudgetFigures f = CompareFrames(reference, render);
  RecordProperty("within1", testing::PrintToString(f.ShareWithin1()));
  RecordProperty("maxDiff", testing::PrintToString(f.maxDiff));
  const std::string figures = c.name + ": within 1 level " + std::to_string(100.0 * f.ShareWithin1()) +
                              " %, within 2 " + std::to_string(100.0 * f.ShareWithin2()) + " %, beyond 2 " +
                              std::to_string(f.beyond2) + " (neighbouring " + std::to_string(f.neighbouringBeyond2) +
                              "), largest " + std::to_string(f.maxDiff) + ", mean " + std::to_string(f.meanAbsDiff) +
                              ", PSNR " + std::to_string(f.psnr) + " dB";
  if (!f.identical) std::printf("[ differs  ] %s\n", figures.c_str());
  if (ExactMode()) {
    EXPECT_TRUE(f.identical) << figures;
  }
  EXPECT_TRUE(f.WithinBudget()) << figures;
}

INSTANTIATE_TEST_SUITE_P(References, PictureGuard, testing::ValuesIn(ReferenceCases()),
                         [](const testing::TestParamInfo<ReferenceCase>& info) {
                           std::string name;
                           for (char ch : info.param.name) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return name;
                         });

// The budget itself, on hand-made differences from a flat 8-bit frame of 100 x
// 100 pixels (40,000 channel values).
RawFrame FlatFrame(int depth) {
  RawFrame f;
  f.width = f.height = 100;
  f.depth = depth;
  f.bytes.assign(size_t(100 * 100 * 4) * (depth == 8 ? 1 : depth == 16 ? 2 : 4), 0);
  if (depth == 8)
    for (auto& b : f.bytes) b = 128;
  return f;
}
void Add8(RawFrame& f, int x, int y, int channel, int delta) {
  uint8_t& b = f.bytes[(size_t(y) * 100 + size_t(x)) * 4 + size_t(channel)];
  b = uint8_t(int(b) + delta);
}

TEST(PictureBudget, CountsAndLimitsOnHandMadeDifferences) {
  struct Case {
    const char* what;
    std::vector<std::array<int, 4>> changes;  // x, y, channel, delta
    bool within;
  };
  // 40 values off by 1: mean 0.001, all within 1. 41 values off by 2 break the
  // 99.9 % within 1 (39,959 < 39,960). Four values off by 3 on pixels apart are
  // within 99.99 % within 2 (the limit is 4); five are not. Two neighbouring
  // pixels beyond 2 (even diagonally) fail. One value off by 127 keeps the mean
  // at 127/40000 = 0.0032 but brings the PSNR to 10·log10(255² · 40000 / 127²)
  // = 52 dB: outside.
  std::vector<std::array<int, 4>> forty1, forty1two2, four3, five3;
  for (int i = 0; i < 40; ++i) forty1.push_back({i, 50, 0, 1});
  for (int i = 0; i < 39; ++i) forty1two2.push_back({i, 50, 0, 1});
  forty1two2.push_back({0, 70, 1, 2});
  forty1two2.push_back({0, 72, 1, 2});
  for (int i = 0; i < 4; ++i) four3.push_back({10 * i, 10, 2, 3});
  five3 = four3;
  five3.push_back({90, 90, 2, 3});
  std::vector<std::array<int, 4>> fortyOne2;
  for (int i = 0; i < 41; ++i) fortyOne2.push_back({i, 20, 1, 2});
  const Case cases[] = {
      {"identical", {}, true},
      {"forty values 1 apart", forty1, true},
      {"39 at 1 and two at 2", forty1two2, true},
      {"41 values 2 apart", fortyOne2, false},
      {"four isolated values 3 apart", four3, true},
      {"five values 3 apart", five3, false},
      {"two side by side beyond 2", {{5, 5, 0, 3}, {6, 5, 3, 3}}, false},
      {"two diagonal beyond 2", {{5, 5, 0, 3}, {6, 6, 1, -3}}, false},
      {"two a pixel apart beyond 2", {{5, 5, 0, 3}, {7, 5, 1, -3}}, true},
      {"one value 127 apart", {{5, 5, 0, 127}}, false},
  };
  for (const Case& c : cases) {
    const RawFrame reference = FlatFrame(8);
    RawFrame render = reference;
    for (const auto& ch : c.changes) Add8(render, ch[0], ch[1], ch[2], ch[3]);
    const BudgetFigures f = CompareFrames(reference, render);
    EXPECT_EQ(f.WithinBudget(), c.within) << c.what << ": mean " << f.meanAbsDiff << " PSNR " << f.psnr;
    EXPECT_EQ(f.identical, c.changes.empty()) << c.what;
  }
  // 40 values 1 apart: mean 1/1000, PSNR 10·log10(255² · 1000) = 78.13 dB.
  RawFrame render = FlatFrame(8);
  for (const auto& ch : forty1) Add8(render, ch[0], ch[1], ch[2], ch[3]);
  const BudgetFigures f = CompareFrames(FlatFrame(8), render);
  EXPECT_EQ(f.values, 40000);
  EXPECT_EQ(f.within1, 40000);
  EXPECT_DOUBLE_EQ(f.meanAbsDiff, 0.001);
  EXPECT_NEAR(f.psnr, 78.13, 0.01);
}

TEST(PictureBudget, DeepValuesCountInEightBitLevels) {
  // 16-bit: 129 apart is 129 · 255/32768 = 1.004 levels, 128 apart 0.996.
  // Float: 2^-9 apart is 255/512 level; a NaN against NaN is equal, against a
  // number infinitely far.
  RawFrame ref16 = FlatFrame(16), r16 = ref16;
  const uint16_t v129 = 129;
  std::memcpy(&r16.bytes[0], &v129, 2);
  BudgetFigures f = CompareFrames(ref16, r16);
  EXPECT_EQ(f.within1, f.values - 1);
  EXPECT_NEAR(f.maxDiff, 129.0 * 255.0 / 32768.0, 1e-12);

  RawFrame refF = FlatFrame(32), rF = refF;
  const float nan = std::numeric_limits<float>::quiet_NaN(), level = 1.0f / 512.0f;
  std::memcpy(&refF.bytes[0], &nan, 4);
  std::memcpy(&rF.bytes[0], &nan, 4);
  std::memcpy(&rF.bytes[4], &level, 4);
  f = CompareFrames(refF, rF);
  EXPECT_EQ(f.within1, f.values);
  EXPECT_DOUBLE_EQ(f.maxDiff, 255.0 / 512.0);
  std::memcpy(&rF.bytes[0], &level, 4);
  f = CompareFrames(refF, rF);
  EXPECT_TRUE(std::isinf(f.maxDiff));
  EXPECT_FALSE(f.WithinBudget());
}

TEST(PictureBudget, FramesSurviveTheirPngEncodingBitForBit) {
  for (int depth : {8, 16, 32}) {
    RawFrame f = FlatFrame(depth);
    f.width = 3;
    f.height = 2;
    f.bytes.resize(size_t(3 * 2 * 4) * (depth == 8 ? 1 : depth == 16 ? 2 : 4));
    for (size_t i = 0; i < f.bytes.size(); ++i) f.bytes[i] = uint8_t(i * 37 + 11);
    RawFrame back;
    ASSERT_TRUE(DecodeFrame(EncodeFrame(f), depth, back));
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.bytes, f.bytes) << depth;
  }
}

}  // namespace
}  // namespace kova::host::reference
