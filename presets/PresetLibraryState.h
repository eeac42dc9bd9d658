// The preset library window's record: one per open window, owned by the call
// that opens it. The window, its preview pane and its search box keep a pointer
// to it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/winui/WinGdi.h"
#include "platform/winui/WinUser.h"

struct PF_InData;
struct PF_ParamDef;

// A 32-bit top-down device-independent bitmap: B, G, R, A bytes, rows without
// padding. A cleared image has no pixels, a zero size and an all-zero header.
struct KOVALibraryImage {
  BITMAPINFO header{};
  std::vector<uint8_t> pixels;
  int width = 0;
  int height = 0;
};

struct KOVAPresetLibraryState {
  // Model: preset n at index n - 1 of every per-name list
  std::vector<std::string> names;           // a copy of the caller's preset names
  std::vector<std::string> keys;            // each name lower-cased, for the search
  std::vector<std::string> categories;      // each name's category text
  std::vector<std::u16string> wideNames;    // UTF-16 copies for drawing
  std::vector<std::u16string> wideCategories;
  std::vector<std::u16string> tabLabels;    // the nine tab labels
  std::vector<int32_t> filteredPresets;     // preset numbers shown as cards, in display order

  // Host context, needed by the preview render and by applying
  PF_InData* inData = nullptr;
  PF_ParamDef** params = nullptr;

  // Windows
  HWND window = nullptr;         // the library window
  HWND previewWindow = nullptr;  // its preview pane
  HWND searchBox = nullptr;      // its search box
  WNDPROC searchBoxPrevProc = nullptr;  // the search box's procedure before subclassing

  // Result (with selectedPreset and previewedPreset below)
  bool applied = false;
  bool done = false;

  // Preview view (with zoom and pan below): the right-drag pan and the split
  bool rightDragging = false;
  POINT rightDragStart{};
  double rightDragPanX = 0.0;
  double rightDragPanY = 0.0;
  bool splitView = true;

  // Layout results, in client pixels; an empty rectangle is not shown
  int dpi = 96;
  int headerHeight = 56;
  int cardWidth = 280;
  int cardHeight = 80;
  int cardGap = 12;
  int columns = 1;
  float wheelStep = 60.0f;
  float scrollOffset = 0.0f;
  float maxScroll = 0.0f;
  int paneHeight = 0;  // 0: the default height
  RECT paneRect{};
  RECT searchRect{};
  RECT splitterRect{};
  RECT gridRect{};
  RECT splitRect{};
  RECT applyRect{};
  RECT cancelRect{};
  RECT trackRect{};
  RECT thumbRect{};
  RECT tabRects[9]{};

  // Interaction
  int hoveredCard = -1;
  bool applyHover = false;
  bool applyPressed = false;
  bool cancelHover = false;
  bool cancelPressed = false;
  bool splitHover = false;
  bool splitPressed = false;
  bool animTimerRunning = false;
  DWORD animLastTick = 0;
  float hoverAnim[6]{};  // Apply, Cancel, Split, card, track, thumb (LibraryHoverAnim)
  int activeTab = 0;     // "All"
  int hoveredTab = -1;
  int pressedTab = -1;
  bool trackHover = false;
  bool thumbHover = false;
  bool thumbDragging = false;
  int thumbDragStartY = 0;
  float thumbDragStartOffset = 0.0f;
  bool splitterHover = false;
  bool splitterDragging = false;
  int splitterGrabOffset = 0;

  // Drawing objects made with the window
  HFONT searchFont = nullptr;  // released when the window is destroyed

  // Result
  int selectedPreset = 0;   // the preset apply returns
  int previewedPreset = 0;  // the preset processedImage shows, 0 for none

  // Preview images
  KOVALibraryImage processedImage;  // the rendered look
  KOVALibraryImage sourceImage;     // the unprocessed source frame

  // Preview view
  double zoom = 1.0;
  double panX = 0.0;
  double panY = 0.0;
};

// The six eased hover amounts of the window.
enum LibraryHoverAnim { kHoverApply, kHoverCancel, kHoverSplit, kHoverCard, kHoverTrack, kHoverThumb };

// The tabs by number: All, Favorites, Recent, then the categories; nine in all.
enum LibraryTabNumber { kLibraryTabAll = 0, kLibraryTabFavorites = 1, kLibraryTabRecent = 2, kLibraryTabCount = 9 };
