#include "host/Png.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "host/HostError.h"
#include "host/InputFile.h"
#include "host/OutputFile.h"

namespace kova::host {
namespace {

// Deflate turns one byte of stream into at most 1032 bytes of data (a 258-byte
// match in two bits), so a file holds at most this many times its size in rows.
constexpr uint64_t kMostDeflateGrowth = 1032;

// libpng reports through longjmp; the message is kept for the HostError, and
// the system's error code of the moment with it (a failed write sets it).
struct PngErrorState {
  char message[256] = "";
  int system_error = 0;
};

void OnPngError(png_structp png, png_const_charp msg) {
  auto* state = static_cast<PngErrorState*>(png_get_error_ptr(png));
  if (state) {
    state->system_error = errno;
    std::snprintf(state->message, sizeof state->message, "%s", msg);
  }
  png_longjmp(png, 1);
}
void OnPngWarning(png_structp, png_const_charp) {}

[[noreturn]] void BadPicture(const std::string& path, const std::string& why) { InputFileFails(path, "PNG", why); }

// One decoded row (RGBA, 8 or 16 bits, native order) as samples.
void RowSamples(const uint8_t* row, int bits, std::vector<uint16_t>& to) {
  if (bits == 16) {
    std::memcpy(to.data(), row, to.size() * 2);
  } else {
    for (size_t i = 0; i < to.size(); ++i) to[i] = row[i];
  }
}

// libpng's text for data that ends before the picture does.
bool CutShort(const char* message) { return std::strcmp(message, "Read Error") == 0; }

}  // namespace

void ReadPngRows(const std::string& path, const PngBegin& begin, const PngRow& row) {
  InputFile in = OpenInputFile(path, "PNG");
  unsigned char sig[8];
  if (std::fread(sig, 1, 8, in.file.get()) != 8 || png_sig_cmp(sig, 0, 8) != 0) BadPicture(path, "not a PNG file");

  PngErrorState state;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, OnPngError, OnPngWarning);
  if (!png) BadPicture(path, "out of memory");
  png_infop info = png_create_info_struct(png);
  // Everything with a destructor lives outside the longjmp range.
  std::vector<uint8_t> bytes;
  std::vector<uint16_t> samples;
  std::exception_ptr stopped;  // thrown by a callback, thrown on once libpng is done
  std::vector<png_bytep> rows;
  char refusal[160];  // the host's own reasons go through png_error too
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    if (stopped) std::rethrow_exception(stopped);
    if (CutShort(state.message)) BadPicture(path, "the file is damaged or cut short (its picture data ends early)");
    BadPicture(path, state.message[0] ? state.message : "damaged file");
  }
  if (!info) png_error(png, "out of memory");
  png_init_io(png, in.file.get());
  png_set_sig_bytes(png, 8);
  png_read_info(png, info);
  // The declared size is checked before anything is allocated for it: against
  // the host's limit, and against what a file of this size can hold at all.
  const png_uint_32 w = png_get_image_width(png, info);
  const png_uint_32 h = png_get_image_height(png, info);
  if (w == 0 || h == 0 || w > png_uint_32(kMaxPictureSide) || h > png_uint_32(kMaxPictureSide)) {
    std::snprintf(refusal, sizeof refusal, "%ux%u is outside 1 to %d pixels a side", unsigned(w), unsigned(h),
                  kMaxPictureSide);
    png_error(png, refusal);
  }
  const uint64_t stored = (uint64_t(png_get_rowbytes(png, info)) + 1) * h;  // rows with their filter bytes
  if (stored / kMostDeflateGrowth > in.size) {
    std::snprintf(refusal, sizeof refusal, "a file of %llu bytes cannot hold the %ux%u picture its header declares",
                  static_cast<unsigned long long>(in.size), unsigned(w), unsigned(h));
    png_error(png, refusal);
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
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);

  const size_t stride = size_t(w) * 4 * (bits / 8);
  if (png_get_channels(png, info) != 4 || png_get_rowbytes(png, info) != stride) png_error(png, "unsupported layout");
  samples.resize(size_t(w) * 4);
  // A callback's exception is kept and thrown once libpng has let go.
  auto call = [&](auto&& f) {
    try {
      f();
    } catch (...) {
      stopped = std::current_exception();
    }
    if (stopped) png_error(png, "stopped");
  };
  call([&] { begin(PngHeader{int(w), int(h), bits}); });
  if (passes == 1) {
    // Row by row as libpng decodes them: only one row is held at a time.
    bytes.resize(stride);
    for (png_uint_32 y = 0; y < h; ++y) {
      png_read_row(png, bytes.data(), nullptr);
      call([&] {
        RowSamples(bytes.data(), bits, samples);
        row(int(y), samples.data());
      });
    }
  } else {
    // Interlaced passes revisit every row, so they need the whole picture at once.
    bytes.resize(stride * h);
    rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = bytes.data() + y * stride;
    png_read_image(png, rows.data());
    for (png_uint_32 y = 0; y < h; ++y)
      call([&] {
        RowSamples(rows[y], bits, samples);
        row(int(y), samples.data());
      });
  }
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
}

RgbaImage ReadPng(const std::string& path) {
  RgbaImage image;
  ReadPngRows(
      path, [&](const PngHeader& h) { image = RgbaImage(h.width, h.height, h.bits); },
      [&](int y, const uint16_t* samples) { std::memcpy(image.pixel(0, y), samples, size_t(image.width) * 4 * 2); });
  return image;
}



void WritePng(const std::string& path, const RgbaImage& image) {
  if (image.width <= 0 || image.height <= 0 || (image.bits != 8 && image.bits != 16))
    throw HostError(kExitBadInput, "cannot write PNG '" + path + "': empty picture");
  const size_t stride = size_t(image.width) * 4 * (image.bits / 8);
  std::vector<uint8_t> bytes(stride * image.height);
  if (image.bits == 16) {
    std::memcpy(bytes.data(), image.samples.data(), bytes.size());
  } else {
    for (size_t i = 0; i < image.samples.size(); ++i) bytes[i] = uint8_t(image.samples[i]);
  }
  std::vector<png_bytep> rows(image.height);
  for (int y = 0; y < image.height; ++y) rows[y] = bytes.data() + size_t(y) * stride;

  WriteOutputFile(path, "PNG", [&](std::FILE* file) -> std::string {
    PngErrorState state;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, OnPngError, OnPngWarning);
    if (!png) return "out of memory";
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
      png_destroy_write_struct(&png, &info);
      // A failed write leaves the system's reason; libpng's own text otherwise.
      if (state.system_error != 0 && std::ferror(file)) return std::strerror(state.system_error);
      return state.message[0] ? state.message : "write failed";
    }
    if (!info) png_error(png, "out of memory");
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), image.bits, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    if (image.bits == 16) png_set_swap(png);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return "";
  });
}

}  // namespace kova::host
