// The slow drift of the two viewer grids of the mask moire: the time it is
// taken at and each grid's angle with its cosine and sine. They depend on the
// frame's time fields only, so the context builder works them out once per frame
// (PrepareMoireDrift, engine/stages/MaskPattern.h) and the moire reads them.
#pragma once
#include <cstdint>

namespace kova {

struct MoireDrift {
  float t;                  // timeValue / timeScale (0 when timeScale is 0)
  float angA, cosA, sinA;   // the first grid's angle, radians
  float angB, cosB, sinB;   // the second grid's angle, radians
};

// The drift with the time fields it was worked out from; used only while they match.
struct PreparedMoireDrift {
  bool ready;
  int32_t timeValue, timeScale;
  MoireDrift drift;
};

}  // namespace kova
