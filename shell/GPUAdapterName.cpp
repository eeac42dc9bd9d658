/*
 * Walks the system's graphics adapters in index order and returns the first usable hardware name,
 * or a fixed fallback.
 */
#include "shell/GPUAdapterName.h"

#include "platform/text/Utf.h"

namespace kova {

std::string GetGPUAdapterName(const AdapterSource& source) {
  std::unique_ptr<AdapterEnumeration> adapters = source.Open();
  if (!adapters) return kUnknownGPUName;
  for (uint32_t index = 0; index < kMaxAdapterIndices; ++index) {
    AdapterInfo info;
    const AdapterQuery q = adapters->Get(index, info);
    // Not found marks the end of the list, while a failed query skips just that index.
    if (q == AdapterQuery::kNotFound) break;
    if (q == AdapterQuery::kFailed || info.software) continue;
    const std::string name = Utf16ToUtf8(info.description);
    if (!name.empty()) return std::string(Utf8Prefix(name, kAdapterNameMaxBytes));
  }
  return kUnknownGPUName;
}

std::string GetGPUAdapterName() { return GetGPUAdapterName(SystemAdapterSource()); }

}  // namespace kova
