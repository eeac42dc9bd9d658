// One frame through the plain render command, in the library and through
// kova-host render.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>

#include "HostTestSupport.h"
#include "host/HostTime.h"
#include "host/ImageConvert.h"
#include "host/Png.h"
#include "host/Session.h"
#include "host/TestPicture.h"
#include "shell/ParamIndex.h"
#include "platform/ae/FourCC.h"

namespace kova::host {
namespace {

// The test picture as an 8-bit file holds it.
RgbaImage TestPicture8(int w, int h) {
  HostWorld world(w, h, WorldFormatFor(Personality::EffectHost, 8));
  ImageToWorld(MakeTestPicture(w, h), world);
  return WorldToImage(world, 8);
}

// One frame of `picture` through a fresh session with the declared defaults.
RgbaImage RenderInProcess(const RgbaImage& picture, Personality personality, int depth, int threads = 1,
                          double seconds = 0.0) {
  Session session(test::BuiltModule(), HostOptions{personality, threads});
  EXPECT_EQ(session.Start(), 0);
  session.SetTime(HostTime::At(seconds));
  const uint32_t format = WorldFormatFor(personality, depth);
  HostWorld input(picture.width, picture.height, format), output(picture.width, picture.height, format);
  ImageToWorld(picture, input);
  EXPECT_EQ(session.RenderFrame(input, output).err, 0);
  EXPECT_EQ(session.Finish(), 0);
  return WorldToImage(output, depth == 8 ? 8 : 16);
}

struct DepthCase {
  Personality personality;
  int depth;
};

class RenderDeterminism : public ::testing::TestWithParam<DepthCase> {};

// Every random value is a hash of position and time: the same frame comes out
// byte for byte on any number of threads and on every render.
TEST_P(RenderDeterminism, SameBytesOnAnyThreadCountAndAgain) {
  const DepthCase& c = GetParam();
  const uint32_t format = WorldFormatFor(c.personality, c.depth);
  HostWorld input(160, 90, format, /*row_padding=*/12);
  ImageToWorld(MakeTestPicture(160, 90), input);
  std::vector<std::unique_ptr<HostWorld>> outputs;
  for (int threads : {1, 2, 8}) {
    Session session(test::BuiltModule(), HostOptions{c.personality, threads});
    ASSERT_EQ(session.Start(), 0);
    for (int again = 0; again < 2; ++again) {
      outputs.push_back(std::make_unique<HostWorld>(160, 90, format));
      // A different stale picture in every output: only a pass that writes every pixel hides it.
      HostWorld& out = *outputs.back();
      for (int y = 0; y < out.height(); ++y)
        std::memset(out.row(y), int(0x11 * outputs.size()), size_t(out.world()->rowbytes));
      EXPECT_EQ(session.RenderFrame(input, out).err, 0);
    }
    EXPECT_EQ(session.Finish(), 0);
    EXPECT_TRUE(session.record().AllCommandsBalanced());
  }
  for (size_t i = 1; i < outputs.size(); ++i) EXPECT_TRUE(outputs[i]->SamePixels(*outputs[0])) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Depths, RenderDeterminism,
    ::testing::Values(DepthCase{Personality::EffectHost, 8}, DepthCase{Personality::EffectHost, 16},
                      DepthCase{Personality::EffectHost, 32}, DepthCase{Personality::EditingHost, 8}),
    [](const ::testing::TestParamInfo<DepthCase>& i) {
      return std::string(PersonalityName(i.param.personality)) + "_" + std::to_string(i.param.depth) + "bit";
    });

// The editing host's own formats render through their working depth, serially:
// on 1 and 8 threads alike; the float 'BGaL' frame as the 'BGra' one (the same
// floats, full size at Half); a 'bgra' frame at Half in 2 x 2 blocks.
TEST(Render, EditingHostFormatsRender) {
  const uint32_t formats[] = {kFmtBGRA8, kFmtBGRA16, kFmtBGRA32, kFmtBGRA32Linear, kFmtVUYA8, kFmtVUYA32};
  std::map<uint32_t, std::vector<uint8_t>> rendered;
  for (uint32_t format : formats) {
    std::vector<std::vector<uint8_t>> byThreads;
    for (int threads : {1, 8}) {
      Session session(test::BuiltModule(), HostOptions{Personality::EditingHost, threads});
      ASSERT_EQ(session.Start({ParamSetting{kParamInternalResolution, "2"}}), 0);  // Half
      HostWorld input(48, 32, format, /*row_padding=*/12), output(48, 32, format);
      ImageToWorld(MakeTestPicture(48, 32), input);
      EXPECT_EQ(session.RenderFrame(input, output).err, 0);
      EXPECT_FALSE(output.SamePixels(input)) << std::hex << format;
      EXPECT_EQ(session.Finish(), 0);
      EXPECT_TRUE(session.record().AllCommandsBalanced());
      std::vector<uint8_t> bytes;
      const int rowBytes = 48 * output.layout().bytes_per_pixel;
      for (int y = 0; y < 32; ++y) bytes.insert(bytes.end(), output.row(y), output.row(y) + rowBytes);
      byThreads.push_back(bytes);
    }
    EXPECT_EQ(byThreads[0], byThreads[1]) << std::hex << format;
    rendered[format] = byThreads[0];
  }
  EXPECT_EQ(rendered[kFmtBGRA32Linear], rendered[kFmtBGRA32]);
  const std::vector<uint8_t>& b = rendered[kFmtBGRA8];
  bool twoByTwo = true, fullSize = false;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 48; ++x)
      for (int c = 0; c < 4; ++c) twoByTwo &= b[(y * 48 + x) * 4 + c] == b[((y & ~1) * 48 + (x & ~1)) * 4 + c];
  const std::vector<uint8_t>& f = rendered[kFmtBGRA32];
  for (int y = 0; y < 32 && !fullSize; ++y)
    for (int x = 0; x < 48; x += 2) fullSize |= std::memcmp(&f[(y * 48 + x) * 16], &f[(y * 48 + x + 1) * 16], 16) != 0;
  EXPECT_TRUE(twoByTwo);
  EXPECT_TRUE(fullSize);
}

// An editing-host BGRA frame is read through its format everywhere, the
// context build included (refresh detection, mask pitch, picture level): it
// renders as the effect host's ARGB frame of the same picture, at each depth.
TEST(Render, EditingHostBgraRendersAsTheEffectHostsArgb) {
  const RgbaImage picture = MakeTestPicture(64, 36);
  for (int depth : {8, 16, 32})
    EXPECT_EQ(RenderInProcess(picture, Personality::EditingHost, depth).samples,
              RenderInProcess(picture, Personality::EffectHost, depth).samples)
        << depth;
}

// A float frame goes through the float kernel: a picture, not the input, the
// same on 1, 2 and 8 threads, every colour channel within 0..1 and the alpha 0
// or 1 (the screen mask is off at the defaults).
TEST(Render, FloatFrameThroughTheFloatKernel) {
  const uint32_t format = WorldFormatFor(Personality::EffectHost, 32);
  HostWorld input(64, 36, format);
  ImageToWorld(MakeTestPicture(64, 36), input);
  std::vector<std::unique_ptr<HostWorld>> outputs;
  for (int threads : {1, 2, 8}) {
    Session session(test::BuiltModule(), HostOptions{Personality::EffectHost, threads});
    ASSERT_EQ(session.Start(), 0);
    outputs.push_back(std::make_unique<HostWorld>(64, 36, format));
    EXPECT_EQ(session.RenderFrame(input, *outputs.back()).err, 0);
    EXPECT_EQ(session.Finish(), 0);
  }
  EXPECT_FALSE(outputs[0]->SamePixels(input));
  for (size_t i = 1; i < outputs.size(); ++i) EXPECT_TRUE(outputs[i]->SamePixels(*outputs[0])) << i;
  for (int y = 0; y < 36; ++y) {
    const float* p = reinterpret_cast<const float*>(outputs[0]->row(y));
    for (int x = 0; x < 64; ++x, p += 4) {
      ASSERT_TRUE(p[0] == 0.0f || p[0] == 1.0f) << x << "," << y << " alpha " << p[0];
      for (int c = 1; c < 4; ++c) ASSERT_TRUE(p[c] >= 0.0f && p[c] <= 1.0f) << x << "," << y << " " << c;
    }
  }
}

TEST(Render, LayerWithoutPixelsIsCheckedOutAndBackIn) {
  std::vector<std::unique_ptr<HostWorld>> outputs;
  for (bool by_checkout : {false, true}) {
    Session session(test::BuiltModule(), HostOptions{Personality::EffectHost, 1});
    ASSERT_EQ(session.Start(), 0);
    HostWorld input(32, 8, WorldFormatFor(Personality::EffectHost, 8));
    outputs.push_back(std::make_unique<HostWorld>(32, 8, input.tag()));
    ImageToWorld(MakeTestPicture(32, 8), input);
    EXPECT_EQ(session.RenderFrame(input, *outputs.back(), by_checkout).err, 0);
    EXPECT_EQ(session.params().checkouts(), by_checkout ? 1 : 0);
    EXPECT_EQ(session.params().outstanding(), 0);
  }
  EXPECT_TRUE(outputs[1]->SamePixels(*outputs[0]));
}

TEST(RenderSubcommand, WritesTheTestPicture) {
  test::TempDir dir;
  const test::ExeResult def = test::RunHostExe({"render", "--out", dir.File("full.png")});
  ASSERT_EQ(def.status, 0) << def.err;
  const RgbaImage full = ReadPng(dir.File("full.png"));
  EXPECT_EQ(full.width, 1920);
  EXPECT_EQ(full.height, 1080);
  EXPECT_EQ(full.bits, 8);

  const test::ExeResult small = test::RunHostExe({"render", "--size", "96x54", "--out", dir.File("small.png")});
  ASSERT_EQ(small.status, 0) << small.err;
  EXPECT_EQ(ReadPng(dir.File("small.png")).samples,
            RenderInProcess(MakeTestPicture(96, 54), Personality::EffectHost, 8).samples);
}

TEST(RenderSubcommand, PngInPngOutAtEveryDepth) {
  test::TempDir dir;
  const std::string a = dir.File("a.png");
  // 8 bits: the file's pixels through the renderer, as the library renders them.
  WritePng(a, TestPicture8(40, 24));
  for (Personality host : {Personality::EffectHost, Personality::EditingHost}) {
    const std::string out = dir.File(std::string("b-") + PersonalityName(host) + ".png");
    const test::ExeResult r =
        test::RunHostExe({"render", "--in", a, "--out", out, "--host", PersonalityName(host)});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadPng(out).samples, RenderInProcess(ReadPng(a), host, 8).samples) << PersonalityName(host);
  }
  // 16 bits: a 16-bit file through the 16-bit kernel on 8 threads, as the
  // library renders it on one; a real picture, not the input copied.
  const std::string c16 = dir.File("c16.png"), d16 = dir.File("d16.png");
  ASSERT_EQ(test::RunHostExe({"render", "--size", "40x24", "--depth", "16", "--out", c16}).status, 0);
  const test::ExeResult r16 =
      test::RunHostExe({"render", "--in", c16, "--depth", "16", "--out", d16, "--threads", "8"});
  ASSERT_EQ(r16.status, 0);
  EXPECT_EQ(r16.err.find("copies of the input"), std::string::npos) << r16.err;
  EXPECT_EQ(ReadPng(c16).bits, 16);
  EXPECT_EQ(ReadPng(d16).samples, RenderInProcess(ReadPng(c16), Personality::EffectHost, 16).samples);
  EXPECT_NE(ReadPng(d16).samples, ReadPng(c16).samples);
  // 32 bits: the test picture through the float kernel on 8 threads, as the
  // library renders it on one, without the old notes that float frames are
  // copies or that the kernel misses steps; written as a 16-bit file.
  const std::string f32 = dir.File("f32.png");
  const test::ExeResult r32 =
      test::RunHostExe({"render", "--size", "40x24", "--depth", "32", "--out", f32, "--threads", "8"});
  ASSERT_EQ(r32.status, 0) << r32.err;
  EXPECT_EQ(r32.err.find("copies of the input"), std::string::npos) << r32.err;
  EXPECT_EQ(r32.err.find("float kernel runs without"), std::string::npos) << r32.err;
  const RgbaImage f = ReadPng(f32);
  EXPECT_EQ(f.bits, 16);
  EXPECT_EQ(f.samples, RenderInProcess(MakeTestPicture(40, 24), Personality::EffectHost, 32).samples);
  HostWorld picture32(40, 24, WorldFormatFor(Personality::EffectHost, 32));
  ImageToWorld(MakeTestPicture(40, 24), picture32);
  EXPECT_NE(f.samples, WorldToImage(picture32, 16).samples);
  const std::string e32 = dir.File("e32.png");
  ASSERT_EQ(test::RunHostExe({"render", "--in", a, "--depth", "32", "--out", e32, "--host", "premiere"}).status, 0);
  const RgbaImage e = ReadPng(e32);
  EXPECT_EQ(e.bits, 16);
  EXPECT_EQ(e.pixel(0, 0)[3], 65535);
}

