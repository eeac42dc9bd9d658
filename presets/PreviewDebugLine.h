// One formatted line of the library preview's progress on the debugger output
// channel.
#pragma once
#include <cstdarg>
#include <cstdio>

#include "platform/winui/WinDebug.h"

namespace kova {

__attribute__((format(printf, 1, 2))) inline void PreviewDebugLine(const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  OutputDebugStringA(text);
}

}  // namespace kova
