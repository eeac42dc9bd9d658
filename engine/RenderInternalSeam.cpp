// Stand-in for the frame driver until the CRT renderer is built: the frame is
// passed through unchanged (the common area, row by row).
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "engine/RenderInternal.h"

namespace kova {

PF_Err RenderInternal(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[], PF_LayerDef* output,
                      PF_LayerDef* input, int smart, uint64_t origin) {
  if (!in_data || !out_data || !params || !output || !input || !in_data->pica_basicP)
    return PF_Err_INTERNAL_STRUCT_DAMAGED;
  static std::atomic<bool> noted{false};
  if (!noted.exchange(true))
    std::fprintf(stderr, "kova: the CRT renderer is not built yet; frames are passed through unchanged\n");
  if (!input->data || !output->data) return PF_Err_NONE;
  const int rows = std::min(input->height, output->height);
  const int64_t bytes = std::min<int64_t>(input->rowbytes, output->rowbytes);
  if (rows <= 0 || bytes <= 0) return PF_Err_NONE;
  for (int y = 0; y < rows; ++y)
    std::memcpy(static_cast<char*>(output->data) + int64_t(y) * output->rowbytes,
                static_cast<const char*>(input->data) + int64_t(y) * input->rowbytes, size_t(bytes));
  return PF_Err_NONE;
}

}  // namespace kova
