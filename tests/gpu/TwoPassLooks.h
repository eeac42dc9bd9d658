// The whole GPU picture: the render pass into a float frame, then the
// bloom-composite pass into the output, on PoCL and on the stand-in; and the
// final looks table over both passes, shared by the parity harness and the
// gallery.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "StoredProgramFixture.h"
#include "TestImage.h"
#include "engine/frame/CPURenderFromGPUParams.h"
#include "engine/frame/PreparedSource.h"
#include "engine/kernels/RenderPixelFloat.h"

namespace kova::test {

// The render pass's base look plus a bloom-composite that keeps the picture:
// contrast, ISO and gain 1, 6500 K, equal gammas, full purity.
inline KOVAGPUParams TwoPassBase() {
  KOVAGPUParams p{};
  p.fitScale = 1.0f, p.breathingScale = 1.0f, p.connType = 4.0f, p.signalType = 1.0f, p.edgeMode = 2.0f;
  p.quality = 3.0f, p.downsampleScale = 1.0f, p.refreshRate = 1.0f, p.curvature = 35.0f, p.tubeShape = 1.0f;
  p.timeValue = 3.0f, p.timeScale = 8.0f;
  p.gainMul = 1.0f, p.sat = 1.0f, p.apl = 0.4f, p.beamGain = 1.0f, p.sigma = 1.0f;
  p.ctR = p.ctG = p.ctB = p.red = p.green = p.blue = p.tintR = p.tintG = p.tintB = 1.0f;
  p.contrast = 1.0f, p.isoGain = 1.0f, p.wbKelvin = 6500.0f, p.crtGamma = 2.2f, p.outputGamma = 2.2f;
  p.proPurity = 100.0f;
  return p;
}

// Gradients with a checker of bright bars, the alpha ramping down the frame; the
// rows padded by five pixels.
inline TestFrame GradientBarsPicture(uint32_t w, uint32_t h) {
  TestFrame f(w, h, int(w) + 5, 0.0f);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      const float u = float(x) / float(w), v = float(y) / float(h);
      const float bar = ((x / 12 + y / 9) % 3 == 0) ? 0.3f : 0.0f;
      float* px = f.at(x, y);
      px[2] = 0.1f + 0.6f * u + bar;             // R
      px[1] = 0.85f - 0.6f * v;                  // G
      px[0] = 0.2f + 0.5f * u * v + 0.6f * bar;  // B
      px[3] = 0.3f + 0.6f * v;
    }
  return f;
}

struct TwoPassLook {
  std::string name;
  bool hashGated;  // events gated by a hash (99 % of pixels within 0.02, not 99.5 %)
  std::function<void(KOVAGPUParams&)> set;
};