TEST(RenderSubcommand, FramesWritesANumberedSequenceWithProgress) {
  test::TempDir dir;
  const test::ExeResult r = test::RunHostExe(
      {"render", "--size", "32x18", "--frames", "3", "--time", "1", "--fps", "30", "--out", dir.File("f-%03d.png")});
  ASSERT_EQ(r.status, 0) << r.err;
  // Frames 30, 31 and 32 of a 30 fps timeline, one frame duration apart.
  for (int frame : {30, 31, 32}) {
    const RgbaImage expected =
        RenderInProcess(MakeTestPicture(32, 18), Personality::EffectHost, 8, 1, frame / 30.0);
    const std::string name = "f-0" + std::to_string(frame) + ".png";
    EXPECT_EQ(ReadPng(dir.File(name)).samples, expected.samples) << name;
  }
  EXPECT_FALSE(std::ifstream(dir.File("f-033.png")).good());
  EXPECT_NE(r.err.find("frame 3/3"), std::string::npos) << r.err;

  for (const char* pattern : {"plain.png", "two-%d-%d.png", "bad-%x.png"}) {
    const test::ExeResult bad =
        test::RunHostExe({"render", "--size", "8x8", "--frames", "2", "--out", dir.File(pattern)});
    EXPECT_EQ(bad.status, 2) << pattern;
  }
}

