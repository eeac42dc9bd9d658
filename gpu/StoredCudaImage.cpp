/*
 * Wraps the generated fatbinary bytes and their separately stored length in a span, without
 * copying them.
 */
#include "gpu/StoredCudaImage.h"

#include <cstddef>

namespace kova {
namespace generated {
extern const unsigned char kCudaFatbinary[];
extern const std::size_t kCudaFatbinarySize;
}  // namespace generated

std::span<const uint8_t> StoredCudaFatbinary() { return {generated::kCudaFatbinary, generated::kCudaFatbinarySize}; }

}  // namespace kova
