#include "engine/frame/SourceAnalysis.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

#include "engine/base/FloatToInt.h"
#include "engine/formats/PixelDepth.h"
#include "engine/base/Samplers.h"

namespace kova {

namespace {

struct Rgb {
  double r, g, b;
};

// The part of width x height that lies inside the world; false when nothing does
// (no world, no pixels, or an empty size), so no analysis reads outside it.
bool UsableSize(const PF_EffectWorld* world, int32_t& width, int32_t& height) {
  if (!world || !world->data) return false;
  width = std::min(width, world->width);
  height = std::min(height, world->height);
  return width > 0 && height > 0;
}

// The world as the bilinear sampler of depth D reads it on the calling thread
// (its edge mode and origin switch): resolved once for an analysis's reads.
template <typename D>
SamplerView AnalysisView(const PF_EffectWorld* world, int32_t width, int32_t height) {
  return sampler_detail::ResolveView<D>(CurrentSamplerState(), world, width, height);
}

// The pixel at whole position (x, y) through the bilinear sampler of depth D, on
// the 0..1 scale (float samples as stored).
// At a whole position inside the view the blend's fractions are zero, so an 8-
// or 16-bit read is the stored pixel itself put through the blend's own
// truncation into the depth's range (16-bit values above full white bounded):
// taken straight from the row. Float reads blend (a neighbour's infinity or
// NaN reaches the result through its zero weight), as do positions the origin
// moves.
template <typename D>
Rgb ReadRgb(const SamplerView& view, int32_t x, int32_t y) {
  typename D::Pixel p;
  if (!std::is_same_v<D, DepthFloat> && view.usable && !view.subtractOrigin && x >= 0 && y >= 0 && x < view.w &&
      y < view.h) {
    std::memcpy(&p, view.data + int64_t(y) * view.rowbytes + int64_t(x) * int64_t(sizeof p), sizeof p);
    p.red = D::FromScaled(float(p.red));
    p.green = D::FromScaled(float(p.green));
    p.blue = D::FromScaled(float(p.blue));
  } else {
    p = SampleViewPixel<D>(view, float(x), float(y));
  }
  return {D::ToUnit(p.red), D::ToUnit(p.green), D::ToUnit(p.blue)};
}

// Calls f(Depth8{}), f(Depth16{}) or f(DepthFloat{}) for a depth code.
template <typename F>
decltype(auto) WithSourceDepth(int32_t depth, F&& f) {
  if (depth == kSourceDepthFloat) return f(DepthFloat{});
  if (depth == kSourceDepth16) return f(Depth16{});
  return f(Depth8{});
}

template <typename D>
void EstimateMask(const PF_EffectWorld* world, int32_t width, int32_t height, double& pitch, double& sharpness) {
  int32_t rows = 8, maxLag = 30;
  if (width <= 64) {
    rows = 4;
    maxLag = std::max(6, width / 8);
  }

  std::vector<int32_t> candidates;
  double edgeSum = 0.0;
  int32_t measuredRows = 0;
  std::vector<double> luma(size_t(width), 0.0);
  const SamplerView view = AnalysisView<D>(world, width, height);

  for (int32_t k = 0; k < rows; ++k) {
    // Rows spread over 35 % to 65 % of the height.
    const float f = float(k) / float(rows - 1) * 0.3f + 0.35f;
    const int32_t y = std::min(height - 1, TruncToInt32(double(f) * double(height)));

    double mean = 0.0;
    for (int32_t x = 0; x < width; ++x) {
      const Rgb c = ReadRgb<D>(view, x, y);
      luma[size_t(x)] = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
      mean += luma[size_t(x)];
    }
    mean /= double(width);
    double energy = 0.000001;
    for (double& v : luma) {
      v -= mean;
      energy += v * v;
    }

    // The first lag with the largest autocorrelation is a pitch candidate.
    int32_t bestLag = 0;
    double bestC = 0.0;
    for (int32_t lag = 2; lag <= maxLag && (width - lag) > 8; ++lag) {
      double sum = 0.0;
      for (int32_t i = 0; i < width - lag; ++i) sum += luma[size_t(i + lag)] * luma[size_t(i)];
      const double c = sum / energy;
      if (bestLag == 0 || c > bestC) {
        bestLag = lag;
        bestC = c;
      }
    }
    if (bestLag != 0 && bestC > 0.02) candidates.push_back(bestLag);

    // Mean luma step over two pixels.
    if (width >= 4) {
      double steps = 0.0;
      for (int32_t i = 0; i + 2 < width; ++i) steps += std::fabs(luma[size_t(i + 2)] - luma[size_t(i)]) * 0.5;
      edgeSum += steps / double(width - 2);
      ++measuredRows;
    }
  }

  if (!candidates.empty()) {
    std::sort(candidates.begin(), candidates.end());
    pitch = std::clamp(candidates[candidates.size() / 2], 2, 6);
  }
  if (measuredRows > 0) {
    const double s = std::clamp((edgeSum / measuredRows - 0.02) / 0.1, 0.0, 1.0);
    sharpness = std::clamp(0.3 - 0.22 * s, 0.08, 0.3);
  }
}

template <typename D>
int32_t DetectStandard(const PF_EffectWorld* world, int32_t width, int32_t height) {
  const int32_t lines = std::min(height - 2, 64);
  const int32_t pixels = std::min(width - 2, 256);
  if (lines <= 0 || pixels <= 0) return 1;
  const int32_t firstLine = std::max(1, height / 2 - lines / 2);
  const int32_t firstPixel = width / 2 - pixels / 2;

  const SamplerView view = AnalysisView<D>(world, width, height);
  auto chroma = [&](int32_t x, int32_t y) {
    const Rgb c = ReadRgb<D>(view, x, y);
    return 0.212 * c.r - 0.523 * c.g + 0.311 * c.b;
  };

  // Each line's chroma is read once: a line is the lower of one pair and the
  // upper of the next.
  std::vector<double> upper(static_cast<size_t>(pixels)), lower(static_cast<size_t>(pixels));
  for (int32_t i = 0; i < pixels; ++i) upper[size_t(i)] = chroma(firstPixel + i, firstLine);
  double neg = 0.0, pos = 0.0;
  for (int32_t l = firstLine; l < firstLine + lines; ++l) {
    double sum = 0.0;
    for (int32_t i = 0; i < pixels; ++i) {
      lower[size_t(i)] = chroma(firstPixel + i, l + 1);
      sum += upper[size_t(i)] * lower[size_t(i)];
    }
    upper.swap(lower);
    const double c = sum / double(pixels);
    if (c < -0.02) neg += -c;
    if (c > 0.02) pos += c;
  }
  return neg > 1.2 * pos ? 2 : 1;
}

template <typename D>
double MeasurePictureLevel(const PF_EffectWorld* world, int32_t width, int32_t height) {
  const SamplerView view = AnalysisView<D>(world, width, height);
  double sum = 0.0;
  int64_t count = 0;
  for (int32_t y = 0; y < height; y += 4) {
    for (int32_t x = 0; x < width; x += 4) {
      const Rgb c = ReadRgb<D>(view, x, y);
      sum += 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
      ++count;
    }
  }
  const double mean = sum / double(count);
  if (std::isnan(mean)) return 0.0;
  return std::clamp(mean, 0.0, 1.0);
}

}  // namespace

void EstimateMaskFromSource(const PF_EffectWorld* world, int32_t width, int32_t height, int32_t depth,
                            double& pitch, double& sharpness) {
  if (!UsableSize(world, width, height)) return;
  WithSourceDepth(depth, [&](auto d) { EstimateMask<decltype(d)>(world, width, height, pitch, sharpness); });
}

int32_t DetectVideoStandard(const PF_EffectWorld* world, int32_t width, int32_t height, int32_t depth) {
  if (!UsableSize(world, width, height)) return 1;
  return WithSourceDepth(depth, [&](auto d) { return DetectStandard<decltype(d)>(world, width, height); });
}

double MeasureAveragePictureLevel(const PF_EffectWorld* world, int32_t width, int32_t height, int32_t depth) {
  if (!UsableSize(world, width, height)) return 0.0;
  return WithSourceDepth(depth, [&](auto d) { return MeasurePictureLevel<decltype(d)>(world, width, height); });
}

}  // namespace kova
