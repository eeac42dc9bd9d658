// The stand-in's screen: device contexts draw on their top-level window's
// surface, offset to the window and clipped to it, to every parent and to the
// area being painted; bitmaps copied and stretched; solid fills; text; the
// "EDIT" control's own paint; screenshots of a client area.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "WinUIToyWindow.h"
#include "platform/canvas/CairoCanvas.h"

namespace kova {
namespace {

namespace fs = std::filesystem;

constexpr COLORREF kScreenRed = RGB(200, 30, 40);
constexpr COLORREF kScreenBlue = RGB(20, 40, 220);

struct ScreenProbe {
  int x, y;
  COLORREF want;
};

void ExpectScreen(HWND window, const std::vector<ScreenProbe>& probes) {
  for (const ScreenProbe& p : probes)
    EXPECT_EQ(winui::ScreenPixel(window, p.x, p.y), p.want) << "at " << p.x << ", " << p.y;
}

void FillWindow(HWND window, RECT rect, COLORREF colour) {
  HDC dc = GetDC(window);
  HBRUSH brush = CreateSolidBrush(colour);
  EXPECT_EQ(FillRect(dc, &rect, brush), 1);
  DeleteObject(brush);
  ReleaseDC(window, dc);
}

// A top-down 32-bit bitmap header.
BITMAPINFO TopDownInfo(int w, int h) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

std::vector<uint8_t> BgraOf(const std::vector<COLORREF>& colours) {
  std::vector<uint8_t> out;
  for (COLORREF c : colours) out.insert(out.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), 0});
  return out;
}

std::string ScreenFolder() {
  const fs::path dir = fs::path(KOVA_TEST_OUTPUT_DIR) / "winui-screen";
  fs::create_directories(dir);
  return dir.string();
}

class WinScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    toywin::StartToyWorld();
    // A frameless 300 x 200 window: its client area is the whole window.
    top = toywin::MakeTopLevel(u"PlainToy", 100, 100, 300, 200, WS_POPUP);
    child = toywin::MakeChild(top, u"PlainToy", 7, 10, 20, 50, 40);
    toywin::Pump();
  }
  void TearDown() override { winui::ResetWindowSystem(); }
  HWND top = nullptr;
  HWND child = nullptr;
};

