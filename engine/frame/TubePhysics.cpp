/*
 * Runs the shared tube formula in double on the render context.
 */
#include "engine/frame/TubePhysics.h"

namespace kova {

void DeriveTubeParams(KOVARenderContext& ctx) { DeriveTubePhysicsInPlace<double>(ctx); }

}  // namespace kova
