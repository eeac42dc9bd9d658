// The times every pixel of a frame shares: the seconds t, the posterised tBase
// and PF, the field rate and the field index. They depend on four context
// values only (timeValue, timeScale, posterizeFPS, refreshRate), so the context
// builder works them out once per frame and the pixel entry reads them.
#pragma once
#include <cstdint>

namespace kova {

struct FrameTimes {
  float t;           // seconds: timeValue / (timeScale + 1)
  float tBase;       // t posterised
  int32_t pf;        // the host time posterised (PF)
  float fieldRate;   // 50 for refresh modes 2 and 3, else 60
  float fieldIndex;  // floor(fieldRate·t)
};

// The frame's times together with the four context values they were worked out
// from; a record whose values no longer match the context is not used.
struct PreparedFrameTimes {
  int32_t timeValue;
  int32_t timeScale;
  int32_t refreshRate;
  double posterizeFPS;
  bool ready;
  FrameTimes times;
};

}  // namespace kova
