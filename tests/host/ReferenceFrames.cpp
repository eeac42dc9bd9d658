/*
 * Renders a fixed list of cases, carries their raw channel values into and out of PNG pictures
 * without loss, and measures how far two such frames lie apart. A case goes through a host session
 * and comes out as tightly packed bytes; encoding turns those into a picture that can be stored,
 * and decoding brings a stored picture back to the same bytes. Comparison then works on two byte
 * frames of one size and depth, and the budget check reads only the figures it gathered. All of
 * these steps rely on the same layout: rows from the top, four channels a pixel, no padding.
 */
#include "ReferenceFrames.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "HostTestSupport.h"
#include "bench/HeavySettings.h"
#include "host/ImageConvert.h"
#include "host/Png.h"
#include "host/Session.h"
#include "host/TestPicture.h"

namespace kova::host::reference {

namespace {

// The gallery's looks (scripts/gallery.sh) and the benchmarks' heaviest settings.
struct ReferenceLook {
  const char* name;
  std::vector<std::string> settings;
};

std::vector<ReferenceLook> ReferenceLooks() {
  std::vector<ReferenceLook> looks = {
      {"defaults", {}},
      {"rf", {"75=1"}},
      {"svideo", {"75=3"}},
      {"rgb", {"75=4"}},
      {"mask-dot", {"15=1"}},
      {"mask-slot", {"15=3"}},
      {"tube-cylindrical", {"69=2"}},
      {"tube-flat", {"69=4"}},
      {"faults", {"31=60", "135=60", "143=60", "144=60", "145=40", "137=60", "150=10", "153=1.5", "154=50", "170=50"}},
      {"mono-p4", {"58=3"}},
      {"power-on-half", {"219=2", "220=50"}},
      {"heavy", {}},
  };
  // Fills the last look in the list, so "heavy" has to stay at the end.
  for (const char* s : kHeavySettings) looks.back().settings.push_back(s);
  return looks;
}

// The small frames: odd widths, so that a row does not split evenly; the deep
// frames (whose files are two and four times larger) smaller still.
constexpr int kSmallWidth = 163, kSmallHeight = 92;
constexpr int kDeepWidth = 121, kDeepHeight = 68;
constexpr double kSmallSeconds = 1.37;
// The 1080p strip: full width, 48 rows inside the gratings band (rows 594..863).
constexpr int kStripFirstRow = 700, kStripRows = 48;

// Any depth other than 8 or 16 counts as 4-byte float.
int ChannelBytes(int depth) { return depth == 8 ? 1 : depth == 16 ? 2 : 4; }

}  // namespace

// Built on the first call and kept for the whole run, so the returned reference stays valid.
// Twelve looks at three depths and three single cases make 39. The name also names the file, as in
// "rf-16", so each must be unique.
const std::vector<ReferenceCase>& ReferenceCases() {
  static const std::vector<ReferenceCase> cases = [] {
    std::vector<ReferenceCase> list;
    for (int depth : {8, 16, 32})
      for (const ReferenceLook& look : ReferenceLooks())
        list.push_back({std::string(look.name) + "-" + std::to_string(depth), "", depth == 8 ? kSmallWidth : kDeepWidth,
                        depth == 8 ? kSmallHeight : kDeepHeight, depth, kSmallSeconds, look.settings, 0, 0});
    list.push_back({"photo-coffee-defaults-8", "coffee.png", 0, 0, 8, kSmallSeconds, {}, 0, 0});
    list.push_back({"photo-astronaut-svideo-defocus-8", "astronaut.png", 0, 0, 8, 0.0, {"75=3", "78=60", "79=50"}, 0, 0});
    list.push_back({"gratings-1080p-strip-8", "", 1920, 1080, 8, 0.0, {}, kStripFirstRow, kStripRows});
    return list;
  }();
  return cases;
}

std::string ReferencePath(const ReferenceCase& c) {
  return std::string(KOVA_TEST_DATA_DIR) + "/reference/" + c.name + ".png";
}

// Throws when the set-up or the render fails, so a frame that was not fully rendered never reaches
// a comparison or a file.
RawFrame RenderReferenceCase(const ReferenceCase& c, int threads) {
  const RgbaImage picture = c.input.empty() ? MakeTestPicture(c.width, c.height)
                                            : ReadPng(std::string(KOVA_TEST_DATA_DIR) + "/photos/" + c.input);
  Session session(test::BuiltModule(), HostOptions{Personality::EffectHost, threads});
  std::vector<ParamSetting> settings;
  for (const std::string& s : c.settings) settings.push_back(ParamSetting::Parse(s));
  if (session.Start(settings) != 0) throw std::runtime_error(c.name + ": the effect did not set up");
  session.SetTime(HostTime::At(c.seconds));
  const uint32_t format = WorldFormatFor(Personality::EffectHost, c.depth);
  HostWorld input(picture.width, picture.height, format), output(picture.width, picture.height, format);
  ImageToWorld(picture, input);
  if (session.RenderFrame(input, output).err != 0) throw std::runtime_error(c.name + ": the render failed");
  session.Finish();

  RawFrame frame;
  frame.width = output.width();
  frame.depth = c.depth;
  // The whole frame is rendered even for a strip; only the copy is cut. The 1080p strip takes rows
  // 700 to 747, 48 x 7680 = 368640 bytes.
  const int first = c.rows > 0 ? c.firstRow : 0;
  frame.height = c.rows > 0 ? c.rows : output.height();
  const size_t rowBytes = size_t(frame.width) * 4 * size_t(ChannelBytes(c.depth));
  frame.bytes.resize(rowBytes * size_t(frame.height));
  for (int y = 0; y < frame.height; ++y) std::memcpy(&frame.bytes[rowBytes * size_t(y)], output.row(first + y), rowBytes);
  return frame;
}

RgbaImage EncodeFrame(const RawFrame& frame) {
  const size_t values = size_t(frame.width) * size_t(frame.height) * 4;
  // Picture samples are 16 bits wide at either depth, so 8-bit channels are widened one by one; a
  // block copy would pack two channels into one sample.
  if (frame.depth == 8) {
    RgbaImage image(frame.width, frame.height, 8);
    for (size_t i = 0; i < values; ++i) image.samples[i] = frame.bytes[i];
    return image;
  }
  if (frame.depth == 16) {
    RgbaImage image(frame.width, frame.height, 16);
    std::memcpy(image.samples.data(), frame.bytes.data(), values * 2);
    return image;
  }
  RgbaImage image(frame.width * 2, frame.height, 16);
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x)
      for (int c = 0; c < 4; ++c) {
        uint32_t bits;
        // The inner 4 counts channels and the outer 4 bytes. The float's bits are moved, not its
        // value, so NaNs and negative zero survive: 1.0 is 0x3F800000 and becomes 0x3F80 on the
        // left and 0x0000 on the right.
        std::memcpy(&bits, &frame.bytes[((size_t(y) * size_t(frame.width) + size_t(x)) * 4 + size_t(c)) * 4], 4);
        image.pixel(x, y)[c] = uint16_t(bits >> 16);
        image.pixel(x + frame.width, y)[c] = uint16_t(bits & 0xFFFFu);
      }
  return image;
}

