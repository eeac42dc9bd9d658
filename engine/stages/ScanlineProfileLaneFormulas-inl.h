// The scanline profile's factor over a lane type L: L::V is float or a vector
// of floats (+ − × ÷ and unary minus on values, a float constant on either
// side taken as that value in every lane), and L gives C(float), Min and Max
// (std::min's and std::max's results, NaN included), Floor, and the budgeted
// maths' Pow(V, float) and Exp(V) (the lane form gives the one-value form's
// bits); the one-float lane is GlareEncodingScalarLane. Included inside a namespace, with
// no guard of its own: once in namespace kova by engine/stages/ScanlineProfile.h
// (the one-float form every kernel runs) and once per vector target by
// engine/lanes/GlareEncodingLanes.cpp.

// The profile factor across the line at row for a colour (r, g, b): the line
// distance d and the colour's energy e (the larger of its Rec. 709 luma and
// its saturation), the line's width given e^1.5, the Gaussian of d over that
// width, and 1 less the gap's darkening by the opacity (less on energetic
// colour under bloom). halfLine is added to the line position. Taken in line,
// so that a vector caller keeps its lanes in registers.
template <class L>
inline __attribute__((always_inline)) typename L::V ScanlineProfileFactorOf(const ScanlineProfileConsts& k, typename L::V row, typename L::V r,
                                             typename L::V g, typename L::V b, typename L::V halfLine) {
  using V = typename L::V;
  const V lum = 0.2126f * r + 0.7152f * g + 0.0722f * b;
  const V shift = k.bloom > 0.01f ? (lum - 0.5f) * 0.08f * k.bloom : L::C(0.0f);
  const V pos = (row + shift) * k.invThickness + halfLine;
  const V d = pos - L::Floor(pos + 0.5f);
  const V hi = L::Max(r, L::Max(g, b)), lo = L::Min(r, L::Min(g, b));
  const V sat = (hi - lo) / (hi + 0.001f) * 0.8f;
  const V e = L::Max(lum, sat);
  V width = L::Pow(e, 1.5f) * (k.bloom * 0.6f + 0.15f) + k.thicknessWidth;
  if (k.raster > 0.0001f) width = width + (e * 0.24f + 0.08f) * k.raster;
  const V gauss = L::Exp(-(d * d) / (2.0f * (width * width)));
  return 1.0f - (1.0f - gauss) * ((1.0f - e * 0.7f * k.bloom) * k.opacity);
}

// Edge relief of the scanlines: lineGain × ((1 − min(1, grad)) × 0.08 + 0.92) ×
// ((1 − L709) × 0.05 + 0.95), grad the source gradient; so flat white keeps 0.95.
template <class L>
inline typename L::V EdgeReliefOf(typename L::V lineGain, typename L::V grad, typename L::V r, typename L::V g,
                                  typename L::V b) {
  using V = typename L::V;
  const V lum = 0.2126f * r + 0.7152f * g + 0.0722f * b;
  return lineGain * ((1.0f - L::Min(L::C(1.0f), grad)) * 0.08f + 0.92f) * ((1.0f - lum) * 0.05f + 0.95f);
}

// The source gradient of a cross: over R, G and B, |right − left| plus
// |below − above| (six terms, not limited), from red, green and blue of the
// right (r), left (l), below (d) and above (u) samples.
template <class L>
inline typename L::V CrossGradientLaneOf(typename L::V rR, typename L::V lR, typename L::V dR, typename L::V uR,
                                         typename L::V rG, typename L::V lG, typename L::V dG, typename L::V uG,
                                         typename L::V rB, typename L::V lB, typename L::V dB, typename L::V uB) {
  return L::Abs(rR - lR) + L::Abs(dR - uR) + L::Abs(rG - lG) + L::Abs(dG - uG) + L::Abs(rB - lB) + L::Abs(dB - uB);
}

// The head switch's scan modulation (with the picture height hgt and the
// band's height bh): the sine's phase and the exponential's argument at row fy
// and tube x at time, the amount a from the sine and the exponential at
// strength (a percentage), the chroma turn a × 0.06 and lineGain moved by
// a × 0.25.
template <class L>
inline void HeadSwitchArgsOf(float hgt, float bh, typename L::V fy, typename L::V tubeX, typename L::V time,
                             typename L::V& phase, typename L::V& exponent) {
  const typename L::V z = fy - (hgt - bh * 0.5f);
  phase = (time * 0.6f + tubeX * 0.2f) * kTwoPi;
  exponent = L::Neg(z * z) / (bh * bh);
}
template <class L>
inline typename L::V HeadSwitchAmountOf(float strength, typename L::V sine, typename L::V fall) {
  return sine * fall * strength / 100.0f;
}
template <class L>
inline typename L::V HeadSwitchTurnOf(typename L::V a) {
  return a * 0.06f;
}
template <class L>
inline typename L::V HeadSwitchGainOf(typename L::V lineGain, typename L::V a) {
  return lineGain * (a * 0.25f + 1.0f);
}

// The hum bars: the two bars' phases at tube height tubeY and time tBase with
// the field rate's factor c, frequency freq and speed, then lineGain times
// the factor from their sines at strength a (a fraction), within 0.5..1.5.
template <class L>
inline void HumBarPhasesOf(float freq, float speed, typename L::V c, typename L::V tBase, typename L::V tubeY,
                           typename L::V& first, typename L::V& second) {
  const typename L::V f = c * freq;
  const typename L::V tq = tBase * c * speed;
  first = (f * 2.0f * tubeY + tq * 0.27f) * kTwoPi;
  second = (f * tubeY + tq * 0.2f) * kTwoPi;
}
template <class L>
inline typename L::V HumBarsGainOf(float a, typename L::V firstSine, typename L::V secondSine,
                                   typename L::V lineGain) {
  const typename L::V m = (firstSine * 0.4f + secondSine * 0.6f) * a * 0.5f + 1.0f;
  return lineGain * L::Min(L::C(1.5f), L::Max(L::C(0.5f), m));
}
