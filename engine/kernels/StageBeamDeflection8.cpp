// The 8-bit kernel's beam deflection: bloom deflection, scan velocity
// modulation, the border fade of every displacement and the focus radius with
// the focus drift. Over a span, the settings' values are worked out once and
// the focus drift once while t keeps its bits, and the scan velocity
// modulation's side samples of every pixel read together.
#include <bit>
#include <cstddef>
#include <cstdint>

#include "engine/stages/BeamDeflection.h"
#include "engine/kernels/PixelStages8.h"
#include "engine/kernels/SpanTapReads.h"

namespace kova {

namespace {

// The group's values that depend on the settings alone.
struct BeamDeflectionTerms {
  BloomPull bloom;
  float svm;
};

BeamDeflectionTerms BeamDeflectionTermsOf(const KOVARenderContext& ctx) {
  return BeamDeflectionTerms{BloomPullOf(ctx), ScanVelocityAmount(ctx)};
}

inline void BeamDeflectionWith(const KOVARenderContext& ctx, const BeamDeflectionTerms& terms,
                               const FocusRadiusTerms& focus, PixelState& s) {
  BloomDeflectionWith(terms.bloom, s);
  ScanVelocityShift<Kernel8>(ctx, s, terms.svm);
  FadeDisplacementAtBorder(s);
  SetFocusRadiusWith(focus, s);
}

}  // namespace

void StageBeamDeflection(const KOVARenderContext& ctx, PixelState& s) {
  BeamDeflectionWith(ctx, BeamDeflectionTermsOf(ctx), FocusRadiusTermsAt(ctx, s.t, /*withDrift=*/true), s);
}

void StageBeamDeflectionSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  if (n <= 0) return;
  const BeamDeflectionTerms terms = BeamDeflectionTermsOf(ctx);
  for (int32_t i = 0; i < n; ++i) BloomDeflectionWith(terms.bloom, s[i]);
  if (ScanVelocityShifts(terms.svm)) {
    float sides[kPixelSpanWidth][2];  // the lumas right and left of each pixel
    ReadSpanTaps<Kernel8, 2>(
        ctx, s, n, nullptr, n, SpanTapKind::kSource,
        [&](int32_t i, size_t k, float& x, float& y) {
          x = k == 0 ? s[i].fx + 1.0f : s[i].fx - 1.0f;
          y = s[i].fy;
        },
        [&](int32_t i, size_t k, const WorkPixel& v) { sides[i][k] = L601(v.r, v.g, v.b); });
    for (int32_t i = 0; i < n; ++i) ScanVelocityShiftByLumas(s[i], terms.svm, sides[i][0], sides[i][1]);
  }
  uint32_t focusT = std::bit_cast<uint32_t>(s[0].t);
  FocusRadiusTerms focus = FocusRadiusTermsAt(ctx, s[0].t, /*withDrift=*/true);
  for (int32_t i = 0; i < n; ++i) {
    if (std::bit_cast<uint32_t>(s[i].t) != focusT) {
      focusT = std::bit_cast<uint32_t>(s[i].t);
      focus = FocusRadiusTermsAt(ctx, s[i].t, /*withDrift=*/true);
    }
    FadeDisplacementAtBorder(s[i]);
    SetFocusRadiusWith(focus, s[i]);
  }
}

}  // namespace kova