bool DecodeFrame(const RgbaImage& image, int depth, RawFrame& frame) {
  const int width = depth == 32 ? image.width / 2 : image.width;
  // Refuses before `frame` is touched, so the caller's frame is unchanged on false. A float
  // picture 242 wide gives a frame 121 wide; an odd width cannot be halved.
  if (image.bits != (depth == 8 ? 8 : 16) || (depth == 32 && image.width % 2 != 0)) return false;
  frame.width = width;
  frame.height = image.height;
  frame.depth = depth;
  const size_t values = size_t(width) * size_t(image.height) * 4;
  frame.bytes.assign(values * size_t(ChannelBytes(depth)), 0);
  if (depth == 8) {
    for (size_t i = 0; i < values; ++i) frame.bytes[i] = uint8_t(image.samples[i]);
  } else if (depth == 16) {
    std::memcpy(frame.bytes.data(), image.samples.data(), values * 2);
  } else {
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < width; ++x)
        for (int c = 0; c < 4; ++c) {
          // Widened to 32 bits before the shift, because a high half with its top bit set, as in
          // any negative float, would overflow a signed int.
          const uint32_t bits = uint32_t(image.pixel(x, y)[c]) << 16 | uint32_t(image.pixel(x + width, y)[c]);
          std::memcpy(&frame.bytes[((size_t(y) * size_t(width) + size_t(x)) * 4 + size_t(c)) * 4], &bits, 4);
        }
  }
  return true;
}

