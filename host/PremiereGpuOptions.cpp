/*
 * Turns the text of the GPU run's options into checked values and works out the byte size of a
 * frame's rows. ReadPremiereGpuOptions takes frame layouts through ParseGpuFrameLayout and plain
 * numbers through ParseGpuOptionNumber, which answers nullopt for bad text so that its caller can
 * throw with the option's name. Whether asked row bytes hold a row depends on the picture's width,
 * so that is tested later, in RowBytes.
 */
#include "host/PremiereGpuOptions.h"

#include <charconv>

#include "host/CommandLine.h"
#include "host/HostError.h"

namespace kova::host {
namespace {

// A whole number lo..hi, all of `text`.
std::optional<uint64_t> ParseGpuOptionNumber(const std::string& text, uint64_t lo, uint64_t hi) {
  uint64_t v = 0;
  const char* end = text.data() + text.size();
  const auto [p, ec] = std::from_chars(text.data(), end, v);
  // The test of p refuses trailing characters ("12x"), and from_chars takes no sign for an
  // unsigned value, so "-1" fails too.
  if (text.empty() || ec != std::errc() || p != end || v < lo || v > hi) return std::nullopt;
  return v;
}

}  // namespace

int64_t GpuFrameLayout::RowBytes(int width, const char* option) const {
  // Four channels of 2 or 4 bytes: 1920 pixels pack into 15360 bytes as half and 30720 as float.
  const int64_t packed = int64_t(width) * (half ? 8 : 16);
  if (!row_bytes) return packed;
  if (*row_bytes < packed)
    throw HostError(kExitBadInput, std::string(option) + ": " + std::to_string(*row_bytes) +
                                       " row bytes do not hold a row of " + std::to_string(packed));
  return *row_bytes;
}

GpuFrameLayout ParseGpuFrameLayout(const char* option, const std::string& text) {
  GpuFrameLayout layout;
  const size_t at = text.find('@');
  // Without '@' the position is npos, and the substring is the whole text.
  const std::string kind = text.substr(0, at);
  if (kind == "half") layout.half = true;
  else if (kind != "float")
    throw HostError(kExitBadInput, std::string(option) + " wants float or half[@ROWBYTES], not '" + text + "'");
  if (at != std::string::npos) {
    const auto bytes = ParseGpuOptionNumber(text.substr(at + 1), 1, INT32_MAX);
    if (!bytes)
      throw HostError(kExitBadInput, std::string(option) + ": row bytes wants a whole number 1.." +
                                         std::to_string(INT32_MAX) + ", not '" + text.substr(at + 1) + "'");
    layout.row_bytes = int64_t(*bytes);
  }
  return layout;
}

PremiereGpuOptions ReadPremiereGpuOptions(CommandLine& args) {
  PremiereGpuOptions o;
  if (const auto out = args.Value("gpu-out")) o.out = ParseGpuFrameLayout("--gpu-out", *out);
  if (const auto in = args.Value("gpu-in")) {
    o.in = ParseGpuFrameLayout("--gpu-in", *in);
    if (o.in.half != o.out.half)
      throw HostError(kExitBadInput, "--gpu-in takes the format of --gpu-out (" +
                                         std::string(o.out.half ? "half" : "float") + ")");
  } else {
    // Without --gpu-in the source follows the destination's format but stays packed; the
    // destination's row bytes are not copied.
    o.in.half = o.out.half;
  }
  if (const auto device = args.Value("gpu-device")) {
    const auto v = ParseGpuOptionNumber(*device, 0, UINT32_MAX);
    if (!v) throw HostError(kExitBadInput, "--gpu-device wants 0..4294967295, not '" + *device + "'");
    o.device_index = uint32_t(*v);
  }
  if (const auto rate = args.Value("tick-rate")) {
    const auto v = ParseGpuOptionNumber(*rate, 1, uint64_t(INT64_MAX));
    if (!v) throw HostError(kExitBadInput, "--tick-rate wants a whole number from 1, not '" + *rate + "'");
    o.tick_rate = int64_t(*v);
  }
  o.trace = args.Value("gpu-trace");
  return o;
}

}  // namespace kova::host
