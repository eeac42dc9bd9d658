// The camera shutter's brightness factor for one phosphor decay over a lane
// type L (C, Neg, Gt, Lt, And, Select, Exp and the value type's + − × ÷): the
// light of the last three refresh pulses p[0..2] over the part of the exposure
// window open..close after each pulse, relative to a steady screen, squared and
// mixed in by the strength (1 − k + k·a, k = strength / 100). tau is the decay
// time (at least 0.1 ms), S the exposure time and P the refresh period in
// milliseconds. The decays shape only the colour: budgeted exponentials.
// Included inside a namespace, with no guard of its own: once in namespace kova
// by engine/stages/ShutterRefresh.h (the one-float form, over ScalarLane), and
// once per vector target by engine/lanes/CameraShutterLanes.cpp (the lane form,
// the same bits).

template <class L>
inline typename L::V ShutterPulsesFactorOf(typename L::V open, typename L::V close, const typename L::V* p, float tau,
                                           float S, float P, float strength) {
  using V = typename L::V;
  const V t = L::C(tau);
  V light = L::C(0.0f);
  for (int i = 0; i < 3; ++i) {
    const V start = L::Select(L::Gt(open, p[i]), open, p[i]);
    const auto lit = L::And(L::Lt(start, close), L::Lt((start - p[i]) / t, L::C(10.0f)));
    const V fromStart = L::Exp(L::Neg(start - p[i]) / t);
    const V fromClose = L::Exp(L::Neg(close - p[i]) / t);
    light = L::Select(lit, light + t * (fromStart - fromClose), light);
  }
  V a = (light / L::C(S)) * (L::C(P) / t);
  a = a * a;
  const float k = strength / 100.0f;
  return L::C(1.0f - k) + L::C(k) * a;
}
