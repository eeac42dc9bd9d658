// A screenshot of a window's client area as the stand-in's screen shows it,
// written as a PNG whole or not at all.
#pragma once
#include <string>

#include "platform/winui/WinUser.h"

namespace kova::host {

// False when the picture could not be taken or written.
bool WriteWindowShot(HWND window, const std::string& path);

}  // namespace kova::host
