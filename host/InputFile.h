// Files kova-host reads (PNG pictures, WAV sounds, projects) are opened here:
// only a regular file is read, so a folder, a device or a pipe is refused at
// once instead of being read without end or waited on.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace kova::host {

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

struct InputFile {
  FileHandle file;    // null only when `missing_ok` and there is no such file
  uint64_t size = 0;  // bytes when opened
};

// Opens `path` for reading. Throws HostError (bad input) "cannot read <what>
// '<path>': <reason>" (the system's error text, "not a regular file" for
// devices and pipes). With `missing_ok` a path that names nothing gives an
// InputFile without a file instead.
InputFile OpenInputFile(const std::string& path, const std::string& what, bool missing_ok = false);

// The same message for a reason found while reading.
[[noreturn]] void InputFileFails(const std::string& path, const std::string& what, const std::string& why);

}  // namespace kova::host
