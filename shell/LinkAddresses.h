// The address behind each of the three link buttons of the "About & Support" group.
#pragma once
#include "shell/EffectIdentity.h"
#include "shell/ParamIndex.h"

namespace kova {

// The address of link button `index` (2, 3, 4), or null for any other index.
inline const char* LinkAddress(int index) {
  switch (index) {
    case kParamProductPage: return Links().productPage;
    case kParamSite: return Links().site;
    case kParamGetSupport: return Links().support;
    default: return nullptr;
  }
}

}  // namespace kova
