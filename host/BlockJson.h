// The GPU parameter block as a JSON object of its fields by name.
#pragma once
#include "host/Json.h"

namespace kova::host {

// The 218 fields of the block at `data` (null: JSON null).
Json BlockJson(const void* data);

}  // namespace kova::host
