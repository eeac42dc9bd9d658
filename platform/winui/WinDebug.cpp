/*
 * Hands debug text to one sink shared by the whole process, under the same lock that guards its
 * replacement.
 */
#include <mutex>
#include <utility>

#include "platform/winui/WinUIStandIn.h"

namespace {

std::mutex& DebugSinkLock() {
  static std::mutex lock;
  return lock;
}

kova::winui::DebugSink& DebugSinkSlot() {
  static kova::winui::DebugSink sink;
  return sink;
}

}  // namespace

namespace kova::winui {

void SetDebugSink(DebugSink sink) {
  std::lock_guard<std::mutex> hold(DebugSinkLock());
  DebugSinkSlot() = std::move(sink);
}

}  // namespace kova::winui

extern "C" void OutputDebugStringA(const char* text) {
  if (text == nullptr) return;
  // Held while the sink runs and not recursive, so a sink must not call this function or
  // SetDebugSink.
  std::lock_guard<std::mutex> hold(DebugSinkLock());
  if (DebugSinkSlot()) DebugSinkSlot()(std::string(text));
}
