// The phosphor mask as the pixel kernels apply it: effective pitch, dynamic
// convergence, the three gun positions, the pattern weights at those positions,
// the lift that lets bright pixels fill the mask, and the mask model with its
// brightness compensation. The pattern itself and the moire are MaskPattern.h.
#pragma once
#include <cstdint>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelState.h"

namespace kova {

// Positions of the red, green and blue guns in mask cells.
struct MaskGuns {
  float rx, ry, gx, gy, bx, by;
};

// The mask's weight for each colour at its own gun.
struct MaskWeights {
  float r, g, b;
};

// (|curvature|·r2·0.00008 + 1)·max(1, maskPitch): the pitch grows towards the
// tube edge; r2 is the squared tube radius.
float EffectiveMaskPitch(const KOVARenderContext& ctx, float r2);

// Dynamic convergence error (cx, cy): convStrength along convAngle, swinging with
// sin(tBase·convSpeed·2π) when convSpeed > 0.0001; (0, 0) when |convStrength| ≤ 0.0001.
void ConvergenceOffset(const KOVARenderContext& ctx, float tBase, float* cx, float* cy);

// Green at (x, y)/pe; red at (x + proX + cx, y + proY + cy)/pe; blue at
// (x − (proX + cx), y − (proY + cy))/pe. A kernel without the static
// convergence passes proX = proY = 0.
MaskGuns MaskGunPositions(float x, float y, float proX, float proY, float cx, float cy, float pe);

// MaskPatternWeights at pitch 1 for each gun, keeping that gun's own colour.
// Aperture grille (2) as is; dot triad (1) and slot mask (3) shift a gun's x by
// half a cell when the floor of its y is odd (negative rows too); any other type
// gives 1, 1, 1.
MaskWeights MaskWeightsAtGuns(int32_t type, float sharpness, const MaskGuns& guns);

// w = w·(1 − f) + f + extra, limited to 1 when limitToOne: f is the fill share
// (0.8 of the fill), extra a further lift.
void LiftMaskWeights(MaskWeights& w, float f, float extra, bool limitToOne);

// Where the brightness compensation multiplies: before the model's weight (8-bit
// kernel), or after the mixed weight of Classic and Grayscale but still before
// Realistic's own weights (float kernel).
enum class MaskGainOrder { kCompensationFirst, kMixedWeightFirst };

// The mask model: 1 Classic, all channels × the mean weight; 3 Grayscale, all ×
// the Rec. 709 mix of the weights; otherwise Realistic, each channel × its own
// weight; with the compensation gain comp; each channel then limited to 1 (no
// lower clamp).
void ApplyMaskModel(int32_t model, float comp, const MaskWeights& w, MaskGainOrder order, float& R, float& G,
                    float& B);

// The mask acts only when maskPitch > 0.1 (otherwise no mask, moire or model).
inline bool PhosphorMaskOn(const KOVARenderContext& ctx) { return float(ctx.maskPitch) > 0.1f; }

// Where a kernel draws the mask: the pixel's mask-pattern position (x, y), the
// picture size the moire sees (w, h), the render's scale, and the squared tube
// radius r2 the pitch grows with.
struct MaskPlace {
  float x, y;
  int32_t w, h;
  float scale;
  float r2;
};

// The phosphor mask at a place (the caller checks PhosphorMaskOn): fill
// min(0.95, L^1.2 × (bloom × 1.6 + 0.4)), guns with static and dynamic
// convergence, weights lifted by 0.8 of the fill plus bloom × 0.05 × L + 0.02
// (at most 1), the moire with the luma detail, and the model with the
// compensation (1 − 0.8 fill) × 1.5 + 1 in the given order. The 8-bit kernel
// draws it at its screen-space mask position, the float kernel at the pixel.
void ApplyPhosphorMaskAt(const KOVARenderContext& ctx, PixelState& s, const MaskPlace& place, float detail,
                         MaskGainOrder order);

// The 8-bit kernel's phosphor mask, when maskPitch > 0.1: at (maskX, maskY), the
// pixel's mask size and d, the detail of the neighbour samples, compensation first.
void ApplyPhosphorMask8(const KOVARenderContext& ctx, PixelState& s);

// The float kernel's phosphor mask, when maskPitch > 0.1: at (px, py), the
// picture's own size and scale 1, r2 = tubeX² + tubeY², the detail of fresh
// samples one pixel around (fx, fy), Classic's and Grayscale's mixed weight
// before the compensation.
void ApplyPhosphorMaskFloat(const KOVARenderContext& ctx, PixelState& s);

// The 16-bit kernel's phosphor mask, when maskPitch > 0.1: fill min(0.9, (bloom
// × 1.2 + 0.3) × L0), guns with the dynamic convergence only, the weights lifted
// by 0.8 of the fill without extra or limit, the moire at the picture's own size,
// compensation (1 − 0.8 fill) × 1.5 + 1 and the model.
void ApplyPhosphorMask16(const KOVARenderContext& ctx, PixelState& s);

}  // namespace kova
