// The local-contrast vignette's factors over many pixels in lanes: the formula
// of engine/stages/LocalVignetteForm-inl.h on the widest vector unit the
// processor has (chosen at run time), the same bits as the one-float form.
#pragma once
#include <cstddef>

namespace kova {

// The room LocalVignetteFactorLanes may read past its m values (its last
// vector's lanes past m, whose factors are not used).
inline constexpr size_t kLocalVignetteLaneSlack = 16;

// v[k] = LocalVignetteFactorOf(q[k], amount, l, r, u, d) for k < m, each
// channel c of l, r, u, d at red[j m + k], green[j m + k], blue[j m + k] with
// j 0 (left), 1 (right), 2 (up), 3 (down). q and v hold m +
// kLocalVignetteLaneSlack values, red, green and blue 4 m + that many.
void LocalVignetteFactorLanes(const float* red, const float* green, const float* blue, size_t m, const float* q,
                              float amount, float* v);

}  // namespace kova
