/*
 * Loads fontconfig at most once while the started flag holds, with one mutex guarding the flag,
 * the success count and the injected failures. A failed start changes neither flag nor count, so
 * the next call tries again.
 */
#include "platform/canvas/DrawingStart.h"

#include <fontconfig/fontconfig.h>

#include <mutex>

namespace kova::canvas {
namespace {

std::mutex g_startLock;
bool g_started = false;
int g_startCount = 0;
int g_failuresToInject = 0;

}  // namespace

bool StartDrawingLayer() {
  std::lock_guard<std::mutex> hold(g_startLock);
  if (g_started) return true;
  // Tested after the started flag, so pending failures are not used up while the layer is up.
  if (g_failuresToInject > 0) {
    --g_failuresToInject;
    return false;
  }
  if (!FcInit()) return false;
  g_started = true;
  ++g_startCount;
  return true;
}

bool DrawingLayerStarted() {
  std::lock_guard<std::mutex> hold(g_startLock);
  return g_started;
}

int DrawingLayerStartCount() {
  std::lock_guard<std::mutex> hold(g_startLock);
  return g_startCount;
}

void FailNextDrawingStarts(int count) {
  std::lock_guard<std::mutex> hold(g_startLock);
  g_failuresToInject = count > 0 ? count : 0;
}

// Leaves the success count alone: a start, a reset and another start count 2.
void ForgetDrawingStartForTests() {
  std::lock_guard<std::mutex> hold(g_startLock);
  g_started = false;
}

}  // namespace kova::canvas
