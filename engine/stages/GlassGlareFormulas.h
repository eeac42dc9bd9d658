// The glass glare's and the highlight roll-off's formulas over a lane type
// (GlassGlareLaneFormulas-inl.h) in namespace kova, for their one-float forms.
#pragma once

#include "engine/base/PixelShared.h"
#include "engine/stages/GlareEncodingScalarLane.h"

namespace kova {

#include "engine/stages/GlassGlareLaneFormulas-inl.h"

}  // namespace kova
