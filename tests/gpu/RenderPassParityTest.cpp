// The render pass, and both passes, on PoCL (fast relaxed math) against the strict
// C++ stand-in, over looks that exercise their stages: no NaN or infinity, a mean |difference| per
// channel of at most 2e-3, and at least 99.5 % of the pixels within 0.02 in every
// channel (99 % for looks whose events are gated by a hash).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "StoredProgramFixture.h"
#include "TwoPassLooks.h"

namespace kova {
namespace {

using test::Buf;
using test::StoredProgramTest;
using test::Finite;
using test::TestFrame;

// The sine-scrambled randoms of the disturbances magnify any change of their
// point some 40000 times, and fast math divides to within an ulp or two: a random
// drawn at the warped position of a line is not the same draw in both arithmetics.
// Such looks are kept to their gated share of the frame: head switching over its
// last two lines, the sync tear at a density so low that a line's draw barely
// moves with the last bits of its position, jitter on a flat tube.
constexpr uint32_t kParityW = 256, kParityH = 256;

// Gradients, colour bars with sharp edges, and an alpha that varies.
TestFrame Picture() { return test::GradientBarsPicture(kParityW, kParityH); }

// Starting point for the baseline and for every look of the render-pass test. The baseline is
// rendered from it unchanged, so a change here shifts the reference and all those looks together.
KOVAGPUParams Base() {
  // The empty braces zero each field that has no default of its own, so a look has to set the
  // strengths and enable flags of the stage it wants to see.
  KOVAGPUParams p{};
  // The looks below pick connType 1 for RF, 2 for composite and 3 for S-Video; a look that sets
  // none of these runs with the 4 given here.
  p.fitScale = 1.0f, p.breathingScale = 1.0f, p.connType = 4.0f, p.signalType = 1.0f, p.edgeMode = 2.0f;
  p.quality = 3.0f, p.downsampleScale = 1.0f, p.refreshRate = 1.0f, p.curvature = 35.0f, p.tubeShape = 1.0f;
  // The time is a constant, not a clock reading, so both arithmetics render the same instant and a
  // failure can be repeated.
  p.timeValue = 3.0f, p.timeScale = 8.0f;
  p.gainMul = 1.0f, p.sat = 1.0f, p.apl = 0.4f, p.beamGain = 1.0f, p.sigma = 1.0f;
  // Looks change single factors of this chain; the others stay at 1.
  p.ctR = p.ctG = p.ctB = p.red = p.green = p.blue = p.tintR = p.tintG = p.tintB = 1.0f;
  return p;
}

// One named change to a base parameter set. The test builds a fresh base for each look before
// calling set, so the order of the looks does not matter and nothing carries over from one to the
// next.
struct ParityLook {
  // Used only to label failures, so it need not be unique: looks pushed by one loop can share a
  // name.
  std::string name;
  // Loosens the pixel share from 99.5 % to 99 % and nothing else. Of the 65536 pixels, 655 may
  // then miss the 0.02 tolerance instead of 327; the limit on the mean difference stays the same.
  bool hashGated;
  // Runs long after the function that made it has returned, so a lambda must hold its loop values
  // by copy; a captured reference would dangle.
  std::function<void(KOVAGPUParams&)> set;
};

// The looks of the middle stages: connection faults, focus, noise, camera, picture
// controls, tube outline, circuit bending, ghost and ringing.
std::vector<ParityLook> MiddleStageLooks() {
  std::vector<ParityLook> looks;
  looks.push_back({"RF with noise, hum and stripes", false, [](KOVAGPUParams& p) {
                     p.connType = 1.0f, p.rfEnabled = 1.0f, p.rfStrength = 40.0f, p.rfFreq = 6.0f, p.rfAngle = 20.0f;
                     p.noise = 30.0f, p.humStrength = 15.0f, p.humFreq = 2.0f, p.humSpeed = 1.0f;
                   }});
  // Composite is run at each of the three qualities, as Base alone would cover only quality 3.
  for (float quality : {1.0f, 2.0f, 3.0f})
    looks.push_back({"composite with dot crawl and colour bleed", false, [=](KOVAGPUParams& p) {
                       p.connType = 2.0f, p.quality = quality, p.dotCrawlStrength = 50.0f, p.dotCrawlFreq = 1.0f;
                       p.dotCrawlSpeed = 1.0f, p.colorBleed = 60.0f, p.combQuality = 30.0f, p.ycDelay = 1.5f;
                     }});
  // One value of each sign, so both directions of the astigmatism are compared.
  for (float astigmatism : {40.0f, -30.0f})
    looks.push_back({"S-Video with defocus and astigmatism", false, [=](KOVAGPUParams& p) {
                       p.connType = 3.0f, p.dynamicFocus = 80.0f, p.focusDrift = 30.0f, p.astigmatism = astigmatism;
                     }});
  // Differs from Base in curvature alone, 100 against 35, so the changed pixels the test asks for
  // can come from nothing else.
  looks.push_back({"convergence at high curvature", false, [](KOVAGPUParams& p) { p.curvature = 100.0f; }});
  looks.push_back({"aberration and fringe", false, [](KOVAGPUParams& p) {
                     p.chromAberr = 3.0f, p.verticalCA = 1.0f, p.fringeStrength = 40.0f;
                   }});
  looks.push_back({"rolling shutter", false, [](KOVAGPUParams& p) {
                     p.shutterEnabled = 1.0f, p.shutterType = 2.0f, p.shutterSpeedMs = 4.0f, p.shutterReadoutMs = 10.0f;
                     p.shutterPhase = 0.3f, p.shutterStrength = 80.0f, p.phosphorEnable = 1.0f;
                     p.phosphorDecayR = 1.0f, p.phosphorDecayG = 2.0f, p.phosphorDecayB = 0.5f;
                   }});
  looks.push_back({"tie wires", false, [](KOVAGPUParams& p) {
                     p.maskType = 2.0f, p.tieWireCount = 3.0f, p.tieWireDark = 50.0f;
                   }});
  looks.push_back({"edge brightness", false, [](KOVAGPUParams& p) { p.edgeBrightness = 60.0f; }});
  looks.push_back({"colour products, saturation and beam-current limiting", false, [](KOVAGPUParams& p) {
                     p.ctR = 1.1f, p.red = 0.9f, p.tintB = 1.2f, p.green = 1.05f, p.sat = 1.6f;
                     p.beamCurrentLimit = 70.0f, p.apl = 0.6f, p.gainMul = 1.2f;
                   }});
  for (float shape : {2.0f, 3.0f})
    looks.push_back({"cylinder tube with vignette and corner blur", false, [=](KOVAGPUParams& p) {
                       p.tubeShape = shape, p.vignette = 70.0f, p.cornerBlur = 80.0f;
                     }});
  // Counting in float is exact for such small whole numbers, so the loop ends after 9 and the
  // comparison with 8 is reliable. Mode 8 alone gets the looser hash-gated share.
  for (float mode = 2.0f; mode <= 9.0f; mode += 1.0f)
    looks.push_back({"bend mode", mode == 8.0f, [=](KOVAGPUParams& p) {
                       p.bendMode = mode, p.bendAmount = 60.0f, p.bendDCOffset = 10.0f, p.bendScramble = 20.0f;
                       p.bendTexture = 30.0f, p.bendDecay = 50.0f, p.bendScale = 1.5f, p.bendSpeed = 1.0f;
                     }});
  // The same ghost over three combinations of connection and focus. The last row repeats Base's
  // connType 4 with no dynamic focus, so it differs from the second row only in the focus.
  const struct {
    const char* name;
    float connType, dynamicFocus;
  } roads[] = {{"composite ghost", 2.0f, 0.0f}, {"defocused ghost", 4.0f, 80.0f}, {"beam-spot ghost", 4.0f, 0.0f}};
  // Although road is a reference, the copying capture stores the whole row, so the lambda outlives
  // the local table; the name it points to is a string literal and stays valid.
  for (const auto& road : roads)
    looks.push_back({road.name, false, [=](KOVAGPUParams& p) {
                       p.connType = road.connType, p.dynamicFocus = road.dynamicFocus, p.ghostEnabled = 1.0f;
                       p.ghostStrength = 40.0f, p.ghostOffX = 9.0f, p.ghostOffY = 2.0f, p.bloom = 50.0f;
                       p.sigma = 1.5f, p.beamGain = 1.3f;
                     }});
  // Run at both downsample scales, so the ringing is also compared at a scale other than Base's 1.
  for (float scale : {1.0f, 2.0f})
    looks.push_back({"ringing", false, [=](KOVAGPUParams& p) { p.ringing = 70.0f, p.downsampleScale = scale; }});
  return looks;
}

// The looks of the last stages: scanlines, line modulations, interlace, tube line
// faults, the phosphor mask and the viewer moire.
std::vector<ParityLook> LastStageLooks() {
  std::vector<ParityLook> looks;
  looks.push_back({"scanlines with bloom and dynamic focus", false, [](KOVAGPUParams& p) {
                     p.scanOpacityN = 1.0f, p.scanOpacity = 0.8f, p.scanStrength = 0.9f, p.scanThickness = 3.0f;
                     p.bloom = 45.0f, p.dynamicFocus = 60.0f, p.motionBlur = 20.0f;
                   }});
  // Sets rfEnabled while connType stays at Base's 4, unlike the first middle-stage look, which
  // combines it with connType 1.
  looks.push_back({"RF bar, blanking, IF bars and supply ripple", false, [](KOVAGPUParams& p) {
                     p.rfEnabled = 1.0f, p.rfStrength = 70.0f, p.hBlankPercent = 6.0f, p.vBlankLines = 5.0f;
                     p.ifBarStrength = 40.0f, p.ifBarFreq = 3.0f, p.ifBarSpeed = 1.5f;
                     p.voltageRippleStrength = 25.0f, p.voltageRippleFreq = 2.0f, p.voltageSagCoupling = 60.0f;
                     p.apl = 0.4f, p.beamGain = 1.5f;
                   }});
  looks.push_back({"dropouts and sparkles", true, [](KOVAGPUParams& p) {
                     p.dropoutRate = 30.0f, p.dropoutDarken = 70.0f, p.wireDropouts = 20.0f;
                     p.sparkleEnabled = 1.0f, p.sparkleRate = 1.0f, p.sparkleGain = 0.6f;
                   }});
  // Two scales by three modes give six looks, and the name carries both values so that a failure
  // tells them apart.
  for (float scale : {1.0f, 2.0f})
    for (float mode : {1.0f, 2.0f, 3.0f})
      looks.push_back({"interlace mode " + std::to_string(int(mode)) + (scale == 1.0f ? " at Full" : " at Half"),
                       false, [=](KOVAGPUParams& p) {
                         p.interlaceMode = mode, p.downsampleScale = scale, p.apl = 0.3f;
                         // The thickness follows the downsample scale: 2 at Full, 4 at Half.
                         p.scanOpacityN = 1.0f, p.scanStrength = 0.5f, p.scanThickness = 2.0f * scale;
                       }});
  looks.push_back({"supply sag and retrace", true, [](KOVAGPUParams& p) {
                     p.psuSag = 90.0f, p.vBlankLines = 8.0f, p.hRetraceLine = 100.0f;
                     p.retraceLeakRate = 90.0f, p.retraceLeakGain = 80.0f;
                   }});
  // Each mask type with one of the three models (Classic, Realistic, Grayscale).
  for (float type : {1.0f, 2.0f, 3.0f})
    looks.push_back({"mask type " + std::to_string(int(type)) + " model " + std::to_string(int(type)) +
                         " with convergence",
                     false, [=](KOVAGPUParams& p) {
                       // Type and model move together, 1 with 1 up to 3 with 3, so three looks
                       // touch each value of both without running all nine pairs.
                       p.maskType = type, p.maskModel = type, p.maskPitch = 3.5f, p.maskSharpness = 0.4f;
                       p.convStrength = 0.8f, p.convAngle = 30.0f, p.convSpeed = 0.5f, p.proConvX = 0.3f;
                       p.proConvY = -0.2f, p.bloom = 30.0f;
                     }});
  looks.push_back({"viewer moire under screen space at half size", false, [](KOVAGPUParams& p) {
                     p.maskType = 2.0f, p.maskModel = 2.0f, p.maskPitch = 3.0f, p.maskSharpness = 0.6f;
                     // The output size times the render scale has to give the frame of the test:
                     // 512 x 0.5 = 256, which is kParityW and kParityH. Changing the frame size
                     // means changing these values too.
                     p.screenSpaceEnabled = 1.0f, p.ssRenderScale = 0.5f, p.ssOutputWidth = 512.0f;
                     p.ssOutputHeight = 512.0f, p.ssOffsetX = 3.0f, p.ssOffsetY = 1.0f;
                     p.scanOpacityN = 1.0f, p.scanStrength = 0.6f, p.scanThickness = 3.0f;
                   }});
  return looks;
}

// Gathers the looks of the render-pass test: the middle stages, then signal paths and
// disturbances, then the last stages. A look added to any of the three functions is picked up by
// the test without further registration.
std::vector<ParityLook> Looks() {
  std::vector<ParityLook> looks = MiddleStageLooks();
  // Two signals by three qualities, six looks in all. Only the signal shows in the name.
  for (float signal : {1.0f, 2.0f})
    for (float quality : {1.0f, 2.0f, 3.0f})
      looks.push_back({signal == 1.0f ? "composite NTSC" : "composite PAL", false, [=](KOVAGPUParams& p) {
                         p.connType = 2.0f, p.signalType = signal, p.quality = quality;
                         p.dotCrawlStrength = 60.0f, p.dotCrawlFreq = 1.0f, p.dotCrawlSpeed = 1.0f;
                         p.svmStrength = 50.0f, p.phaseError = 12.0f;
                       }});
  looks.push_back({"RF at half resolution", false, [](KOVAGPUParams& p) {
                     p.connType = 1.0f, p.quality = 2.0f, p.downsampleScale = 2.0f;
                   }});
  looks.push_back({"direct path with sharpness and mirror edges", false, [](KOVAGPUParams& p) {
                     p.sharpness = 80.0f, p.edgeMode = 3.0f, p.rotation = 4.0f, p.barrelPin = 30.0f;
                   }});
  // The disturbances whose randoms are drawn at the warped position, on a flat tube.
  looks.push_back({"roll with jitter", true, [](KOVAGPUParams& p) {
                     p.curvature = 0.0f, p.rollSpeed = 0.7f, p.jitter = 30.0f, p.jitterFreq = 2.0f;
                   }});
  // Should two lines disagree completely, that is 2 x 256 = 512 pixels, 0.78 % of the frame and
  // inside the 1 % a hash-gated look may miss. A third line would make 768 pixels and exceed the
  // 655 allowed.
  looks.push_back({"head switching", true, [](KOVAGPUParams& p) {
                     p.headSwitchStrength = 100.0f, p.headSwitchHeight = 3.0f;
                   }});
  looks.push_back({"wave warp", false, [](KOVAGPUParams& p) {
                     p.warpStrength = 80.0f, p.warpFreqY = 12.0f, p.warpSpeed = 3.0f, p.warpStripesX = 2.0f;
                   }});
  looks.push_back({"sync tear", true, [](KOVAGPUParams& p) {
                     p.tearStrength = 100.0f, p.tearDensity = 0.001f, p.tearSpeed = 1.0f;
                   }});
  looks.push_back({"sync-edge chew", true, [](KOVAGPUParams& p) {
                     p.syncChewStrength = 100.0f, p.syncChewWidth = 40.0f;
                   }});
  looks.push_back({"field shift", false, [](KOVAGPUParams& p) {
                     p.fieldShiftEnabled = 1.0f, p.fieldShift = 3.0f;
                   }});
  looks.push_back({"bad wire with blue screen and snow", true, [](KOVAGPUParams& p) {
                     p.wireStrength = 60.0f, p.signalLoss = 45.0f, p.wireNoise = 50.0f, p.wireDropouts = 40.0f;
                     p.wireSpeed = 30.0f, p.blueScreenEnable = 1.0f;
                   }});
  looks.push_back({"blue screen at full signal loss", true, [](KOVAGPUParams& p) {
                     p.signalLoss = 100.0f, p.wireNoise = 30.0f, p.blueScreenEnable = 1.0f;
                   }});
  for (float mode : {1.0f, 2.0f, 3.0f})
    looks.push_back({"glitch mode", true, [=](KOVAGPUParams& p) {
                       p.glitchMode = mode, p.glitchIntensity = 50.0f, p.wireStrength = 20.0f;
                     }});
  // The temporary vector lives until the loop ends, so its elements can be moved out instead of
  // copying their strings and functions.
  for (ParityLook& look : LastStageLooks()) looks.push_back(std::move(look));
  return looks;
}


// strict and fast: kParityW x kParityH frames of 4 floats a pixel, the pitch kParityW.
void ExpectParity(const std::vector<float>& strict, const std::vector<float>& fast, bool hashGated,
                  const std::string& name) {
  // Summed in double, since a float total over 65536 pixels would round away small differences.
  double sum[4] = {};
  // The two count different things: within counts pixels, nonFinite counts single channels.
  size_t within = 0, nonFinite = 0;
  for (size_t i = 0; i < size_t(kParityW) * kParityH; ++i) {
    bool near = true;
    for (int c = 0; c < 4; ++c) {
      const float a = strict[i * 4 + c], b = fast[i * 4 + c];
      // A NaN added to the sum would turn the channel's mean into NaN and hide how far the rest is
      // off. The value is left out of the sum, its pixel counts as a miss, and the count of
      // non-finite values fails the test by itself.
      if (!Finite(a) || !Finite(b)) {
        ++nonFinite;
        near = false;
        continue;
      }
      sum[c] += std::fabs(double(a) - double(b));
      // One channel beyond 0.02 is enough to make the whole pixel a miss; exactly 0.02 still
      // passes.
      near = near && std::fabs(a - b) <= 0.02f;
    }
    within += near;
  }
  const double pixels = double(kParityW) * kParityH;
  EXPECT_EQ(nonFinite, 0u) << name;
  // The mean allows a total of 2e-3 x 65536 = 131 per channel, so it also limits how wrong the
  // permitted misses may be: 512 missed pixels pass only if they differ by about 0.25 on average.
  for (int c = 0; c < 4; ++c) EXPECT_LE(sum[c] / pixels, 2e-3) << name << ", channel " << c;
  EXPECT_GE(double(within) / pixels, hashGated ? 0.99 : 0.995) << name;
}

TEST_F(StoredProgramTest, RenderPassMatchesTheStandInOverTheLooks) {
  TestFrame src = Picture();
  TestFrame plain(kParityW, kParityH, int(kParityW), -9.0f);
  const KOVAGPUParams base = Base();
  // The untouched base picture in strict arithmetic. It serves only to show that a look changes
  // something, not to judge parity.
  CpuKOVARenderKernel(src.data.data(), plain.data.data(), src.pitch, plain.pitch, kParityW, kParityH, base);
  for (const ParityLook& look : Looks()) {
    KOVAGPUParams p = Base();
    look.set(p);
    // Both frames start at -9, far from picture values, so a pixel written by only one of the two
    // arithmetics shows up as a large difference. The pitch equals the width because ExpectParity
    // indexes the pixels without padding.
    TestFrame strict(kParityW, kParityH, int(kParityW), -9.0f), fast(kParityW, kParityH, int(kParityW), -9.0f);
    CpuKOVARenderKernel(src.data.data(), strict.data.data(), src.pitch, strict.pitch, kParityW, kParityH, p);
    // A failed run ends the test here, as comparing an unwritten frame would only add noise; the
    // later checks let the remaining looks go on.
    ASSERT_EQ(cl_->Run("KOVARenderKernel", kParityW, kParityH, Buf(src.data), Buf(fast.data), src.pitch, fast.pitch, kParityW, kParityH, p),
              CL_SUCCESS)
        << look.name;
    // The look acts on the picture.
    size_t changed = 0;
    // Counts single channel values, not pixels, and compares strict with strict, so rounding on
    // the OpenCL side cannot pass for an effect.
    for (size_t i = 0; i < strict.data.size(); ++i) changed += std::fabs(strict.data[i] - plain.data[i]) > 0.01f;
    // Without this check a look whose stage never runs would pass parity trivially. With 256 x 256
    // x 4 = 262144 values the limit is 262, so at least 263 must move by more than 0.01.
    EXPECT_GT(changed, strict.data.size() / 1000) << look.name << " leaves the picture as it was";
    ExpectParity(strict.data, fast.data, look.hashGated, look.name);
  }
}

// Both passes over the final looks, the picture itself as the reference layer.
TEST_F(StoredProgramTest, BothPassesMatchTheStandInOverTheFinalLooks) {
  const TestFrame src = Picture();
  // Rendered without a reference layer, whereas the looks below receive the picture as theirs.
  const std::vector<float> plain = test::TwoPassStandIn(src, test::TwoPassBase());
  for (const test::TwoPassLook& look : test::FinalLooks()) {
    KOVAGPUParams p = test::TwoPassBase();
    look.set(p);
    const std::vector<float> strict = test::TwoPassStandIn(src, p, &src);
    std::vector<float> fast;
    // Stops the test on failure, before ExpectParity indexes a vector that may not have been
    // filled.
    ASSERT_TRUE(test::TwoPassOpenCL(cl_, src, p, &fast, &src)) << look.name;
    size_t changed = 0;
    for (size_t i = 0; i < strict.size(); ++i) changed += std::fabs(strict[i] - plain[i]) > 0.01f;
    EXPECT_GT(changed, strict.size() / 1000) << look.name << " leaves the picture as it was";
    ExpectParity(strict, fast, look.hashGated, look.name);
  }
}

}  // namespace
}  // namespace kova
