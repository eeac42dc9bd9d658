// The one-float lane (ScalarLane) of the line gain group's formulas
// (LineGainForm-inl.h), with the formulas; LineGainHashLane<K> adds the kernel
// K's own hash.
#pragma once
#include "engine/stages/ScalarLane.h"
#include "engine/stages/LineGainForm-inl.h"

namespace kova {

using LineGainScalarLane = ScalarLane;

template <typename K>
using LineGainHashLane = ScalarHashLane<K>;

}  // namespace kova
