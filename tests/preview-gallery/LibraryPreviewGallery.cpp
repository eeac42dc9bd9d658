// The library preview's bitmaps as PNG files, for a person to compare with
// kova-host render --look: looks 2, 16, 80 and 136 over kova-host's test picture
// and a photograph (each shown as the layer), on the CPU and on the CUDA
// stand-in, the photograph as the editing host's last frame,
// and the built-in test card (no layer: CPU only); and the preview pane painted
// with the photograph's bitmaps. Not a test:
// run by hand with the output folder and the photograph.
#include <cstdio>
#include <string>
#include <vector>

#include "host/ImageConvert.h"
#include "host/ModuleLoader.h"
#include "host/Png.h"
#include "host/Session.h"
#include "host/TestPicture.h"
#include "gpu/SourceFrameSnapshot.h"
#include "platform/ae/FourCC.h"
#include "platform/canvas/CairoCanvas.h"
#include "presets/LibraryPreview.h"
#include "presets/LibraryPreviewRender.h"
#include "shell/ParamIndex.h"

namespace {

using namespace kova;
using namespace kova::host;

host::RgbaImage BitmapToImage(const KOVALibraryImage& bitmap) {
  host::RgbaImage image(bitmap.width, bitmap.height, 8);
  for (size_t i = 0; i < size_t(bitmap.width) * bitmap.height; ++i) {
    const uint8_t* p = &bitmap.pixels[i * 4];  // B, G, R, A
    image.samples[i * 4 + 0] = p[2];
    image.samples[i * 4 + 1] = p[1];
    image.samples[i * 4 + 2] = p[0];
    image.samples[i * 4 + 3] = p[3];
  }
  return image;
}

// One preview: `picture` as the layer (none: the built-in card), on the CUDA
// stand-in or the CPU.
KOVAPresetLibraryState Preview(Module& module, const host::RgbaImage* picture, bool cuda, int look,
                               Personality host = Personality::EffectHost) {
  Session session(module, HostOptions{host, 0, cuda ? GpuChoice::Cuda : GpuChoice::Off});
  session.Start({ParamSetting::Parse(cuda ? "225=1" : "225=0")});
  std::unique_ptr<HostWorld> layer;
  if (picture && host == Personality::EditingHost) {
    // The editing host's last frame: float B, G, R, A.
    std::vector<float> frame(size_t(picture->width) * picture->height * 4);
    for (size_t i = 0; i < size_t(picture->width) * picture->height; ++i)
      for (int c = 0; c < 4; ++c) frame[i * 4 + c] = float(picture->samples[i * 4 + (c == 3 ? 3 : 2 - c)]) / 255.0f;
    PublishSnapshotHost(frame.data(), int64_t(picture->width) * 16, uint32_t(picture->width),
                        uint32_t(picture->height), false);
  } else if (picture) {
    layer = std::make_unique<HostWorld>(picture->width, picture->height, kFmtARGB8);
    ImageToWorld(*picture, *layer);
    session.SetLayer(kParamInput, layer->world());
  }
  PF_InData in = session.MakeInData({});
  std::vector<PF_ParamDef> records = session.params().Snapshot();
  std::vector<PF_ParamDef*> pointers;
  for (PF_ParamDef& r : records) pointers.push_back(&r);
  KOVAPresetLibraryState state;
  PreviewPreset(&in, pointers.data(), &state, look);
  session.Finish();
  ClearSourceFrameSnapshot();
  return state;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUT_DIR PHOTO.png\n", argv[0]);
    return 2;
  }
  const std::string out = argv[1];
  Module module(KOVA_MODULE_PATH);
  const host::RgbaImage test_picture = MakeTestPicture(1280, 720);
  const host::RgbaImage photo = ReadPng(argv[2]);
  for (int look : {2, 16, 80, 136}) {
    const std::string n = std::to_string(look);
    for (bool cuda : {false, true}) {
      const char* road = cuda ? "cuda" : "cpu";
      WritePng(out + "/picture-" + n + "-" + road + ".png",
               BitmapToImage(Preview(module, &test_picture, cuda, look).processedImage));
      WritePng(out + "/photo-" + n + "-" + road + ".png", BitmapToImage(Preview(module, &photo, cuda, look).processedImage));
      WritePng(out + "/premiere-photo-" + n + "-" + road + ".png",
               BitmapToImage(Preview(module, &photo, cuda, look, Personality::EditingHost).processedImage));
    }
    // The preview pane as the library window paints it: source left, look right.
    const KOVAPresetLibraryState shown = Preview(module, &photo, false, look);
    canvas::CairoCanvas pane(1076, 360);
    PaintLibraryPreview(pane, &shown, pane.Width(), pane.Height());
    pane.WritePng(out + "/pane-photo-" + n + ".png");
    const KOVAPresetLibraryState card = Preview(module, nullptr, false, look);
    WritePng(out + "/card-" + n + ".png", BitmapToImage(card.processedImage));
    if (look == 2) WritePng(out + "/card-source.png", BitmapToImage(card.sourceImage));
  }
  return 0;
}
