#include "host/Png.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/HostError.h"

namespace kova::host {
namespace {

struct FileCloser {
  void operator()(FILE* f) const {
    if (f) std::fclose(f);
  }
};
using File = std::unique_ptr<FILE, FileCloser>;

// libpng reports through longjmp; the message is kept for the HostError.
struct PngErrorState {
  char message[256] = "";
};

void OnPngError(png_structp png, png_const_charp msg) {
  auto* state = static_cast<PngErrorState*>(png_get_error_ptr(png));
  if (state) std::snprintf(state->message, sizeof state->message, "%s", msg);
  png_longjmp(png, 1);
}
void OnPngWarning(png_structp, png_const_charp) {}

[[noreturn]] void Fail(const std::string& what, const std::string& path, const std::string& why) {
  throw HostError(kExitBadInput, "cannot " + what + " PNG '" + path + "': " + why);
}

}  // namespace

RgbaImage ReadPng(const std::string& path) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) Fail("read", path, std::strerror(errno));
  unsigned char sig[8];
  if (std::fread(sig, 1, 8, file.get()) != 8 || png_sig_cmp(sig, 0, 8) != 0)
    Fail("read", path, "not a PNG file");

  PngErrorState state;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, OnPngError, OnPngWarning);
  if (!png) Fail("read", path, "out of memory");
  png_infop info = png_create_info_struct(png);
  // Everything with a destructor lives outside the longjmp range.
  RgbaImage image;
  std::vector<uint8_t> bytes;
  std::vector<png_bytep> rows;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    Fail("read", path, state.message[0] ? state.message : "damaged file");
  }
  if (!info) png_error(png, "out of memory");
  png_init_io(png, file.get());
  png_set_sig_bytes(png, 8);
  png_read_info(png, info);
  // The declared size is checked before anything is allocated for it.
  const png_uint_32 w = png_get_image_width(png, info);
  const png_uint_32 h = png_get_image_height(png, info);
  if (w == 0 || h == 0 || w > png_uint_32(kMaxPictureSide) || h > png_uint_32(kMaxPictureSide)) {
    png_destroy_read_struct(&png, &info, nullptr);
    Fail("read", path, std::to_string(w) + "x" + std::to_string(h) + " is outside 1 to " +
                           std::to_string(kMaxPictureSide) + " pixels a side");
  }
  const int depth = png_get_bit_depth(png, info);
  const int type = png_get_color_type(png, info);
  if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if ((type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) && depth < 8)
    png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  const int bits = depth == 16 ? 16 : 8;
  if (!(type & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
    png_set_add_alpha(png, bits == 16 ? 0xFFFF : 0xFF, PNG_FILLER_AFTER);
  if (bits == 16) png_set_swap(png);  // native byte order
  png_set_interlace_handling(png);
  png_read_update_info(png, info);

  if (png_get_channels(png, info) != 4) png_error(png, "unsupported layout");
  image = RgbaImage(int(w), int(h), bits);
  bytes.resize(size_t(w) * h * 4 * (bits / 8));
  rows.resize(h);
  const size_t stride = size_t(w) * 4 * (bits / 8);
  for (png_uint_32 y = 0; y < h; ++y) rows[y] = bytes.data() + y * stride;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);

  if (bits == 16) {
    std::memcpy(image.samples.data(), bytes.data(), bytes.size());
  } else {
    for (size_t i = 0; i < bytes.size(); ++i) image.samples[i] = bytes[i];
  }
  return image;
}

void WritePng(const std::string& path, const RgbaImage& image) {
  if (image.width <= 0 || image.height <= 0 || (image.bits != 8 && image.bits != 16))
    Fail("write", path, "empty picture");
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) Fail("write", path, std::strerror(errno));

  const size_t stride = size_t(image.width) * 4 * (image.bits / 8);
  std::vector<uint8_t> bytes(stride * image.height);
  if (image.bits == 16) {
    std::memcpy(bytes.data(), image.samples.data(), bytes.size());
  } else {
    for (size_t i = 0; i < image.samples.size(); ++i) bytes[i] = uint8_t(image.samples[i]);
  }
  std::vector<png_bytep> rows(image.height);
  for (int y = 0; y < image.height; ++y) rows[y] = bytes.data() + size_t(y) * stride;

  PngErrorState state;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, OnPngError, OnPngWarning);
  if (!png) Fail("write", path, "out of memory");
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    Fail("write", path, state.message[0] ? state.message : "write failed");
  }
  if (!info) png_error(png, "out of memory");
  png_init_io(png, file.get());
  png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), image.bits, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  if (image.bits == 16) png_set_swap(png);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  if (std::fflush(file.get()) != 0 || std::ferror(file.get())) Fail("write", path, std::strerror(errno));
}

}  // namespace kova::host
