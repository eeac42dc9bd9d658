// The addresses behind the three link buttons of the "About & Support" group.
#pragma once
#include "shell/ParamIndex.h"

namespace kova {

inline constexpr char kProductPageAddress[] = "https://ombrel.studio/kova";
inline constexpr char kSiteAddress[] = "https://ombrel.studio";
inline constexpr char kSupportAddress[] = "https://ombrel.studio/kova/support";

// The address of link button `index` (2, 3, 4), or null for any other index.
constexpr const char* LinkAddress(int index) {
  switch (index) {
    case kParamProductPage: return kProductPageAddress;
    case kParamSite: return kSiteAddress;
    case kParamGetSupport: return kSupportAddress;
    default: return nullptr;
  }
}

}  // namespace kova
