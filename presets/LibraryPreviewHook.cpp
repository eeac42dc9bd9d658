/*
 * Keeps the current preview renderer in one process-wide function pointer, so a swap affects later
 * calls and hands back the old pointer for the caller to restore.
 */
#include "presets/LibraryPreviewHook.h"

#include "presets/LibraryPreviewRender.h"

namespace kova {
namespace {

LibraryPreviewRenderer& InstalledLibraryRenderer() {
  static LibraryPreviewRenderer renderer = PreviewPreset;
  return renderer;
}

}  // namespace

LibraryPreviewRenderer SetLibraryPreviewRenderer(LibraryPreviewRenderer renderer) {
  LibraryPreviewRenderer previous = InstalledLibraryRenderer();
  InstalledLibraryRenderer() = renderer;
  return previous;
}

void RenderLibraryPreview(PF_InData* in_data, PF_ParamDef** params, KOVAPresetLibraryState* state, int preset) {
  // Tests and calls the same fetched pointer.
  if (LibraryPreviewRenderer renderer = InstalledLibraryRenderer()) renderer(in_data, params, state, preset);
}

}  // namespace kova
