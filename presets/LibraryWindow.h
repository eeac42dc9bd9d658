// The preset library window's procedures and the steps its input takes:
// selecting, applying, starring a card, and the hover animation on timer 1.
#pragma once
#include "presets/PresetLibraryState.h"

namespace kova {

inline constexpr const char16_t* kLibraryWindowClass = u"KOVAPresetLibraryWindow";
inline constexpr const char16_t* kLibraryPreviewClass = u"KOVAPresetLibraryPreview";
inline constexpr int kLibrarySearchBoxId = 1001;
inline constexpr int kLibraryPreviewId = 1007;
inline constexpr UINT_PTR kLibraryAnimTimer = 1;
inline constexpr UINT kLibraryAnimPeriodMs = 16;
inline constexpr int kLibraryWindowWidth = 1120;
inline constexpr int kLibraryWindowHeight = 680;

LRESULT LibraryWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SearchEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Registers the window and preview classes and starts the drawing layer, each
// once per process (a failed step is tried again at the next call). True when
// both classes are registered.
bool PrepareLibraryWindowClasses();

// Eases the six hover amounts toward their targets by the time since the last
// tick; stops timer 1 once all are within 0.01 of their targets. True while a
// repaint is needed; false without a state or a window.
bool TickHoverAnimation(KOVAPresetLibraryState* state, HWND window);

// Starts timer 1 (16 ms) unless it runs, remembering the tick count.
void StartLibraryHoverAnimation(KOVAPresetLibraryState* state);

// Selects the card at list position `position`: the preview renders it when the
// host context is there, and the preview pane repaints.
void SelectLibraryCard(KOVAPresetLibraryState* state, int position);

// Applies the selected preset: writes it into "Preset", records it as recent
// and ends the window with it. Nothing when no preset is selected.
void ApplyLibrarySelection(KOVAPresetLibraryState* state);

// Stars or unstars the card at list position `position`; the selection stays.
void ToggleLibraryCardFavorite(KOVAPresetLibraryState* state, int position);

// Ends the window without applying (Escape, Cancel, close).
void CancelLibrary(KOVAPresetLibraryState* state);

// The arrow keys, Page Up/Down, Home and End: moves the selection and scrolls
// the card into view. Other keys do nothing. True when the key was one of them.
bool MoveLibrarySelection(KOVAPresetLibraryState* state, UINT key);

}  // namespace kova
