/*
 * Passes the effect's suite requests to the broker of the current session. The calls carry no
 * effect reference, so CurrentSession() has to supply it; without a session both answer that the
 * suite was not found.
 */
#include "host/CurrentCall.h"
#include "host/HostSuites.h"
#include "host/Session.h"

namespace kova::host {
namespace {

SPErr Acquire(const char* name, int32_t version, const void** suite) {
  Session* s = CurrentSession();
  if (!s) {
    if (suite) *suite = nullptr;
    return kSPSuiteNotFoundError;
  }
  return s->suites().Acquire(name, version, suite);
}

SPErr Release(const char* name, int32_t version) {
  Session* s = CurrentSession();
  return s ? s->suites().Release(name, version) : kSPSuiteNotFoundError;
}

SPBasicSuite g_basic{Acquire, Release};

}  // namespace

SPBasicSuite* BasicSuite() { return &g_basic; }

}  // namespace kova::host
