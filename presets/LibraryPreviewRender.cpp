/*
 * Produces two bitmaps for the library: the shrunken source and the same picture rendered with a
 * preset. RenderLibPreview finds a frame, or falls back to the test card, puts it in the input of
 * a PreviewImages pair, sets up a private parameter copy, then renders on the GPU or the CPU. The
 * source bitmap is written before the render, and the preview's overrides go onto the copy after
 * the preset. The previewed preset number doubles as the cache key: it stops a repeated render,
 * and PreviewPreset compares it before and after to decide whether the view is reset.
 */
#include "presets/LibraryPreviewRender.h"

#include <algorithm>
#include <limits>

#include "engine/base/FloatToInt.h"
#include "engine/frame/LayerCheckout.h"
#include "engine/frame/RenderInternal.h"
#include "gpu/SourceFrameSnapshot.h"
#include "platform/ae/EffectSuites.h"
#include "platform/ae/SuiteHandler.h"
#include "presets/ApplyBuiltinPreset.h"
#include "presets/LibraryPreview.h"
#include "presets/LibraryPreviewGPU.h"
#include "presets/LibraryPreviewImages.h"
#include "presets/LibraryPreviewSeams.h"
#include "presets/PreviewBaseReset.h"
#include "presets/PreviewDebugLine.h"
#include "presets/PreviewParamCopy.h"
#include "shell/ParamIndex.h"

namespace kova {
namespace {

constexpr int32_t kPreviewLongSide = 960;
// Used when neither a source nor the host gives a size; PreviewSize then brings it down to 960 x
// 540.
constexpr int32_t kPlaceholderWidth = 1280, kPlaceholderHeight = 720;

// The frame the preview starts from: a copy of the editing host's last frame,
// the layer checked out (checked in when the source goes) or the parameter
// array's layer; none when `world` is null.
struct PreviewSource {
  // The world pointer may lead into this checkout, so the source has to live until its pixels have
  // been read.
  ParamCheckout checkout;
  std::vector<uint8_t> bytes;
  // Its data points into `bytes` and `world` may point at it, so `bytes` must not be resized once
  // this is filled, and copying the struct would leave the pointers on the old object.
  PF_EffectWorld copy{};
  const PF_EffectWorld* world = nullptr;
};

void FindEffectHostSource(PF_InData* in_data, PF_ParamDef* params[], A_long step, A_u_long scale,
                          PreviewSource& source) {
  // A checkout that succeeds but yields a layer without usable pixels is not enough; the parameter
  // array's layer is then tried under the same test.
  if (source.checkout.Checkout(in_data, kParamInput, in_data->current_time, step, scale) &&
      PreviewImageHoldsPixels(in_data, source.checkout.layer())) {
    source.world = source.checkout.layer();
    return;
  }
  if (params[kParamInput] && PreviewImageHoldsPixels(in_data, &params[kParamInput]->u.ld))
    source.world = &params[kParamInput]->u.ld;
}

// The editing host's last frame (8-bit), copied while the snapshot's lock is held.
void FindEditingHostSource(PreviewSource& source) {
  uint32_t w = 0, h = 0, stride = 0;
  // Each early return leaves `world` null, which makes the caller draw the test card.
  if (!ReadSourceFrameSnapshot(source.bytes, w, h, stride)) return;
  constexpr uint32_t kLongest = uint32_t(std::numeric_limits<A_long>::max());
  // The sizes are unsigned here but signed in the world, so a larger value could turn negative in
  // the casts below.
  if (w == 0 || h == 0 || stride == 0 || w > kLongest || h > kLongest || stride > kLongest) return;
  // 64-bit products keep the size test from wrapping. A 1920 x 1080 frame needs a stride of at
  // least 7680 and, at that stride, 8294400 bytes.
  if (source.bytes.size() < uint64_t(stride) * h || uint64_t(stride) < uint64_t(w) * 4) return;
  source.copy.data = source.bytes.data();
  source.copy.width = A_long(w);
  source.copy.height = A_long(h);
  source.copy.rowbytes = A_long(stride);
  source.copy.pix_aspect_ratio = PF_RationalScale{1, 1};
  source.world = &source.copy;
}

// The two preview images: host worlds from "PF World Suite" 1 in the effect
// host, else (or when only one of the two could be made) zeroed memory.
class PreviewImages {
 public:
  PreviewImages(PF_InData* in_data, bool premiere, int32_t w, int32_t h) : in_data_(in_data), suites_(in_data->pica_basicP) {
    if (!premiere) {
      worlds_ = suites_.Require<PF_WorldSuite1>(kPFWorldSuite, kPFWorldSuiteVersion1);
      const bool made_in = worlds_->new_world(in_data->effect_ref, w, h, PF_NewWorldFlag_CLEAR_PIXELS, &input) ==
                           PF_Err_NONE;
      // Each flag records its own success at once, so DisposeWorlds releases exactly the worlds
      // that were made.
      in_world_ = made_in;
      const bool made_out =
          worlds_->new_world(in_data->effect_ref, w, h, PF_NewWorldFlag_CLEAR_PIXELS, &output) == PF_Err_NONE;
      out_world_ = made_out;
      if (made_in && made_out) return;
      // One world without the other is given back, and both images then come from memory, so the
      // pair has one kind of storage.
      DisposeWorlds();
    }
    const size_t bytes = size_t(int64_t(w) * h * 4);
    // Zero filling matches the cleared pixels asked of the host, so an output that nothing wrote
    // to still reads as zero.
    in_bytes_.assign(bytes, 0);
    out_bytes_.assign(bytes, 0);
    // The images borrow the vectors' storage, which must not be resized from here on.
    input = MemoryImage(in_bytes_, w, h);
    output = MemoryImage(out_bytes_, w, h);
  }
  ~PreviewImages() { DisposeWorlds(); }
  // A copy would dispose the same host worlds a second time.
  PreviewImages(const PreviewImages&) = delete;
  PreviewImages& operator=(const PreviewImages&) = delete;

