/*
 * Reads the switch from the environment at each call; unset means off.
 */
#include "gpu/PrCPURenderSeam.h"

#include <cstdlib>
#include <cstring>

namespace kova {

bool PrCPURenderFailsOnRequest() {
  const char* value = std::getenv(kPrFailCPURenderVariable);
  return value && std::strcmp(value, "1") == 0;
}

}  // namespace kova
