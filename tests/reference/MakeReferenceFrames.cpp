// Writes the reference pictures of tests/host/ReferenceFrames.h that are not
// there yet, each rendered on one thread. An existing reference is never
// replaced: the references hold the picture as it was when they were made, and
// a change meant to alter the picture removes the files it alters by hand
// (and says why) before making them again.
#include <cstdio>
#include <filesystem>

#include "host/Png.h"
#include "host/ReferenceFrames.h"

int main() {
  using namespace kova::host::reference;
  int written = 0, kept = 0;
  for (const ReferenceCase& c : ReferenceCases()) {
    const std::string path = ReferencePath(c);
    if (std::filesystem::exists(path)) {
      ++kept;
      continue;
    }
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    kova::host::WritePng(path, EncodeFrame(RenderReferenceCase(c, 1)));
    std::printf("wrote %s\n", path.c_str());
    ++written;
  }
  std::printf("%d reference pictures written, %d kept as they were\n", written, kept);
  return 0;
}