  PF_EffectWorld input{}, output{};

 private:
  static PF_EffectWorld MemoryImage(std::vector<uint8_t>& bytes, int32_t w, int32_t h) {
    PF_EffectWorld image{};
    image.world_flags = PF_WorldFlag_WRITEABLE;
    image.data = bytes.data();
    image.rowbytes = 4 * w;
    image.width = w;
    image.height = h;
    image.pix_aspect_ratio = PF_RationalScale{1, 1};
    image.extent_hint = PF_Rect{0, 0, w, h};
    return image;
  }
  void DisposeWorlds() {
    if (in_world_) worlds_->dispose_world(in_data_->effect_ref, &input);
    if (out_world_) worlds_->dispose_world(in_data_->effect_ref, &output);
    // Dropping the flags makes a second call harmless: the constructor may already have disposed a
    // world before the destructor runs.
    in_world_ = out_world_ = false;
  }

  PF_InData* in_data_;
  // Members are destroyed after the destructor's body, so this handler still exists when
  // DisposeWorlds calls through `worlds_`.
  SuiteHandler suites_;
  const PF_WorldSuite1* worlds_ = nullptr;
  bool in_world_ = false, out_world_ = false;
  std::vector<uint8_t> in_bytes_, out_bytes_;
};

bool PreviewableKind(const PF_ParamDef& def) {
  switch (def.param_type) {
    case PF_Param_CHECKBOX:
    case PF_Param_COLOR:
    case PF_Param_POPUP:
    case PF_Param_FLOAT_SLIDER: return true;
    default: return false;
  }
}

// The editing host's current values of the look's parameters (its parameter
// array may hold values of another time); the library, import, export and
// preset controls are not the look's.
void TakeCheckedOutValues(PF_InData* in_data, A_long step, A_u_long scale, PreviewParamCopy& copy) {
  for (int index = kParamFirstDeclared; index <= kParamLastDeclared; ++index) {
    if (index == kParamKOVALibrary || index == kParamExportKOVA || index == kParamLoadKOVA || index == kParamPreset)
      continue;
    if (!PreviewableKind(copy[index])) continue;
    ParamCheckout held;
    // A failed check-out keeps the value copied from the parameter array. The definition is copied
    // out before `held` ends with this pass.
    if (held.Checkout(in_data, index, in_data->current_time, step, scale)) copy[index] = held.def();
  }
}

// "GPU Rendering" at the current time; the array's value when the check-out fails.
bool GPURequested(PF_InData* in_data, PF_ParamDef* params[], A_long step, A_u_long scale) {
  ParamCheckout held;
  if (held.Checkout(in_data, kParamGPURendering, in_data->current_time, step, scale))
    return held.def().u.bd.value != 0;
  return params[kParamGPURendering] && params[kParamGPURendering]->u.bd.value != 0;
}

// The copy as the preview renders it: no preset switch, the preview image as
// its layer, no persistence, posterize or audio reaction.
void PrepareCopyForPreview(PreviewParamCopy& copy, const PF_EffectWorld& input) {
  // Entry 1 is the one for which RenderLibPreview applies no built-in preset.
  copy[kParamPreset].u.pd.value = 1;
  // This copies the description, not the pixels, so the image must outlive the renders that use
  // the copy.
  copy[kParamInput].u.ld = input;
  copy[kParamPhosphorPersistenceEnable].u.bd.value = 0;
  copy[kParamPhosphorPersistenceTrails].u.fs_d.value = 0.0;
  copy[kParamTemporalPosterize].u.fs_d.value = 0.0;
  copy[kParamAudioReactive].u.bd.value = 0;
}

}  // namespace

void PreviewSize(int32_t w, int32_t h, int32_t* out_w, int32_t* out_h) {
  if (w > kPreviewLongSide || h > kPreviewLongSide) {
    // For 1920 x 1080 the scale is 0.5, giving 960 x 540. For 4000 x 1 the short side comes to
    // 0.24 + 0.5, truncates to 0 and is raised to 1.
    const double s = double(kPreviewLongSide) / double(std::max(w, h));
    w = std::max(1, TruncToInt32(double(w) * s + 0.5));
    h = std::max(1, TruncToInt32(double(h) * s + 0.5));
  }
  *out_w = w;
  *out_h = h;
}

void RenderLibPreview(PF_InData* in_data, PF_ParamDef* params[], int preset, BITMAPINFO* processed_header,
                      std::vector<uint8_t>* processed_pixels, int* processed_width, int* processed_height,
                      int* previewed_preset, BITMAPINFO* source_header, std::vector<uint8_t>* source_pixels,
                      int* source_width, int* source_height) {
  if (!in_data || !params || !processed_header || !processed_pixels || !processed_width || !processed_height ||
      !previewed_preset || !source_header || !source_pixels || !source_width || !source_height || preset <= 0)
    return;
  // The key is the preset number alone, so a changed frame or parameter does not cause a new
  // render by itself.
  if (preset == *previewed_preset && !processed_pixels->empty()) return;

  // Check-outs get a step of at least 1 and a time scale that is never 0.
  const A_long step = std::max<A_long>(1, in_data->time_step);
  const A_u_long scale = in_data->time_scale ? in_data->time_scale : 1;
  const bool premiere = IsPremiere(in_data);

  PreviewSource source;
  if (premiere)
    FindEditingHostSource(source);
  else
    FindEffectHostSource(in_data, params, step, scale, source);

  int32_t w = source.world ? source.world->width : in_data->width;
  int32_t h = source.world ? source.world->height : in_data->height;
  if (!source.world && (w <= 0 || h <= 0)) {
    w = kPlaceholderWidth;
    h = kPlaceholderHeight;
  }
  PreviewSize(w, h, &w, &h);

  PreviewImages images(in_data, premiere, w, h);
  if (source.world)
    DownscaleWorldNearest(in_data, source.world, &images.input);
  else
    DrawTestCard(&images.input);

  PreviewParamCopy copy(params);
  if (premiere) TakeCheckedOutValues(in_data, step, scale, copy);
  // Written before the render, so the source picture is in place even if a later step fails or
  // throws.
  WorldToDib(in_data, &images.input, source_header, source_pixels, source_width, source_height);
  if (LibraryPreviewTestSeams().duringRender) LibraryPreviewTestSeams().duringRender();

  // Presets from 2 up go onto reset parameters; preset 1 skips this and shows the current values.
  if (preset > 1) {
    ResetPreviewBaseParams(copy.params());
    ApplyBuiltinPreset(copy.params(), preset);
  }
  // Has to follow the preset, whose values could otherwise replace these overrides.
  PrepareCopyForPreview(copy, images.input);
  const bool input_blank = IsNearBlackWorld(in_data, &images.input);
  const bool requested = GPURequested(in_data, params, step, scale);
  // The device choice comes from the user's own setting, not from anything the preset wrote into
  // the copy.
  copy[kParamGPURendering].u.bd.value = requested ? 1 : 0;
  // The test card is rendered on the CPU even when the GPU is requested.
  const bool use_gpu = source.world && requested;
  PreviewDebugLine("KOVA LibPreview: useGPU=%d isPr=%d placeholder=%d gpuReq=%d\n", int(use_gpu), int(premiere),
                   int(!source.world), int(requested));

  bool rendered = false;
  if (use_gpu) {
    const PF_Err err = RenderLibPreviewGPU(in_data, copy.params(), &images.output, &images.input);
    PreviewDebugLine("KOVA LibPreview: GPU renderErr=%d\n", int(err));
    if (err == PF_Err_NONE) {
      const bool zeroed = IsZeroWorld(in_data, &images.output);
      PreviewDebugLine("KOVA LibPreview: GPU outZeroed=%d outBlank=%d inputBlank=%d\n", int(zeroed),
                       int(IsNearBlackWorld(in_data, &images.output)), int(input_blank));
      // Success with an output that samples as zero in all channels, alpha included, counts as a
      // failure and goes to the CPU. A merely near-black result is kept, since a look may be dark.
      rendered = !zeroed;
    }
  }
  if (!rendered) {
    PreviewDebugLine("KOVA LibPreview: falling back to CPU RenderInternal\n");
    PF_OutData out{};
    if (RenderInternal(in_data, &out, copy.params(), &images.output, &images.input, 1, 0) != PF_Err_NONE) {
      // With 0 stored below, the early return above cannot match, because presets there are
      // greater than 0.
      WorldToDib(in_data, &images.input, processed_header, processed_pixels, processed_width, processed_height);
      *previewed_preset = 0;
      return;
    }
  }
  // The key is stored after the bitmap is complete; if the conversion throws, the old key stays.
  WorldToDib(in_data, &images.output, processed_header, processed_pixels, processed_width, processed_height);
  *previewed_preset = preset;
}

void PreviewPreset(PF_InData* in_data, PF_ParamDef* params[], KOVAPresetLibraryState* state, int preset) {
  if (!in_data || !params || !state || preset <= 0) return;
  const int before = state->previewedPreset;
  try {
    RenderLibPreview(in_data, params, preset, &state->processedImage.header, &state->processedImage.pixels,
                     &state->processedImage.width, &state->processedImage.height, &state->previewedPreset,
                     &state->sourceImage.header, &state->sourceImage.pixels, &state->sourceImage.width,
                     &state->sourceImage.height);
  } catch (...) {
  }
  // Stands after the catch, so it also covers a failed render: going from preset 3 to 0 resets the
  // view, while an exception that left the number alone does not.
  if (state->previewedPreset != before) ResetLibraryPreviewView(state);
}

}  // namespace kova
