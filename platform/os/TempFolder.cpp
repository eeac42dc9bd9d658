/*
 * Builds paths in the temporary folder and appends to logs there, opening the file anew for each
 * call so that no handle is kept.
 */
#include "platform/os/TempFolder.h"

#include <cstdio>
#include <cstdlib>

namespace kova {

bool TempFilePath(const char* fileName, char* buf, size_t bufSize) {
  if (!buf || bufSize == 0) return false;
  buf[0] = '\0';
  const char* folder = std::getenv("TEMP");
  if (!folder || !*folder) folder = "/tmp";
  int n = std::snprintf(buf, bufSize, "%s/%s", folder, fileName ? fileName : "");
  // snprintf returns the length it needed without the terminator: "/tmp/a" gives 6 and needs a
  // buffer of 7.
  if (n < 0 || size_t(n) >= bufSize) {
    buf[0] = '\0';
    return false;
  }
  return true;
}

void AppendTempLog(const char* fileName, const char* text) {
  char path[512];
  if (!TempFilePath(fileName, path, sizeof path)) return;
  FILE* f = std::fopen(path, "a");
  if (!f) return;
  std::fputs(text, f);
  std::fclose(f);
}

}  // namespace kova
