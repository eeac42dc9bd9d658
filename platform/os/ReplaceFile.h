// Replacing a file's contents whole: the bytes go into a new file beside the
// target, which is flushed to disk and then renamed over the target. Readers see
// either the earlier file or the new one, never a part of the new one.
#pragma once
#include <cstddef>

namespace kova {

// Writes `size` bytes to a fresh file in the folder of `path` and renames it
// over `path`. An existing target's permission bits are kept. Returns false
// when any step fails (create, write, flush, close, rename); the fresh file is
// then removed and an earlier file at `path` is left as it was.
bool ReplaceFileContents(const char* path, const void* data, size_t size);

}  // namespace kova
