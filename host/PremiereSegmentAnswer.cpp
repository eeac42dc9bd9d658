/*
 * Converts one parameter definition into the typed value a segment read returns, filling a local
 * first so that failure leaves the output alone.
 */
#include "host/PremiereSegmentAnswer.h"

#include <cstdint>

namespace kova::host {

bool PremiereSegmentAnswer(const PF_ParamDef& def, PrParam* out) {
  if (!out) return false;
  PrParam p{};
  switch (def.param_type) {
    case PF_Param_FLOAT_SLIDER:
      p.mType = PrParamType_Float64;
      p.mFloat64 = def.u.fs_d.value;
      break;
    case PF_Param_POPUP:
      p.mType = PrParamType_Int32;
      // Stored popup values count from 1, so 3 answers 2.
      p.mInt32 = int32_t(int64_t(def.u.pd.value) - 1);
      break;
    case PF_Param_CHECKBOX:
      p.mType = PrParamType_Bool;
      p.mBool = def.u.bd.value != 0 ? 1 : 0;
      break;
    case PF_Param_COLOR: {
      const PF_Pixel& c = def.u.cd.value;
      p.mType = PrParamType_Int64;
      // 255 x 257 is 65535; red 255, green 128, blue 0 gives 0xFFFF80800000.
      p.mInt64 = int64_t((uint64_t(c.red) * 257u) << 32 | (uint64_t(c.green) * 257u) << 16 | uint64_t(c.blue) * 257u);
      break;
    }
    default:
      return false;
  }
  *out = p;
  return true;
}

}  // namespace kova::host
