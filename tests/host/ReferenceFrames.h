// The reference pictures that hold the picture while its arithmetic is made
// faster: a fixed set of renders (small frames of the test picture at each depth
// over the gallery's looks and the heaviest settings, the fixture photographs,
// and a strip of a 1080p frame across the test picture's gratings), each stored
// once under tests/data/reference/ as a PNG of the world's own channel values.
// The files are made only by tests/reference/MakeReferenceFrames.cpp (through
// scripts/make-reference-frames.sh), which never replaces one that exists.
//
// A render is compared to its reference by the picture budget: channel values
// in 8-bit levels (16-bit values x 255/32768, floats x 255), at least 99.9 % of
// them within 1 level, at least 99.99 % within 2, no two neighbouring pixels
// (of the eight around) with a value beyond 2, a mean absolute difference of at
// most 0.05 level and a PSNR of at least 60 dB.
#pragma once
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "host/RgbaImage.h"

namespace kova::host::reference {

struct ReferenceCase {
  std::string name;                   // the file is tests/data/reference/<name>.png
  std::string input;                  // "" for the test picture, else a photograph under tests/data/photos
  int width = 0, height = 0;          // of the test picture (a photograph keeps its own size)
  int depth = 8;                      // 8, 16 or 32
  double seconds = 0.0;               // the frame's time
  std::vector<std::string> settings;  // "INDEX=VALUE"
  int firstRow = 0, rows = 0;         // the rows kept (rows 0: all of them)
};

// A case prints as its name (in test names and failure messages).
inline void PrintTo(const ReferenceCase& c, std::ostream* os) { *os << c.name; }

const std::vector<ReferenceCase>& ReferenceCases();
std::string ReferencePath(const ReferenceCase& c);

// A render's kept rows: width x rows pixels of four channels each, as the
// world stores them (8-bit, 16-bit or float channels, in the world's order).
struct RawFrame {
  int width = 0, height = 0, depth = 8;
  std::vector<uint8_t> bytes;  // width * height * 4 channels, no padding
};

// Renders the case on `threads` threads through the effect host.
RawFrame RenderReferenceCase(const ReferenceCase& c, int threads);

// The frame's channel values as a PNG picture, losslessly: 8-bit channels as an
// 8-bit picture, 16-bit channels as a 16-bit one, float channels as a 16-bit
// picture twice as wide (the high halves of the bits on the left, the low
// halves on the right). The four channels go to R, G, B, A in stored order.
RgbaImage EncodeFrame(const RawFrame& frame);
// The inverse of EncodeFrame, for a frame of this depth (false when the
// picture's size or bits do not fit one).
bool DecodeFrame(const RgbaImage& image, int depth, RawFrame& frame);

// How a render stands against its reference, channel values in 8-bit levels.
struct BudgetFigures {
  int64_t values = 0;
  int64_t within1 = 0, within2 = 0;
  int64_t beyond2 = 0;           // values more than 2 levels apart
  int64_t neighbouringBeyond2 = 0;  // pixels with a value beyond 2 next to another such pixel
  double maxDiff = 0.0;          // the largest difference (infinite where one side is NaN and the other not)
  double meanAbsDiff = 0.0;
  double psnr = 0.0;             // dB; infinite for equal frames
  bool identical = false;        // every byte the same
  double ShareWithin1() const { return values ? double(within1) / double(values) : 1.0; }
  double ShareWithin2() const { return values ? double(within2) / double(values) : 1.0; }
  bool WithinBudget() const;
};

// Frames of the same size and depth.
BudgetFigures CompareFrames(const RawFrame& reference, const RawFrame& render);

}  // namespace kova::host::reference
