/*
 * Copies the raw bytes into a local block first, so `data` needs no particular alignment, then
 * reads every table field as a double.
 */
#include "host/BlockJson.h"

#include <cstring>

#include "gpu/KOVA_Shared.h"

namespace kova::host {

Json BlockJson(const void* data) {
  if (!data) return Json();
  KOVAGPUParams block;
  std::memcpy(&block, data, sizeof block);
  Json j = Json::Object();
  for (size_t i = 0; i < kova::KOVAGPUParamsFieldTable().size(); ++i)
    j.Set(kova::KOVAGPUParamsFieldTable()[i].name, double(kova::KOVAGPUParamsValue(block, i)));
  return j;
}

}  // namespace kova::host
