/*
 * Writes a parameter block out as readable text, one file per call, for the first few calls only.
 * Each call first claims a number on the counter it is given, then names, opens and fills the file
 * for that number. The process-wide counter comes from its own function, so a caller can count on
 * another one instead. A number once claimed is spent, whether or not its file appears.
 */
#include "gpu/PremiereParamsDump.h"

#include <cstdio>

#include "platform/os/TempFolder.h"

namespace kova {

std::atomic<uint32_t>& PremiereParamsDumpCounter() {
  // A function-local static is built once, on first use, even when several threads arrive
  // together.
  static std::atomic<uint32_t> counter{0};
  return counter;
}

uint32_t DumpPremiereParams(std::atomic<uint32_t>& counter, const KOVAGPUParams& b, uint32_t width, uint32_t height,
                            int32_t preset) {
  uint32_t n = counter.load(std::memory_order_relaxed);
  // Claims a number without a lock. A failed exchange reloads n with the counter's present value,
  // so the limit is tested again before the next try: with the counter at 2 and two threads here,
  // one takes it to 3 and the other returns 0. Relaxed order is enough, as the counter guards no
  // other data.
  do {
    if (n >= kPremiereParamsDumps) return 0;
  } while (!counter.compare_exchange_weak(n, n + 1, std::memory_order_relaxed));
  // n held the value before the claim, so the first dump is number 1 and 0 stays free to mean that
  // nothing was claimed.
  ++n;
  char name[64];
  std::snprintf(name, sizeof name, "KOVA_PrGPU_params_%u.txt", n);
  char path[1024];
  if (!TempFilePath(name, path, sizeof path)) return n;
  std::FILE* f = std::fopen(path, "w");
  if (!f) return n;
  auto d = [](float v) { return double(v); };
  std::fprintf(f, "KOVA Premiere GPU Params Dump #%u\n", n);
  std::fprintf(f, "Frame: %ux%u  time=%.6f  timeValue=%.1f  timeScale=%.1f  frameMs=%.3f\n", width, height, d(b.time),
               d(b.timeValue), d(b.timeScale), d(b.frameMs));
  std::fprintf(f, "curvature=%.2f  vignette=%.2f  scanThickness=%.3f  scanOpacity=%.4f  scanOpacityN=%.4f\n",
               d(b.curvature), d(b.vignette), d(b.scanThickness), d(b.scanOpacity), d(b.scanOpacityN));
  std::fprintf(f, "crtGamma=%.2f  outputGamma=%.2f  gainMul=%.4f  bloom=%.2f  glow=%.2f\n", d(b.crtGamma),
               d(b.outputGamma), d(b.gainMul), d(b.bloom), d(b.glow));
  std::fprintf(f, "sharpness=%.2f  beamGain=%.3f  beamSkirtGain=%.3f  sigma=%.4f\n", d(b.sharpness), d(b.beamGain),
               d(b.beamSkirtGain), d(b.sigma));
  std::fprintf(f, "maskType=%.0f  maskModel=%.0f  maskPitch=%.2f  maskSharpness=%.3f\n", d(b.maskType),
               d(b.maskModel), d(b.maskPitch), d(b.maskSharpness));
  std::fprintf(f, "connType=%.0f  refreshRate=%.0f  quality=%.0f  downsampleScale=%.1f\n", d(b.connType),
               d(b.refreshRate), d(b.quality), d(b.downsampleScale));
  std::fprintf(f, "fitScale=%.4f  breathingScale=%.4f  apl=%.4f\n", d(b.fitScale), d(b.breathingScale), d(b.apl));
  std::fprintf(f, "preset=%d  blackLevel=%.2f  halation=%.2f  ringing=%.2f  interlaceMode=%.0f\n", preset,
               d(b.blackLevel), d(b.halation), d(b.ringing), d(b.interlaceMode));
  std::fprintf(f, "tintR=%.3f  tintG=%.3f  tintB=%.3f  ctR=%.3f  ctG=%.3f  ctB=%.3f\n", d(b.tintR), d(b.tintG),
               d(b.tintB), d(b.ctR), d(b.ctG), d(b.ctB));
  std::fprintf(f, "noise=%.2f  colorBleed=%.2f  edgeBrightness=%.2f\n", d(b.noise), d(b.colorBleed),
               d(b.edgeBrightness));
  std::fprintf(f, "powerMode=%.0f  powerProgress=%.2f  staticNoise=%.2f\n", d(b.powerMode), d(b.powerProgress),
               d(b.staticNoise));
  std::fprintf(f, "glitchIntensity=%.2f  signalLoss=%.2f  tearStrength=%.2f\n", d(b.glitchIntensity),
               d(b.signalLoss), d(b.tearStrength));
  std::fprintf(f, "hasRefLayer=%.0f  tieWireCount=%.0f  chromAberr=%.2f\n", d(b.hasRefLayer), d(b.tieWireCount),
               d(b.chromAberr));
  std::fprintf(f, "convStrength=%.2f  proConvX=%.2f  proConvY=%.2f  proPurity=%.2f\n", d(b.convStrength),
               d(b.proConvX), d(b.proConvY), d(b.proPurity));
  std::fclose(f);
  return n;
}

}  // namespace kova
