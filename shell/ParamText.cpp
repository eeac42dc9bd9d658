#include "shell/ParamText.h"

namespace kova {
namespace {

const ParamTextEntry kTexts[] = {
    {1, "Ombrel KOVA"},
    {2, "Authentic CRT television simulation with scanlines, phosphor glow, color bleed, curvature, analog noise, "
        "and motion artifacts. Optimized for real-time use."},
};

}  // namespace

std::span<const ParamTextEntry> ParamTextTable() { return kTexts; }

const char* GetParamText(int32_t id) {
  for (const ParamTextEntry& e : kTexts)
    if (e.id == id) return e.text;
  return "";
}

}  // namespace kova
