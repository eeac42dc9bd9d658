// A value a span's pixels share while the inputs it reads stay the same: the
// line gain, sync disturbance and scan modulation span forms take a row's
// hashes and waves once and again only when a pixel's inputs differ in their
// bits from those the value was taken for (a float compared by its bits, so
// -0 and 0 or two NaNs with different payloads count as different inputs).
#pragma once
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace kova {

// The bits of an input: floats by their bit pattern, integers as they are.
inline uint32_t InputBits(float v) { return std::bit_cast<uint32_t>(v); }
inline uint32_t InputBits(int32_t v) { return uint32_t(v); }

template <size_t kInputs, typename V>
class LineSpanMemo {
 public:
  // The value for these inputs: make() when none was taken yet or the inputs
  // differ from the last ones, else the value taken last.
  template <typename Make>
  const V& Get(const std::array<uint32_t, kInputs>& inputs, Make make) {
    if (!have_ || inputs != inputs_) {
      inputs_ = inputs;
      value_ = make();
      have_ = true;
    }
    return value_;
  }

 private:
  std::array<uint32_t, kInputs> inputs_{};
  V value_{};
  bool have_ = false;
};

}  // namespace kova