TEST_F(WinScreen, AChildDrawsAtItsPlaceClippedToItselfAndItsParent) {
  FillWindow(top, RECT{0, 0, 300, 200}, kScreenBlue);
  FillWindow(child, RECT{-5, -5, 100, 100}, kScreenRed);  // larger than the child
  // Child columns 10..59, rows 20..59 of the parent.
  ExpectScreen(top, {{10, 20, kScreenRed}, {59, 59, kScreenRed}, {9, 20, kScreenBlue}, {60, 20, kScreenBlue},
                     {10, 19, kScreenBlue}, {10, 60, kScreenBlue}, {299, 199, kScreenBlue}});
  ExpectScreen(child, {{0, 0, kScreenRed}, {49, 39, kScreenRed}, {50, 0, CLR_INVALID}, {-1, 0, CLR_INVALID}});

  // A child hanging over the parent's right and bottom edges: only its part
  // inside the parent (columns 280..299, rows 170..199) is on the screen.
  HWND over = toywin::MakeChild(top, u"PlainToy", 8, 280, 170, 50, 40);
  FillWindow(over, RECT{0, 0, 50, 40}, kScreenRed);
  ExpectScreen(top, {{280, 170, kScreenRed}, {299, 199, kScreenRed}, {279, 170, kScreenBlue}});
  ExpectScreen(over, {{19, 29, kScreenRed}, {20, 0, CLR_INVALID}, {0, 30, CLR_INVALID}});

  // Edges at the ends of the 32-bit range fill the whole child; a bitmap
  // placed there lands nowhere. Nothing overflows.
  FillWindow(child, RECT{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, kScreenBlue);
  ExpectScreen(top, {{10, 20, kScreenBlue}, {59, 59, kScreenBlue}});
  const std::vector<uint8_t> one = BgraOf({kScreenRed});
  BITMAPINFO info = TopDownInfo(1, 1);
  HDC dc = GetDC(child);
  for (int far : {INT32_MAX, INT32_MIN}) {
    StretchDIBits(dc, far, far, 4, 4, 0, 0, 1, 1, one.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    SetDIBitsToDevice(dc, far, far, 1, 1, 0, 0, 0, 1, one.data(), &info, DIB_RGB_COLORS);
  }
  ReleaseDC(child, dc);
  ExpectScreen(top, {{10, 20, kScreenBlue}, {59, 59, kScreenBlue}});
  FillWindow(child, RECT{0, 0, 50, 40}, kScreenRed);

  // A hidden window draws nothing.
  ShowWindow(child, SW_HIDE);
  FillWindow(child, RECT{0, 0, 50, 40}, kScreenBlue);
  ExpectScreen(top, {{10, 20, kScreenRed}});
}

TEST_F(WinScreen, AParentThatClipsChildrenLeavesThemAndAPaintStaysInItsArea) {
  HWND clipping = toywin::MakeTopLevel(u"PlainToy", 0, 0, 100, 100, WS_POPUP | WS_CLIPCHILDREN);
  HWND inner = toywin::MakeChild(clipping, u"PlainToy", 9, 20, 30, 10, 10);
  toywin::Pump();
  FillWindow(inner, RECT{0, 0, 10, 10}, kScreenRed);
  FillWindow(clipping, RECT{0, 0, 100, 100}, kScreenBlue);
  ExpectScreen(clipping, {{20, 30, kScreenRed}, {29, 39, kScreenRed}, {19, 30, kScreenBlue}, {30, 39, kScreenBlue},
                          {25, 40, kScreenBlue}, {25, 29, kScreenBlue}});

  // A paint draws only inside the area it was given.
  FillWindow(top, RECT{0, 0, 300, 200}, kScreenBlue);
  RECT area{100, 110, 120, 130};
  InvalidateRect(top, &area, FALSE);
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(top, &ps);
  EXPECT_EQ(ps.rcPaint.left, 100);
  EXPECT_EQ(ps.rcPaint.bottom, 130);
  HBRUSH red = CreateSolidBrush(kScreenRed);
  RECT all{0, 0, 300, 200};
  FillRect(dc, &all, red);
  EndPaint(top, &ps);
  DeleteObject(red);
  ExpectScreen(top, {{100, 110, kScreenRed}, {119, 129, kScreenRed}, {99, 110, kScreenBlue}, {120, 129, kScreenBlue},
                     {100, 130, kScreenBlue}});
}

TEST_F(WinScreen, ABitmapIsCopiedPixelForPixelAndOnlyTopDown32BitOnesAreDrawn) {
  FillWindow(top, RECT{0, 0, 300, 200}, RGB(0, 0, 0));
  // 3 x 2: row 0 red, green, blue; row 1 white, grey, yellow.
  const std::vector<COLORREF> colours = {RGB(255, 0, 0),     RGB(0, 255, 0),     RGB(0, 0, 255),
                                         RGB(255, 255, 255), RGB(128, 128, 128), RGB(255, 255, 0)};
  const std::vector<uint8_t> bits = BgraOf(colours);
  BITMAPINFO info = TopDownInfo(3, 2);
  HDC dc = GetDC(child);
  EXPECT_EQ(SetDIBitsToDevice(dc, 5, 7, 3, 2, 0, 0, 0, 2, bits.data(), &info, DIB_RGB_COLORS), 2);
  // The child's client (5, 7) is the parent's (15, 27).
  for (int i = 0; i < 6; ++i) EXPECT_EQ(winui::ScreenPixel(top, 15 + i % 3, 27 + i / 3), colours[size_t(i)]) << i;
  EXPECT_EQ(winui::ScreenPixel(top, 18, 27), RGB(0, 0, 0));
  // Columns 1..2 of row 1 only, placed at (0, 0).
  EXPECT_EQ(SetDIBitsToDevice(dc, 0, 0, 2, 1, 1, 1, 0, 2, bits.data(), &info, DIB_RGB_COLORS), 1);
  ExpectScreen(child, {{0, 0, RGB(128, 128, 128)}, {1, 0, RGB(255, 255, 0)}, {2, 0, RGB(0, 0, 0)}});

  // Bottom-up rows, other depths, compression and colour tables are refused.
  BITMAPINFO bottomUp = info;
  bottomUp.bmiHeader.biHeight = 2;
  BITMAPINFO deep24 = info;
  deep24.bmiHeader.biBitCount = 24;
  BITMAPINFO packed = info;
  packed.bmiHeader.biCompression = 3;
  for (const BITMAPINFO* refused : {&bottomUp, &deep24, &packed}) {
    EXPECT_EQ(SetDIBitsToDevice(dc, 20, 20, 3, 2, 0, 0, 0, 2, bits.data(), refused, DIB_RGB_COLORS), 0);
    EXPECT_EQ(StretchDIBits(dc, 20, 20, 6, 4, 0, 0, 3, 2, bits.data(), refused, DIB_RGB_COLORS, SRCCOPY), 0);
  }
  EXPECT_EQ(SetDIBitsToDevice(dc, 20, 20, 3, 2, 0, 0, 0, 2, bits.data(), &info, 1), 0);
  ExpectScreen(child, {{20, 20, RGB(0, 0, 0)}});
  ReleaseDC(child, dc);
}

TEST_F(WinScreen, TheHalftoneStretchFillsExactlyItsRectangleAndSmooths) {
  FillWindow(top, RECT{0, 0, 300, 200}, RGB(0, 0, 0));
  HDC dc = GetDC(top);
  EXPECT_EQ(SetStretchBltMode(dc, HALFTONE), BLACKONWHITE);
  EXPECT_EQ(GetStretchBltMode(dc), HALFTONE);
  // A uniform 2 x 2 bitmap over (40, 50, 8, 6): columns 40..47, rows 50..55.
  const std::vector<uint8_t> uniform = BgraOf(std::vector<COLORREF>(4, kScreenRed));
  BITMAPINFO info = TopDownInfo(2, 2);
  EXPECT_EQ(StretchDIBits(dc, 40, 50, 8, 6, 0, 0, 2, 2, uniform.data(), &info, DIB_RGB_COLORS, SRCCOPY), 2);
  ExpectScreen(top, {{40, 50, kScreenRed}, {47, 55, kScreenRed}, {43, 52, kScreenRed}, {39, 50, RGB(0, 0, 0)},
                     {48, 50, RGB(0, 0, 0)}, {40, 49, RGB(0, 0, 0)}, {40, 56, RGB(0, 0, 0)}});

  // Black then white, 2 x 1, over 16 columns: the ends keep their colours,
  // the middle passes through greys (smoothing, not repetition).
  const std::vector<uint8_t> ramp = BgraOf({RGB(0, 0, 0), RGB(255, 255, 255)});
  BITMAPINFO rampInfo = TopDownInfo(2, 1);
  EXPECT_EQ(StretchDIBits(dc, 100, 100, 16, 1, 0, 0, 2, 1, ramp.data(), &rampInfo, DIB_RGB_COLORS, SRCCOPY), 1);
  EXPECT_EQ(winui::ScreenPixel(top, 100, 100), RGB(0, 0, 0));
  EXPECT_EQ(winui::ScreenPixel(top, 115, 100), RGB(255, 255, 255));
  int greys = 0;
  for (int x = 100; x < 116; ++x) {
    const COLORREF c = winui::ScreenPixel(top, x, 100);
    if (c != RGB(0, 0, 0) && c != RGB(255, 255, 255)) ++greys;
  }
  EXPECT_GE(greys, 2);

  // Mirrored sizes, a source outside the bitmap and other raster operations draw nothing.
  EXPECT_EQ(StretchDIBits(dc, 200, 100, -8, 6, 0, 0, 2, 2, uniform.data(), &info, DIB_RGB_COLORS, SRCCOPY), 0);
  EXPECT_EQ(StretchDIBits(dc, 200, 100, 8, 6, 1, 0, 2, 2, uniform.data(), &info, DIB_RGB_COLORS, SRCCOPY), 0);
  EXPECT_EQ(StretchDIBits(dc, 200, 100, 8, 6, 0, 0, 2, 2, uniform.data(), &info, DIB_RGB_COLORS, 0), 0);
  EXPECT_EQ(winui::ScreenPixel(top, 195, 102), RGB(0, 0, 0));
  ReleaseDC(top, dc);
}

TEST_F(WinScreen, TextInItsRectangleTheClassBackgroundAndTheEditsOwnPaint) {
  FillWindow(top, RECT{0, 0, 300, 200}, RGB(0, 0, 0));
  HDC dc = GetDC(top);
  HFONT font = CreateFontW(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_DONTCARE, u"Segoe UI");
  EXPECT_EQ(SelectObject(dc, font), nullptr);
  SetTextColor(dc, RGB(255, 255, 255));
  SetBkColor(dc, kScreenBlue);  // the mode is OPAQUE at first
  RECT box{100, 100, 220, 130};
  EXPECT_EQ(DrawTextW(dc, u"W&W", -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE), 20);
  ReleaseDC(top, dc);
  int white = 0, outside = 0;
  for (int y = 95; y < 135; ++y)
    for (int x = 95; x < 225; ++x) {
      const COLORREF c = winui::ScreenPixel(top, x, y);
      const bool in = x >= 100 && x < 220 && y >= 100 && y < 130;
      if (in && c == RGB(255, 255, 255)) ++white;
      if (!in && c != RGB(0, 0, 0)) ++outside;
    }
  EXPECT_GT(white, 20);  // the glyphs' cores
  EXPECT_EQ(outside, 0);
  ExpectScreen(top, {{100, 100, kScreenBlue}, {219, 129, kScreenBlue}});
  DeleteObject(font);

  // A class background brush (a system colour index plus one) is the default erase.
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = toywin::ToyProc;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(uintptr_t(COLOR_BTNFACE + 1));
  wc.lpszClassName = u"FacedToy";
  ASSERT_NE(RegisterClassExW(&wc), 0);
  HWND faced = toywin::MakeChild(top, u"FacedToy", 11, 150, 10, 40, 30);
  toywin::Pump();
  ExpectScreen(faced, {{0, 0, RGB(240, 240, 240)}, {39, 29, RGB(240, 240, 240)}});

  // An edit control with no colours answered: white, its text in black.
  HWND edit = toywin::MakeChild(top, u"EDIT", 12, 10, 150, 120, 24);
  SetWindowTextW(edit, u"Hello");
  toywin::Pump();
  ExpectScreen(edit, {{0, 0, RGB(255, 255, 255)}, {119, 23, RGB(255, 255, 255)}});
  int dark = 0;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 60; ++x)
      if ((winui::ScreenPixel(edit, x, y) & 255) < 64) ++dark;
  EXPECT_GT(dark, 10);
}

TEST_F(WinScreen, TheEditPaintsInItsParentsColoursAndItsCueBannerInGrey) {
  static HBRUSH editBackground = nullptr;
  editBackground = CreateSolidBrush(RGB(30, 30, 30));
  toywin::RegisterToyClass(u"DarkParent", 0, [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m != WM_CTLCOLOREDIT) return DefWindowProcW(w, m, wp, lp);
    SetBkMode(reinterpret_cast<HDC>(wp), TRANSPARENT);
    SetTextColor(reinterpret_cast<HDC>(wp), RGB(220, 220, 220));
    return reinterpret_cast<LRESULT>(editBackground);
  });
  HWND parent = toywin::MakeTopLevel(u"DarkParent", 0, 0, 200, 60, WS_POPUP);
  HWND edit = toywin::MakeChild(parent, u"EDIT", 3, 10, 10, 150, 30);
  HFONT font = CreateFontW(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_DONTCARE, u"Segoe UI");
  SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  SendMessageW(edit, EM_SETCUEBANNER, FALSE, reinterpret_cast<LPARAM>(u"Search presets"));
  SetFocus(parent);
  toywin::Pump();
  // The brightest pixel of the row through the text's middle: the cue's grey
  // (109) and never brighter; then the typed text's 220.
  auto brightest = [&] {
    int most = 0;
    for (int x = 0; x < 150; ++x) most = std::max(most, int(winui::ScreenPixel(edit, x, 15) & 255));
    return most;
  };
  ExpectScreen(edit, {{0, 0, RGB(30, 30, 30)}, {149, 29, RGB(30, 30, 30)}});
  EXPECT_EQ(brightest(), 109);
  SetWindowTextW(edit, u"MMM");
  toywin::Pump();
  EXPECT_EQ(brightest(), 220);

  // Its font sets the text's size: capitals of a 24-pixel font stand about
  // twice as many rows as those of a 12-pixel one (cap height about 0.73 em
  // in either: 17 against 9 rows, give or take the edge rows).
  auto inkedRows = [&] {
    int rows = 0;
    for (int y = 0; y < 30; ++y) {
      bool ink = false;
      for (int x = 0; x < 150; ++x) ink = ink || (winui::ScreenPixel(edit, x, y) & 255) > 100;
      rows += ink ? 1 : 0;
    }
    return rows;
  };
  int rowsAt[2] = {};
  for (int i = 0; i < 2; ++i) {
    HFONT sized = CreateFontW(i == 0 ? -12 : -24, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_DONTCARE, u"Segoe UI");
    SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(sized), TRUE);
    toywin::Pump();
    rowsAt[i] = inkedRows();
    DeleteObject(sized);
  }
  EXPECT_GE(rowsAt[0], 7);
  EXPECT_LE(rowsAt[0], 11);
  EXPECT_GE(rowsAt[1], 15);
  EXPECT_LE(rowsAt[1], 20);
  DeleteObject(font);
  DeleteObject(editBackground);
}

