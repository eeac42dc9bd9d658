// The drawing layer's start-up: once per process, before the first window
// paints. A start that fails leaves the layer unstarted, and the next opening
// of a window tries again.
#pragma once
#include "platform/canvas/Canvas.h"

namespace kova::canvas {

// Starts the layer (the font configuration is loaded and the default family
// resolved) unless it has started already. True when the layer is up.
KOVA_CANVAS_API bool StartDrawingLayer();
KOVA_CANVAS_API bool DrawingLayerStarted();
// How many starts have succeeded in this process (1 once it is up).
KOVA_CANVAS_API int DrawingLayerStartCount();

// Test switches: the next `count` starts fail; and a reset that forgets a
// successful start, so a test can watch a fresh one.
KOVA_CANVAS_API void FailNextDrawingStarts(int count);
KOVA_CANVAS_API void ForgetDrawingStartForTests();

}  // namespace kova::canvas
