// Opening an address (a web page) with the desktop's opener program, the way
// a user's click on a link would: the program is started with the address as
// its one argument, directly (no shell reads the address), and left running.
#pragma once

namespace kova {

// The desktop's opener program, looked up on PATH.
inline constexpr char kDesktopOpener[] = "xdg-open";

// Starts `opener` (a path, or a name looked up on PATH) with `address` as its
// only argument, its standard input and output on /dev/null. Returns true
// once the program has started; false when it cannot be found or started.
// The program is not waited for.
bool OpenAddressWith(const char* opener, const char* address);

// OpenAddressWith(kDesktopOpener, address).
bool OpenAddress(const char* address);

// The function that opens an address: OpenAddress, or a test's stand-in.
using OpenAddressFunction = bool (*)(const char* address);

}  // namespace kova
