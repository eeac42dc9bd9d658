// What the library window's input does to its state: selection and its
// scrolling into view, applying, starring, cancelling, and the hover easing.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/ae/EffectAPI.h"
#include "presets/LibraryPreviewHook.h"
#include "presets/LibraryWindow.h"
#include "presets/PresetLibraryLayout.h"
#include "presets/PresetLibraryLists.h"
#include "presets/PresetLibraryModel.h"
#include "shell/ParamIndex.h"

namespace kova {
namespace {

// Per second. A step of 16 ms closes 1 - exp(-14 * 0.016), about 20 percent, of the gap that is
// left, so the easing looks the same at uneven tick intervals.
constexpr double kHoverEaseRate = 14.0;
// In seconds. After a stall a single tick closes at most 1 - exp(-0.7), about half of the gap,
// instead of jumping to the end.
constexpr double kHoverLongestStep = 0.05;
constexpr float kHoverSettled = 0.01f;

void RepaintLibraryGrid(KOVAPresetLibraryState& s) {
  if (s.window != nullptr) InvalidateRect(s.window, &s.gridRect, FALSE);
}

}  // namespace

// May be called on every hover change: a running timer is left alone. The tick time is taken
// afresh so that the idle time before the start does not count as part of the first step.
void StartLibraryHoverAnimation(KOVAPresetLibraryState* state) {
  if (state == nullptr || state->animTimerRunning || state->window == nullptr) return;
  state->animLastTick = GetTickCount();
  // The flag is set only when the timer exists, so after a failure the next hover change tries
  // again.
  if (SetTimer(state->window, kLibraryAnimTimer, kLibraryAnimPeriodMs, nullptr) != 0) state->animTimerRunning = true;
}

bool TickHoverAnimation(KOVAPresetLibraryState* state, HWND window) {
  if (state == nullptr || window == nullptr) return false;
  KOVAPresetLibraryState& s = *state;
  const DWORD now = GetTickCount();
  // The unsigned subtraction stays right when the tick count wraps round to zero.
  const double dt = std::clamp(double(DWORD(now - s.animLastTick)) / 1000.0, 0.0, kHoverLongestStep);
  s.animLastTick = now;
  const float k = float(1.0 - std::exp(-kHoverEaseRate * dt));
  // The position in this list is the index into hoverAnim, which the painter reads through the
  // kHover constants; both orders must agree. A dragged thumb stays lit even when the pointer has
  // left it.
  const bool targets[6] = {s.applyHover, s.cancelHover, s.splitHover, s.hoveredCard >= 0, s.trackHover,
                           s.thumbHover || s.thumbDragging};
  bool settled = true;
  for (int i = 0; i < 6; ++i) {
    const float target = targets[i] ? 1.0f : 0.0f;
    s.hoverAnim[i] += k * (target - s.hoverAnim[i]);
    if (std::fabs(target - s.hoverAnim[i]) > kHoverSettled) settled = false;
  }
  if (!settled) return true;
  KillTimer(window, kLibraryAnimTimer);
  s.animTimerRunning = false;
  return false;
}

void SelectLibraryCard(KOVAPresetLibraryState* state, int position) {
  if (state == nullptr || position < 0 || size_t(position) >= state->filteredPresets.size()) return;
  KOVAPresetLibraryState& s = *state;
  // The position counts within the filtered list, while the stored value is a 1-based preset
  // number that stays valid when the filter changes.
  s.selectedPreset = s.filteredPresets[size_t(position)];
  if (s.inData != nullptr && s.params != nullptr) {
    RenderLibraryPreview(s.inData, s.params, &s, s.selectedPreset);
    if (s.previewWindow != nullptr) InvalidateRect(s.previewWindow, nullptr, FALSE);
  }
}

void ApplyLibrarySelection(KOVAPresetLibraryState* state) {
  if (state == nullptr) return;
  KOVAPresetLibraryState& s = *state;
  // Zero means that nothing is selected; the window then stays open, as done is not set.
  if (s.selectedPreset < 1 || size_t(s.selectedPreset) > s.names.size()) return;
  PF_ParamDef* preset = s.params != nullptr ? s.params[kParamPreset] : nullptr;
  if (preset != nullptr && preset->param_type == PF_Param_POPUP) {
    preset->u.pd.value = s.selectedPreset;
    // After Effects takes over the new value only when this flag is set along with it.
    preset->uu.change_flags = PF_ChangeFlag_CHANGED_VALUE;
  }
  AddRecentPreset(s.names[size_t(s.selectedPreset) - 1]);
  s.applied = true;
  s.done = true;
}

void ToggleLibraryCardFavorite(KOVAPresetLibraryState* state, int position) {
  if (state == nullptr || position < 0 || size_t(position) >= state->filteredPresets.size()) return;
  KOVAPresetLibraryState& s = *state;
  const int preset = s.filteredPresets[size_t(position)];
  if (preset < 1 || size_t(preset) > s.names.size()) return;
  ToggleFavoritePreset(s.names[size_t(preset) - 1]);
  // These two tabs get their list built again; under the others the same cards stay in place and
  // only the grid needs drawing.
  if (s.activeTab == kLibraryTabFavorites || s.activeTab == kLibraryTabRecent) FilterLibraryPresets(&s);
  else RepaintLibraryGrid(s);
}

void CancelLibrary(KOVAPresetLibraryState* state) {
  if (state == nullptr) return;
  state->selectedPreset = 0;
  state->applied = false;
  state->done = true;
}

bool MoveLibrarySelection(KOVAPresetLibraryState* state, UINT key) {
  if (state == nullptr) return false;
  KOVAPresetLibraryState& s = *state;
  // The result tells whether the key is a navigation key, not whether the selection moved: an
  // empty list or a move against the edge still returns true.
  if (key != VK_LEFT && key != VK_RIGHT && key != VK_UP && key != VK_DOWN && key != VK_PRIOR && key != VK_NEXT &&
      key != VK_HOME && key != VK_END)
    return false;
  const auto& shown = s.filteredPresets;
  if (shown.empty()) return true;
  const auto found = std::find(shown.begin(), shown.end(), s.selectedPreset);
  // A selection that the filter hides counts as position 0. The 64-bit type keeps the steps of
  // several rows from overflowing.
  const int64_t cur = found != shown.end() ? int64_t(found - shown.begin()) : 0;
  const int64_t cols = std::max(1, s.columns);
  const int64_t last = int64_t(shown.size()) - 1;
  int64_t next = cur;
  switch (key) {
    case VK_LEFT: next = cur - 1; break;
    case VK_RIGHT: next = cur + 1; break;
    case VK_UP: next = cur - cols; break;
    case VK_DOWN: next = cur + cols; break;
    case VK_PRIOR: next = cur - 3 * cols; break;
    case VK_NEXT: next = cur + 3 * cols; break;
    case VK_HOME: next = 0; break;
    default: next = last; break;  // VK_END
  }
  // With 10 cards in 4 columns, Down from position 7 asks for 11 and lands on 9; Up from 2 asks
  // for -2 and lands on 0.
  next = std::clamp<int64_t>(next, 0, last);
  if (next == cur) return true;
  SelectLibraryCard(&s, int(next));
  // Scrolls no further than needed to show the row. With cards 100 high, a gap of 10, 4 columns
  // and a grid 250 high, position 9 is in row 2 with its top at 220; from offset 0 its bottom at
  // 320 is out of view, so the offset becomes 320 - 250 + 10 = 80.
  const float top = float(int64_t(s.cardHeight + s.cardGap) * (next / cols));
  const float gridHeight = float(s.gridRect.bottom - s.gridRect.top);
  if (s.scrollOffset > top) s.scrollOffset = top;
  else if (top + float(s.cardHeight) > s.scrollOffset + gridHeight)
    s.scrollOffset = top + float(s.cardHeight) - gridHeight + float(s.cardGap);
  s.scrollOffset = std::clamp(s.scrollOffset, 0.0f, std::max(0.0f, s.maxScroll));
  LayoutLibraryWindow(&s);
  RepaintLibraryGrid(s);
  return true;
}

}  // namespace kova