TEST(RenderSubcommand, MissingOrUnreadableInputExitsWith2) {
  test::TempDir dir;
  std::ofstream(dir.File("text.png")) << "not a picture";
  {
    // A real PNG cut short after its header.
    WritePng(dir.File("whole.png"), MakeTestPicture(64, 64));
    const std::string bytes = test::ReadFile(dir.File("whole.png"));
    std::ofstream(dir.File("cut.png"), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  }
  struct Case {
    std::string file, reason;
  } cases[] = {{dir.File("missing.png"), "No such file"},
               {dir.File("text.png"), "not a PNG"},
               {dir.File("cut.png"), "cannot read PNG"}};
  for (const Case& c : cases) {
    const test::ExeResult r = test::RunHostExe({"render", "--in", c.file, "--out", dir.File("out.png")});
    EXPECT_EQ(r.status, 2) << c.file;
    EXPECT_NE(r.err.find(c.file), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    EXPECT_FALSE(std::ifstream(dir.File("out.png")).good());
  }
}

TEST(RenderSubcommand, BadOptionsExitWith2) {
  const std::vector<std::vector<std::string>> cases = {
      {"render", "--depth", "12"},         {"render", "--host", "nuke"},  {"render", "--size", "0x10"},
      {"render", "--fps", "0"},            {"render", "--fps", "0.0004"}, {"render", "--fps", "-30"},
      {"render", "--bogus"},
      {"render", "--set", "9999=1"},
      {"render", "--in", "x.png", "--size", "8x8"}, {"nosuchcommand"},
      {"describe", "--module", "/nonexistent/libkova.so"},
  };
  for (const auto& args : cases) {
    const test::ExeResult r = test::RunHostExe(args);
    EXPECT_EQ(r.status, 2) << args[1 < args.size() ? 1 : 0] << ": " << r.err;
    EXPECT_FALSE(r.err.empty());
  }
}

}  // namespace
}  // namespace kova::host
