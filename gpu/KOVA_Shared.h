// The GPU parameter block on the host side: the shared declaration plus its
// name/offset table for tests and dumps. Field i lies at byte 4 * i, in the
// order of gpu/kernels/KOVA_SharedFields.inc; nothing here restates the list.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

#include "gpu/kernels/KOVA_Shared.h"

static_assert(std::is_trivially_copyable_v<KOVAGPUParams> && std::is_standard_layout_v<KOVAGPUParams>,
              "the block is copied as bytes to every device");

namespace kova {

using ::KOVAGPUParams;

struct KOVAGPUParamsField {
  const char* name;
  uint32_t offset;  // bytes from the start of the block
};

inline constexpr KOVAGPUParamsField kKOVAGPUParamsFields[] = {
#define KOVA_FIELD(name) {#name, uint32_t(offsetof(KOVAGPUParams, name))},
#include "gpu/kernels/KOVA_SharedFields.inc"
#undef KOVA_FIELD
};

namespace detail {
constexpr bool KOVAGPUParamsPacked() {
  for (std::size_t i = 0; i < std::size(kKOVAGPUParamsFields); ++i)
    if (kKOVAGPUParamsFields[i].offset != 4 * i) return false;
  return true;
}
}  // namespace detail

static_assert(std::size(kKOVAGPUParamsFields) == KOVA_GPU_PARAMS_FIELD_COUNT);
static_assert(sizeof(KOVAGPUParams) == 4 * KOVA_GPU_PARAMS_FIELD_COUNT);
static_assert(detail::KOVAGPUParamsPacked(), "fields are 32-bit floats in list order without gaps");

// The 218 fields in block order.
constexpr std::span<const KOVAGPUParamsField, KOVA_GPU_PARAMS_FIELD_COUNT> KOVAGPUParamsFieldTable() {
  return kKOVAGPUParamsFields;
}

// Field i of the block (block order), for loops over the table.
inline float KOVAGPUParamsValue(const KOVAGPUParams& p, std::size_t i) {
  float v;
  std::memcpy(&v, reinterpret_cast<const unsigned char*>(&p) + kKOVAGPUParamsFields[i].offset, sizeof v);
  return v;
}
inline void SetKOVAGPUParamsValue(KOVAGPUParams& p, std::size_t i, float v) {
  std::memcpy(reinterpret_cast<unsigned char*>(&p) + kKOVAGPUParamsFields[i].offset, &v, sizeof v);
}

}  // namespace kova
