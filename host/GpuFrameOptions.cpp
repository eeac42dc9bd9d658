/*
 * Turns the text of the GPU frame options into formats, then runs a render's frames through GPU
 * worlds of those formats. Parsing needs no picture, while CheckGpuRowBytes needs its width and so
 * is a separate step. GpuFrameRun converts the picture to device bytes once, uploads them for each
 * frame, lets the session render, and turns the downloaded output back into a picture. Failures on
 * the host's side are thrown as HostError; an error of the render command is returned as its
 * PF_Err.
 */
#include "host/GpuFrameOptions.h"

#include <charconv>
#include <cstring>

#include "host/HostError.h"
#include "host/ImageConvert.h"
#include "platform/ae/FourCC.h"

namespace kova::host {
namespace {

struct GpuFormatName {
  const char* name;
  uint32_t tag;
};
constexpr GpuFormatName kGpuFormatNames[] = {
    {"float", kFmtGPUFloatBGRA}, {"BGra", kFmtBGRA32}, {"BGaL", kFmtBGRA32Linear}, {"bgra", kFmtBGRA8}};

// The host world whose bytes a GPU world of `tag` holds (0x41444340 as 'BGra').
uint32_t StagingTag(uint32_t tag) { return tag == kFmtGPUFloatBGRA ? kFmtBGRA32 : tag; }

// Takes the larger of the requested and the packed row, so a rowbytes of 0 falls back to the
// packed one. With a packed row of 1600 bytes, 0 gives 1600 and 1700 gives 1700.
size_t PitchOf(const GpuFrameFormat& f, int width) {
  const size_t packed = HostGpuDevice::PackedPitch(width, f.tag);
  return f.rowbytes > packed ? f.rowbytes : packed;
}

// The picture as the bytes of a GPU world of `format` (pitch as the world's).
std::vector<uint8_t> PictureBytes(const RgbaImage& picture, const GpuFrameFormat& format) {
  const size_t pitch = PitchOf(format, picture.width);
  const size_t packed = HostGpuDevice::PackedPitch(picture.width, format.tag);
  // The padding makes a staging row exactly one pitch long, so the whole picture can be copied
  // below as one block; any other padding would shift the rows.
  HostWorld staging(picture.width, picture.height, StagingTag(format.tag), int(pitch - packed));
  ImageToWorld(picture, staging);
  std::vector<uint8_t> bytes(pitch * size_t(picture.height));
  std::memcpy(bytes.data(), staging.world()->data, bytes.size());
  return bytes;
}

RgbaImage BytesPicture(const std::vector<uint8_t>& bytes, const GpuFrameFormat& format, int width, int height) {
  const size_t pitch = PitchOf(format, width);
  const size_t packed = HostGpuDevice::PackedPitch(width, format.tag);
  HostWorld staging(width, height, StagingTag(format.tag), int(pitch - packed));
  // The smaller of the two sizes limits the copy, so a buffer shorter or longer than the picture
  // does not overrun either side.
  std::memcpy(staging.world()->data, bytes.data(), std::min(bytes.size(), pitch * size_t(height)));
  return WorldToImage(staging, 16);
}

PF_Err NewGpuWorld(HostGpuDevice& device, const GpuFrameFormat& format, int width, int height,
                   PF_EffectWorld** world) {
  return device.NewWorld(width, height, format.tag, world, PitchOf(format, width));
}

}  // namespace

// Splits at the first '@': "BGra@4096" gives the tag of BGra and rowbytes 4096. Without an '@',
// substr takes the whole text as the name and rowbytes stays 0.
GpuFrameFormat ParseGpuFrameFormat(const std::string& option, const std::string& text) {
  const size_t at = text.find('@');
  const std::string name = text.substr(0, at);
  GpuFrameFormat f;
  for (const GpuFormatName& n : kGpuFormatNames)
    if (name == n.name) f.tag = n.tag;
  // A tag still at 0 means that no name matched, so a table entry must not use 0 as its tag. Case
  // matters: BGra and bgra are different formats.
  if (!f.tag)
    throw HostError(kExitBadInput, "--" + option + " wants float, BGra, BGaL or bgra, not '" + name + "'");
  if (at != std::string::npos) {
    const std::string rows = text.substr(at + 1);
    uint64_t value = 0;
    const auto [end, ec] = std::from_chars(rows.data(), rows.data() + rows.size(), value);
    // from_chars stops at the first character that is no digit, so the end check refuses "4096x";
    // an empty text after '@' fails through ec. The largest size accepted is 1073741824.
    if (ec != std::errc() || end != rows.data() + rows.size() || value == 0 || value > (1u << 30))
      throw HostError(kExitBadInput, "--" + option + " wants a row size in bytes after '@', not '" + rows + "'");
    f.rowbytes = size_t(value);
  }
  return f;
}

GpuRenderOptions ReadGpuRenderOptions(CommandLine& args, GpuChoice gpu, Personality personality) {
  GpuRenderOptions o;
  const auto in = args.Value("gpu-in");
  const auto out = args.Value("gpu-out");
  o.no_params = args.Flag("no-params");
  o.trace = args.Value("gpu-trace");
  o.on = personality == Personality::EffectHost &&
         (gpu == GpuChoice::OpenCL || gpu == GpuChoice::Cuda || gpu == GpuChoice::D3D12);
  if (!o.on && (in || out || o.no_params || o.trace))
    throw HostError(kExitBadInput,
                    "--gpu-in, --gpu-out, --no-params and --gpu-trace want --gpu opencl, cuda or d3d12");
  o.in = ParseGpuFrameFormat("gpu-in", in.value_or("float"));
  o.out = ParseGpuFrameFormat("gpu-out", out.value_or("float"));
  return o;
}

// A rowbytes of 0 passes both tests. With a packed row of 1600 bytes, sizes from 1600 to 5696 are
// accepted.
void CheckGpuRowBytes(const GpuRenderOptions& o, int width) {
  const std::pair<const char*, const GpuFrameFormat*> sides[] = {{"--gpu-in", &o.in}, {"--gpu-out", &o.out}};
  for (const auto& [option, f] : sides) {
    const size_t packed = HostGpuDevice::PackedPitch(width, f->tag);
    if (f->rowbytes && f->rowbytes < packed)
      throw HostError(kExitBadInput, std::string(option) + " row size " + std::to_string(f->rowbytes) +
                                         " is below the packed row of " + std::to_string(packed) + " bytes");
    if (f->rowbytes > packed + 4096)
      throw HostError(kExitBadInput, std::string(option) + " row size " + std::to_string(f->rowbytes) +
                                         " pads a row by more than 4096 bytes");
  }
}

GpuFrameRun::GpuFrameRun(Session& session, const GpuRenderOptions& options, const RgbaImage& picture, int width,
                         int height)
    : session_(session), device_(*session.gpu_device()), options_(options) {
  // These rows are laid out from picture.width, but the source world is sized by width and height,
  // so the two sizes have to agree for the upload in Render.
  source_bytes_ = PictureBytes(picture, options.in);
  if (NewGpuWorld(device_, options.in, width, height, &source_) ||
      NewGpuWorld(device_, options.out, width, height, &output_))
    throw HostError(kExitFailure, "the host could not make its GPU worlds");
  if (const PF_EffectWorld* layer = session.layer(50)) {
    const WorldInfo* info = HostInfoOf(layer);
    if (info && info->owner) {
      const RgbaImage reflection = WorldToImage(*info->owner, 16);
      // The reflection is float with packed rows whatever --gpu-in says, and it is uploaded once
      // here, not per frame. Without a layer 50 that has an owner, reflection_ stays null.
      const GpuFrameFormat f{kFmtGPUFloatBGRA, 0};
      if (NewGpuWorld(device_, f, reflection.width, reflection.height, &reflection_) ||
          device_.Upload(reflection_, PictureBytes(reflection, f)))
        throw HostError(kExitFailure, "the host could not make the reflection's GPU world");
    }
  }
}

GpuFrameRun::~GpuFrameRun() {
  for (PF_EffectWorld* w : {source_, output_, reflection_})
    if (w) device_.DisposeWorld(w);
}

PF_Err GpuFrameRun::Render(HostWorld& input, HostWorld& output, RgbaImage* image) {
  if (device_.Upload(source_, source_bytes_))
    throw HostError(kExitFailure, "the host could not upload the source into its GPU world");
  Session::GPUFrameWorlds worlds;
  worlds.source = source_;
  worlds.output = output_;
  worlds.reflection = reflection_;
  worlds.without_params = options_.no_params;
  bool on_gpu = false;
  const CommandResult r = session_.GPUSmartRoadFrame(input, output, worlds, &on_gpu);
  // On an error *image is left untouched.
  if (r.err) return r.err;
  // The frame was rendered on the CPU, so the picture is in the host world `output` and the GPU
  // world is not read.
  if (!on_gpu) {
    *image = WorldToImage(output, 16);
    return PF_Err_NONE;
  }
  std::vector<uint8_t> bytes;
  if (device_.Download(output_, bytes))
    throw HostError(kExitFailure, "the host could not read its output GPU world back");
  *image = BytesPicture(bytes, options_.out, output_->width, output_->height);
  return PF_Err_NONE;
}

}  // namespace kova::host
