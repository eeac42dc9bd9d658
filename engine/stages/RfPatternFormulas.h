// The RF interference pattern's formulas over a lane type
// (RfPatternLaneFormulas-inl.h) in namespace kova, for their one-float forms.
#pragma once

#include "engine/base/PixelShared.h"
#include "engine/stages/GlareEncodingScalarLane.h"

namespace kova {

#include "engine/stages/RfPatternLaneFormulas-inl.h"

}  // namespace kova