// About a dozen looks that together run every stage of both passes.
inline std::vector<TwoPassLook> FinalLooks() {
  std::vector<TwoPassLook> looks;
  looks.push_back({"typical", false, [](KOVAGPUParams& p) {
                     p.connType = 2.0f, p.quality = 2.0f, p.scanOpacityN = 1.0f, p.scanStrength = 0.6f;
                     p.scanThickness = 3.0f, p.maskType = 1.0f, p.maskModel = 2.0f, p.maskPitch = 3.0f;
                     p.maskSharpness = 0.5f, p.bloom = 40.0f, p.glow = 30.0f, p.halation = 20.0f;
                     p.halationThreshold = 40.0f, p.halationRadius = 50.0f, p.persistence = 30.0f;
                     p.phosphor = 40.0f, p.frameMs = 40.0f, p.diffusion = 10.0f, p.reflectivity = 20.0f;
                     p.surfReflection = 15.0f, p.surfGlare = 10.0f, p.vignette = 30.0f;
                   }});
  looks.push_back({"composite Low PAL", false, [](KOVAGPUParams& p) {
                     p.connType = 2.0f, p.signalType = 2.0f, p.quality = 1.0f, p.dotCrawlStrength = 50.0f;
                     p.dotCrawlFreq = 1.0f, p.dotCrawlSpeed = 1.0f, p.colorBleed = 40.0f, p.bloom = 30.0f;
                     p.glow = 20.0f, p.refreshRate = 2.0f;
                   }});
  looks.push_back({"RF with noise", false, [](KOVAGPUParams& p) {
                     p.connType = 1.0f, p.rfEnabled = 1.0f, p.rfStrength = 35.0f, p.rfFreq = 6.0f, p.noise = 30.0f;
                     p.humStrength = 10.0f, p.humFreq = 2.0f, p.sensorNoise = 30.0f, p.glow = 40.0f;
                   }});
  looks.push_back({"bad wire and blue screen", true, [](KOVAGPUParams& p) {
                     p.wireStrength = 60.0f, p.signalLoss = 45.0f, p.wireNoise = 50.0f, p.wireDropouts = 40.0f;
                     p.wireSpeed = 30.0f, p.blueScreenEnable = 1.0f, p.bloom = 20.0f;
                   }});
  looks.push_back({"circuit bend", false, [](KOVAGPUParams& p) {
                     p.bendMode = 4.0f, p.bendAmount = 60.0f, p.bendDCOffset = 10.0f, p.bendScramble = 20.0f;
                     p.bendTexture = 30.0f, p.bendDecay = 50.0f, p.bendScale = 1.5f, p.bendSpeed = 1.0f;
                     p.glow = 25.0f;
                   }});
  looks.push_back({"ghost and ringing", false, [](KOVAGPUParams& p) {
                     p.connType = 2.0f, p.ghostEnabled = 1.0f, p.ghostStrength = 40.0f, p.ghostOffX = 9.0f;
                     p.ghostOffY = 2.0f, p.ringing = 60.0f, p.bloom = 50.0f, p.diffusion = 20.0f;
                   }});
  looks.push_back({"Half resolution with screen space", false, [](KOVAGPUParams& p) {
                     p.downsampleScale = 2.0f, p.maskType = 2.0f, p.maskModel = 2.0f, p.maskPitch = 3.0f;
                     p.maskSharpness = 0.6f, p.screenSpaceEnabled = 1.0f, p.ssRenderScale = 0.5f;
                     p.ssOutputWidth = 512.0f, p.ssOutputHeight = 512.0f, p.scanOpacityN = 1.0f;
                     p.scanStrength = 0.6f, p.scanThickness = 3.0f, p.bloom = 60.0f, p.halation = 30.0f;
                   }});
  looks.push_back({"glitch window", true, [](KOVAGPUParams& p) {
                     p.glitchMode = 2.0f, p.glitchIntensity = 60.0f, p.glitchHold = 2.0f, p.glitchWinX0 = 0.2f;
                     p.glitchWinX1 = 0.7f, p.glitchWinY0 = 0.3f, p.glitchWinY1 = 0.55f, p.glitchSrcScaleX = 1.0f;
                     p.glitchSrcScaleY = 1.0f, p.glitchSrcOffX = 0.15f, p.glitchFrameIdx = 5.0f;
                   }});
  looks.push_back({"camera and glass", false, [](KOVAGPUParams& p) {
                     p.isoGain = 1.6f, p.exposureCompEV = -0.5f, p.wbKelvin = 4200.0f, p.gainMul = 1.2f;
                     p.sensorNoise = 20.0f, p.shutterEnabled = 1.0f, p.shutterFlicker = 30.0f;
                     p.shutterSpeedMs = 8.0f, p.reflectivity = 40.0f, p.surfReflection = 30.0f, p.surfGlare = 30.0f;
                     p.glassTilt = 10.0f, p.glassDirt = 60.0f, p.glassScratches = 40.0f, p.hasRefLayer = 1.0f;
                   }});
  looks.push_back({"line faults", true, [](KOVAGPUParams& p) {
                     p.rfEnabled = 1.0f, p.rfStrength = 70.0f, p.hBlankPercent = 6.0f, p.vBlankLines = 5.0f;
                     p.ifBarStrength = 40.0f, p.ifBarFreq = 3.0f, p.ifBarSpeed = 1.5f, p.dropoutRate = 30.0f;
                     p.dropoutDarken = 70.0f, p.sparkleEnabled = 1.0f, p.sparkleRate = 1.0f, p.sparkleGain = 0.6f;
                     p.hRetraceLine = 100.0f, p.retraceLeakRate = 90.0f, p.retraceLeakGain = 80.0f;
                   }});
  looks.push_back({"power-on with screen mask", false, [](KOVAGPUParams& p) {
                     p.powerMode = 1.0f, p.powerProgress = 40.0f, p.collapseStyle = 1.0f, p.warmupGlow = 50.0f;
                     p.screenMaskEnabled = 1.0f, p.screenMaskShape = 1.0f, p.screenMaskScale = 95.0f;
                     p.screenMaskSoftness = 30.0f, p.screenMaskHQ = 1.0f, p.screenMaskMode = 1.0f;
                   }});
  looks.push_back({"tube physics", false, [](KOVAGPUParams& p) {
                     p.focusBreathing = 60.0f, p.vertBandwidth = 50.0f, p.gridBiasDrift = 50.0f;
                     p.beamDiffraction = 50.0f, p.phosphorUnevenness = 50.0f, p.tubeAging = 60.0f;
                     p.dynamicGamma = 50.0f, p.channelSag = 50.0f, p.colorTempShift = 60.0f, p.proPurity = 70.0f;
                     p.deGaussState = 30.0f, p.burnIn = 40.0f, p.blackLevel = 30.0f, p.phosphorType = 1.0f;
                     p.outputGamma = 2.4f, p.tubeShape = 2.0f;
                   }});
  return looks;
}