namespace {

// The difference of one channel value in 8-bit levels.
double LevelDifference(const RawFrame& a, const RawFrame& b, size_t i) {
  if (a.depth == 8) return std::fabs(double(a.bytes[i]) - double(b.bytes[i]));
  if (a.depth == 16) {
    uint16_t u, v;
    std::memcpy(&u, &a.bytes[i * 2], 2);
    std::memcpy(&v, &b.bytes[i * 2], 2);
    return std::fabs(double(u) - double(v)) * 255.0 / 32768.0;
  }
  float u, v;
  std::memcpy(&u, &a.bytes[i * 4], 4);
  std::memcpy(&v, &b.bytes[i * 4], 4);
  if (std::isnan(u) || std::isnan(v)) return std::isnan(u) && std::isnan(v) ? 0.0 : std::numeric_limits<double>::infinity();
  // Subtracting two equal infinities would give NaN, which fails every comparison and would spoil
  // the sums.
  if (u == v) return 0.0;  // equal infinities too
  return std::fabs(double(u) - double(v)) * 255.0;
}

}  // namespace

BudgetFigures CompareFrames(const RawFrame& reference, const RawFrame& render) {
  BudgetFigures f;
  // Frames that do not match in shape get figures that fail the budget, and no byte is read. One
  // value with none within 1 keeps the shares at 0; with no values they would read 1.
  if (reference.width != render.width || reference.height != render.height || reference.depth != render.depth ||
      reference.bytes.size() != render.bytes.size()) {
    f.values = 1;
    f.beyond2 = f.neighbouringBeyond2 = 1;
    f.maxDiff = f.meanAbsDiff = std::numeric_limits<double>::infinity();
    f.psnr = -std::numeric_limits<double>::infinity();
    return f;
  }
  // Stricter than a zero difference: 0.0 and -0.0 are no levels apart but differ in their bytes.
  f.identical = reference.bytes == render.bytes;
  const int w = reference.width, h = reference.height;
  std::vector<uint8_t> far(size_t(w) * size_t(h), 0);  // pixels with a value beyond 2
  double sumAbs = 0.0, sumSquares = 0.0;
  for (size_t p = 0; p < far.size(); ++p)
    for (size_t c = 0; c < 4; ++c) {
      const double d = LevelDifference(reference, render, p * 4 + c);
      ++f.values;
      // The counts are cumulative: a difference of 0.5 is in both, one of 1.5 only in the second.
      if (d <= 1.0) ++f.within1;
      if (d <= 2.0) ++f.within2;
      else {
        ++f.beyond2;
        far[p] = 1;
      }
      f.maxDiff = std::max(f.maxDiff, d);
      sumAbs += d;
      sumSquares += d * d;
    }
  // Needs a pass of its own, since a pixel looks at neighbours to the right and below whose marks
  // must already be set. Each pixel counts for itself, so two touching ones give 2.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!far[size_t(y) * size_t(w) + size_t(x)]) continue;
      bool neighbour = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if ((dx || dy) && nx >= 0 && ny >= 0 && nx < w && ny < h && far[size_t(ny) * size_t(w) + size_t(nx)])
            neighbour = true;
        }
      if (neighbour) ++f.neighbouringBeyond2;
    }
  f.meanAbsDiff = f.values ? sumAbs / double(f.values) : 0.0;
  const double mse = f.values ? sumSquares / double(f.values) : 0.0;
  // Equal frames have no error to divide by. 60 dB is a mean square error of 65025 / 1000000,
  // about 0.065.
  f.psnr = mse > 0.0 ? 10.0 * std::log10(255.0 * 255.0 / mse) : std::numeric_limits<double>::infinity();
  return f;
}

bool BudgetFigures::WithinBudget() const {
  // Whole-number products keep the shares free of rounding. A 163 x 92 frame has 59984 values, so
  // at most 59 may lie beyond 1 level and 5 beyond 2, and those 5 only in pixels that do not
  // touch.
  return within1 * 1000 >= values * 999 && within2 * 10000 >= values * 9999 && neighbouringBeyond2 == 0 &&
         meanAbsDiff <= 0.05 && psnr >= 60.0;
}

}  // namespace kova::host::reference
