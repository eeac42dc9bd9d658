/*
 * Offers the effect a table of two C string calls, formatting and copying, which answer null
 * arguments themselves instead of passing them to the C library.
 */
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "host/HostSuites.h"

namespace kova::host {
namespace {

int AnsiSprintf(char* buffer, const char* format, ...) {
  if (!buffer || !format) return -1;
  va_list args;
  va_start(args, format);
  int n = std::vsprintf(buffer, format, args);
  va_end(args);
  return n;
}

char* AnsiStrcpy(char* dest, const char* src) {
  if (!dest || !src) return dest;
  return std::strcpy(dest, src);
}

const PF_ANSISuite1 kAnsi{AnsiSprintf, AnsiStrcpy};

}  // namespace

const PF_ANSISuite1* AnsiSuite1() { return &kAnsi; }

}  // namespace kova::host