// Both passes on the stand-in: src -> float frame -> out (each w x h, pitch w).
// The reference layer, when given, is a frame of refW x refH; the render pass's
// float frame is kept in *renderPass when given.
inline std::vector<float> TwoPassStandIn(const TestFrame& src, const KOVAGPUParams& p, const TestFrame* ref = nullptr,
                                         std::vector<float>* renderPass = nullptr) {
  std::vector<float> mid(size_t(src.w) * src.h * 4, -9.0f), out(mid.size(), -9.0f);
  CpuKOVARenderKernel(src.data.data(), mid.data(), src.pitch, int(src.w), src.w, src.h, p);
  CpuKOVABloomCompositeKernel(mid.data(), ref ? ref->data.data() : nullptr, out.data(), int(src.w), int(src.w), src.w,
                              src.h, ref ? ref->pitch : 0, ref ? ref->w : 0u, ref ? ref->h : 0u, p);
  if (renderPass) *renderPass = std::move(mid);
  return out;
}

// The same on the stored program; false when a pass fails.
inline bool TwoPassOpenCL(StoredOpenCLProgram* cl, const TestFrame& src, const KOVAGPUParams& p,
                          std::vector<float>* out, const TestFrame* ref = nullptr) {
  std::vector<float> in = src.data, mid(size_t(src.w) * src.h * 4, -9.0f);
  out->assign(mid.size(), -9.0f);
  if (cl->Run("KOVARenderKernel", src.w, src.h, Buf(in), Buf(mid), src.pitch, int(src.w), src.w, src.h, p) !=
      CL_SUCCESS)
    return false;
  if (ref) {
    std::vector<float> refData = ref->data;
    return cl->Run("KOVABloomCompositeKernel", src.w, src.h, Buf(mid), Buf(refData), Buf(*out), int(src.w), int(src.w),
                   src.w, src.h, ref->pitch, ref->w, ref->h, p) == CL_SUCCESS;
  }
  return cl->Run("KOVABloomCompositeKernel", src.w, src.h, Buf(mid), ClNullBuffer{}, Buf(*out), int(src.w), int(src.w),
                 src.w, src.h, 0, 0u, 0u, p) == CL_SUCCESS;
}

// The CPU float kernel on the same block: the block becomes a render context, the
// picture a float world (A, R, G, B); out is (B, G, R, A) like the GPU frames.
inline std::vector<float> CpuFloatFrame(const TestFrame& src, const KOVAGPUParams& p) {
  kova_test::TestImage world(int32_t(src.w), int32_t(src.h), int32_t(src.w) * 16);
  for (uint32_t y = 0; y < src.h; ++y)
    for (uint32_t x = 0; x < src.w; ++x) {
      const float* s = src.data.data() + (size_t(y) * src.pitch + x) * 4;
      world.SetPixel<float>(int32_t(x), int32_t(y), s[3], s[2], s[1], s[0]);
    }
  KOVARenderContext ctx{};
  BuildRenderContextFromBlock(p, &world.world, ctx);
  PrepareSourceView(ctx);
  std::vector<float> out(size_t(src.w) * src.h * 4);
  for (uint32_t y = 0; y < src.h; ++y)
    for (uint32_t x = 0; x < src.w; ++x) {
      const PF_PixelFloat o = RenderPixelFloatAt(ctx, A_long(x), A_long(y));
      float* d = &out[(size_t(y) * src.w + x) * 4];
      d[0] = o.blue, d[1] = o.green, d[2] = o.red, d[3] = o.alpha;
    }
  return out;
}

}  // namespace kova::test
