// The preset library's road to its preview render: the filter and a card's
// selection ask it to show a preset in the preview images. The renderer is
// PreviewPreset (presets/LibraryPreviewRender.h) unless a test installs another; with
// none installed the call does nothing (the preview pane keeps its picture).
#pragma once

struct PF_InData;
struct PF_ParamDef;
struct KOVAPresetLibraryState;

namespace kova {

using LibraryPreviewRenderer = void (*)(PF_InData* in_data, PF_ParamDef** params, KOVAPresetLibraryState* state,
                                        int preset);

// Installs the renderer (null: none) and returns the one it replaces.
LibraryPreviewRenderer SetLibraryPreviewRenderer(LibraryPreviewRenderer renderer);

// Renders `preset` into the state's preview images when a renderer is installed.
void RenderLibraryPreview(PF_InData* in_data, PF_ParamDef** params, KOVAPresetLibraryState* state, int preset);

}  // namespace kova
