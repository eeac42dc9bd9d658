// PNG files through libpng: any PNG is read as RGBA with 8 or 16 bits per
// channel; pictures are written as RGBA with their own depth.
#pragma once
#include <string>

#include "host/RgbaImage.h"

namespace kova::host {

// Throws HostError (bad input) naming the file and the reason when it is missing,
// unreadable or not a PNG.
RgbaImage ReadPng(const std::string& path);
// Throws HostError (bad input) when the file cannot be written.
void WritePng(const std::string& path, const RgbaImage& image);

}  // namespace kova::host
