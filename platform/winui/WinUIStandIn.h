// Controls of the Windows-UI stand-in that only its users on this machine have:
// tests and kova-host. One instance per process (a shared library that the
// module and the host both load).
#pragma once
#include <functional>
#include <string>

#include "platform/winui/WinDebug.h"

namespace kova::winui {

// Receives every OutputDebugStringA text as it was passed. An empty function
// removes the sink.
using DebugSink = std::function<void(const std::string& text)>;
KOVA_WINUI_API void SetDebugSink(DebugSink sink);

}  // namespace kova::winui
