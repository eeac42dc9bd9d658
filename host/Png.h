// PNG files through libpng: any PNG is read as RGBA with 8 or 16 bits per
// channel; pictures are written as RGBA with their own depth.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "host/RgbaImage.h"

namespace kova::host {

// Throws HostError (bad input) naming the file and the reason when it is missing,
// unreadable or not a PNG.
RgbaImage ReadPng(const std::string& path);
// A picture read row by row, for a reader that keeps only what it needs of it:
// `begin` gets the size and depth, then `row` each row top to bottom (width x 4
// samples R, G, B, A at that depth). Throws as ReadPng; an exception a callback
// throws is thrown on.
struct PngHeader {
  int width = 0;
  int height = 0;
  int bits = 8;
};
using PngBegin = std::function<void(const PngHeader&)>;
using PngRow = std::function<void(int y, const uint16_t* samples)>;
void ReadPngRows(const std::string& path, const PngBegin& begin, const PngRow& row);

// Throws HostError (bad input) when the file cannot be written.
void WritePng(const std::string& path, const RgbaImage& image);

}  // namespace kova::host
