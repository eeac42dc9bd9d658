// Small test images: a host world over a vector of bytes.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/ae/EffectAPI.h"

namespace kova_test {

struct TestImage {
  std::vector<uint8_t> bytes;
  PF_EffectWorld world{};

  TestImage(int32_t width, int32_t height, int32_t rowbytes, uint8_t fill = 0, A_long flags = 0)
      : bytes(size_t(rowbytes) * size_t(height > 0 ? height : 1), fill) {
    world.width = width;
    world.height = height;
    world.rowbytes = rowbytes;
    world.world_flags = flags;
    world.data = bytes.data();
  }
  TestImage(const TestImage&) = delete;
  TestImage& operator=(const TestImage&) = delete;

  template <typename T>
  T* Row(int32_t y) {
    return reinterpret_cast<T*>(bytes.data() + size_t(y) * size_t(world.rowbytes));
  }
  // Channel c (memory order) of pixel (x, y) for channels of type T.
  template <typename T>
  T& At(int32_t x, int32_t y, int c) {
    return Row<T>(y)[x * 4 + c];
  }
  template <typename T>
  void SetPixel(int32_t x, int32_t y, T c0, T c1, T c2, T c3) {
    T* p = Row<T>(y) + x * 4;
    p[0] = c0;
    p[1] = c1;
    p[2] = c2;
    p[3] = c3;
  }
};

// What a fake "PF World Transform Suite" copy does: the common rows, each of the
// smaller row pitch.
inline PF_Err CopyCommonRows(PF_EffectWorld* src, PF_EffectWorld* dst) {
  const A_long rows = src->height < dst->height ? src->height : dst->height;
  const A_long bytes = src->rowbytes < dst->rowbytes ? src->rowbytes : dst->rowbytes;
  for (A_long y = 0; y < rows; ++y)
    std::memcpy(static_cast<char*>(dst->data) + size_t(y) * size_t(dst->rowbytes),
                static_cast<const char*>(src->data) + size_t(y) * size_t(src->rowbytes), size_t(bytes));
  return PF_Err_NONE;
}

}  // namespace kova_test