TEST_F(WinScreen, AScreenshotIsTheClientAreaAsAPngAndSurfacesFollowTheSize) {
  FillWindow(top, RECT{0, 0, 300, 200}, kScreenBlue);
  FillWindow(child, RECT{0, 0, 50, 40}, kScreenRed);
  const std::string folder = ScreenFolder();
  const struct {
    HWND window;
    const char* file;
    int width, height;
    COLORREF corner;
  } shots[] = {{top, "top.png", 300, 200, kScreenBlue}, {child, "child.png", 50, 40, kScreenRed}};
  for (const auto& s : shots) {
    const std::string path = folder + "/" + s.file;
    ASSERT_TRUE(winui::WriteClientPng(s.window, path)) << s.file;
    std::vector<uint8_t> bgra;
    int w = 0, h = 0;
    ASSERT_TRUE(canvas::CairoCanvas::ReadPng(path, &bgra, &w, &h));
    EXPECT_EQ(w, s.width);
    EXPECT_EQ(h, s.height);
    EXPECT_EQ(RGB(bgra[2], bgra[1], bgra[0]), s.corner) << s.file;
  }
  EXPECT_FALSE(winui::WriteClientPng(top, folder + "/missing-folder/top.png"));
  EXPECT_FALSE(winui::WriteClientPng(top, folder));  // a folder, not a file
  EXPECT_FALSE(winui::WriteClientPng(reinterpret_cast<HWND>(uintptr_t(0x99)), folder + "/none.png"));

  // A larger window keeps what it showed in its top-left corner; the rest is
  // new (transparent until painted).
  SetWindowPos(top, nullptr, 0, 0, 400, 250, SWP_NOMOVE | SWP_NOZORDER);
  ExpectScreen(top, {{299, 199, kScreenBlue}, {10, 20, kScreenRed}, {350, 220, RGB(0, 0, 0)}});
  DestroyWindow(top);
  EXPECT_EQ(winui::ScreenPixel(top, 0, 0), CLR_INVALID);
}

}  // namespace
}  // namespace kova
