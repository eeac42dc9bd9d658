// Test seams of the library preview: null in the product. Tests install them to
// reach faults the host and the devices cannot be made to produce.
#pragma once

namespace kova {

struct LibraryPreviewSeams {
  // Called on the downloaded float BGRA frame of the own CUDA context before its
  // blank test (e.g. to make the result all zero).
  void (*afterDownload)(float* frame, int width, int height) = nullptr;
  // Called once the source bitmap is written, inside the render (e.g. to throw).
  void (*duringRender)() = nullptr;
};

LibraryPreviewSeams& LibraryPreviewTestSeams();

}  // namespace kova
