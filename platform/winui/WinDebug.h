// The debugger output channel. Lines go to the sink a test or kova-host installs
// (platform/winui/WinUIStandIn.h), nowhere by default.
#pragma once

#define KOVA_WINUI_API __attribute__((visibility("default")))

extern "C" KOVA_WINUI_API void OutputDebugStringA(const char* text);
