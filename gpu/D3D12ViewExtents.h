// How many bytes of each view a compute shader reaches for the frame sizes in its
// constant record: the device checks its views against these before it runs a
// dispatch, so a view too small for the frame refuses the dispatch instead of
// reaching past its buffer.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kova {

struct D3D12ViewBytes {
  uint64_t t0 = 0, t1 = 0, u0 = 0;  // 0: not reached
};

// Nothing for an unknown shader, a record of another size, a null record or a
// negative pitch.
std::optional<D3D12ViewBytes> D3D12ShaderViewBytes(std::string_view name, const void* cb, size_t bytes);

}  // namespace kova
