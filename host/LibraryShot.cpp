#include "host/LibraryShot.h"

namespace kova::host {

// The stand-in's screen keeps no pixels yet: there is nothing to take.
bool WriteWindowShot(HWND, const std::string&) { return false; }

}  // namespace kova::host
