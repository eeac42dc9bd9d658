/*
 * Hands out one shared instance by reference, so edits persist.
 */
#include "presets/LibraryPreviewSeams.h"

namespace kova {

LibraryPreviewSeams& LibraryPreviewTestSeams() {
  static LibraryPreviewSeams seams;
  return seams;
}

}  // namespace kova
