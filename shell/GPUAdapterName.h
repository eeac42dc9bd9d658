// The name of the machine's first hardware graphics adapter, as the panel's
// "Detected GPU" button shows it.
#pragma once
#include <cstdint>
#include <string>

#include "platform/adapters/AdapterSource.h"

namespace kova {

// Indices asked at most, so a service that fails every index cannot hang the UI.
inline constexpr uint32_t kMaxAdapterIndices = 64;
// The name fits a parameter name field (31 bytes and a terminator).
inline constexpr size_t kAdapterNameMaxBytes = 31;
inline constexpr const char* kUnknownGPUName = "Unknown GPU";

// The description of the first adapter that can be queried, is not a software
// adapter and has a non-empty description, in UTF-8 and cut to 31 bytes without
// splitting a character; "Unknown GPU" when there is none. Asked afresh at
// every call.
std::string GetGPUAdapterName(const AdapterSource& source);
std::string GetGPUAdapterName();

}  // namespace kova
