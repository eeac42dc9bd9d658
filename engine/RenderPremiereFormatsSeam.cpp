// The editing host's pixel-format render path is not built yet: such a frame is
// the input copied to the output, with one note per process on stderr.
#include <atomic>
#include <cstdio>

#include "engine/CopyInputToOutput.h"
#include "engine/RenderPremiereFormats.h"

namespace kova {

bool IsPremiereFrameFormat(uint32_t tag) {
  return tag == kFmtBGRA8 || tag == kFmtBGRA16 || tag == kFmtBGRA32 || tag == kFmtBGRA32Linear ||
         tag == kFmtVUYA8 || tag == kFmtVUYA32;
}

PF_Err RenderPremiereFormats(PF_InData* in_data, SuiteHandler& suites, KOVARenderContext&, PF_EffectWorld* input,
                             PF_EffectWorld* output, int32_t, int32_t) {
  static std::atomic<bool> noted{false};
  if (!noted.exchange(true))
    std::fprintf(stderr, "kova: the editing host's pixel-format render path is not built yet; such frames are "
                         "copies of the input\n");
  CopyInputToOutput(in_data, suites, input, output);
  return PF_Err_NONE;
}

}  // namespace kova
