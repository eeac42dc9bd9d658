// libFuzzer target of the preset-file reader: any bytes, read as a whole file
// (the buffer is exactly the input, so a read past its end is caught), must
// return and change only what a file may change.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "presets/PresetReaderCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string fault =
      kova::test::CheckPresetRead(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!fault.empty()) {
    std::fprintf(stderr, "preset reader: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
