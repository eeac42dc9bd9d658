// 8-bit kernel, group 10: colour encoding with dot crawl and RF chroma noise,
// chroma phase noise, tube power effects, scanline profile, and the scanlines'
// edge relief right after the profile.
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/stages/ColourEncoding.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/stages/NeighbourSamples.h"
#include "engine/base/PixelShared.h"
#include "engine/kernels/GlareEncodingSpans.h"
#include "engine/kernels/PixelStages8.h"
#include "engine/stages/ScanlineProfile.h"
#include "engine/stages/TubePowerEffects.h"

namespace kova {

namespace {

void ApplyTubePower8(const KOVARenderContext& ctx, PixelState& s, float row) {
  ApplyTubePowerEffects(ctx, row, ScanlineRows(ctx), L709(s.R, s.G, s.B), &s.R, &s.G, &s.B);
}

// The cross is kept: the scan modulation and the skirt group read it again at this position.
void ApplyEdgeRelief8(const KOVARenderContext& ctx, PixelState& s) {
  s.scanEdgeGrad = SourceCrossGradient(PixelSourceCross<Kernel8>(ctx, s, s.fx, s.fy));
  ApplyEdgeRelief(s, s.scanEdgeGrad);
}

}  // namespace

void StageEncodingScanline(const KOVARenderContext& ctx, PixelState& s) {
  EncodeDecodeColour<Kernel8>(ctx, s, s.t);

  s.phaseNoiseAngle = ChromaPhaseNoiseAngle<Kernel8>(ctx, s.py, s.tBase);
  RotatePixelChroma(s, s.phaseNoiseAngle);

  const float row = ScanlineRow(ctx, s);
  ApplyTubePower8(ctx, s, row);
  ApplyScanlineProfile(ctx, s, row);
  ApplyEdgeRelief8(ctx, s);
}

// The span form: the dot crawl's sines and the scanline profile's power and
// exponential in lanes; the phase noise's rotation taken once for the angle
// the row's pixels share; the rest pixel by pixel.
void StageEncodingScanlineSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  EncodeDecodeColourOverSpan<Kernel8>(ctx, s, n, {});
  float angle = 0.0f, ca = 1.0f, sa = 0.0f;
  for (int32_t i = 0; i < n; ++i) {
    s[i].phaseNoiseAngle = ChromaPhaseNoiseAngle<Kernel8>(ctx, s[i].py, s[i].tBase);
    if (i == 0 || std::bit_cast<uint32_t>(s[i].phaseNoiseAngle) != std::bit_cast<uint32_t>(angle)) {
      angle = s[i].phaseNoiseAngle;
      ca = std::cos(angle);
      sa = std::sin(angle);
    }
    RotatePixelChromaBy(s[i], ca, sa);
    ApplyTubePower8(ctx, s[i], ScanlineRow(ctx, s[i]));
  }
  ScanlineProfileOverSpan(
      ctx, s, n, [&](const PixelState& p) { return ScanlineRow(ctx, p); },
      [](const PixelState&) { return ScanlineProfileOptions{}; });
  for (int32_t i = 0; i < n; ++i) ApplyEdgeRelief8(ctx, s[i]);
}

}  // namespace kova
