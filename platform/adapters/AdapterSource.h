// The machine's graphics adapters as the panel sees them: an enumeration by
// index, each adapter with its description (UTF-16, as adapter services report
// it) and whether it is a software adapter.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace kova {

struct AdapterInfo {
  std::u16string description;
  bool software = false;
};

enum class AdapterQuery {
  kFound,     // `info` filled
  kFailed,    // the adapter at this index could not be queried
  kNotFound,  // no adapter has this index (the enumeration is over)
};

class AdapterEnumeration {
 public:
  virtual ~AdapterEnumeration() = default;
  virtual AdapterQuery Get(uint32_t index, AdapterInfo& info) = 0;
};

class AdapterSource {
 public:
  virtual ~AdapterSource() = default;
  // A fresh enumeration of the adapters present now; null when the adapter
  // service is not available. Everything it holds is released with it.
  virtual std::unique_ptr<AdapterEnumeration> Open() const = 0;
};

// The machine's own adapters (on Linux: the OpenCL devices of every platform
// the ICD loader lists; CPU devices are software adapters).
const AdapterSource& SystemAdapterSource();

}  // namespace kova
