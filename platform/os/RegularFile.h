// Opening a file to read it, for the effect and for kova-host alike: only a
// regular file is read, opened without waiting, so a folder, a device or a pipe
// is refused at once instead of being waited on or read without end.
#pragma once
#include <cstdint>
#include <string>

namespace kova {

struct RegularFile {
  int fd = -1;        // open for reading (blocking again), or -1
  uint64_t size = 0;  // bytes when opened
  int error = 0;      // when fd is -1: the system's error number, 0 for "not a regular file"
  std::string why;    // when fd is -1: the system's error text, or "not a regular file"
};

// Opens `path` for reading when it names a regular file. The caller closes fd.
RegularFile OpenRegularFile(const char* path);

// The whole of the regular file `path` into *bytes when it holds at most
// `max_bytes` (a file that grows past them while it is read is refused too).
// False otherwise, with the reason in *why (when given).
bool ReadRegularFile(const char* path, uint64_t max_bytes, std::string* bytes, std::string* why = nullptr);

}  // namespace kova
