// Device-independent bitmap records, laid out as the system's: a 40-byte header
// followed by one colour entry; and the calls that put such a bitmap on a
// window's device context, copied or stretched.
#pragma once
#include "platform/winui/WinDebug.h"
#include "platform/winui/WinHandles.h"

constexpr DWORD BI_RGB = 0;

struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;  // negative: rows top-down
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};

struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

static_assert(sizeof(BITMAPINFOHEADER) == 40, "the bitmap header is 40 bytes");
static_assert(sizeof(BITMAPINFO) == 44, "the header and one colour entry");

constexpr UINT DIB_RGB_COLORS = 0;
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
constexpr DWORD SRCCOPY = 0x00CC0020;
// Stretch modes. HALFTONE asks for smoothing, which the stand-in gives with
// cairo's smoothing filter; it smooths in the other modes too.
constexpr int BLACKONWHITE = 1;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;

extern "C" {

// Only 32-bit uncompressed bitmaps are drawn; their fourth byte is not used.
// A negative height means rows top-down. Answers the number of rows drawn
// (every row of the source rectangle), 0 when nothing could be drawn.
KOVA_WINUI_API int SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc,
                                     UINT startScan, UINT lines, const void* bits, const BITMAPINFO* info,
                                     UINT colourUse);
KOVA_WINUI_API int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                                 int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info,
                                 UINT colourUse, DWORD rop);
KOVA_WINUI_API int SetStretchBltMode(HDC dc, int mode);
KOVA_WINUI_API int GetStretchBltMode(HDC dc);
// Fonts only: the font a device context draws its text with. Answers the one
// it replaces (null for the system font or a device context that does not exist).
KOVA_WINUI_API HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);

}  // extern "C"
