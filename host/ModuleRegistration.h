// The registration entry: what PluginDataEntryFunction2 reports through the
// host's callback.
#pragma once
#include <string>

#include "host/ModuleLoader.h"

namespace kova::host {

struct RegistrationInfo {
  std::string name, match_name, category, entry;
  A_long kind = 0;  // kova::HostCode order ('eFKT')
  A_long api_major = 0, api_minor = 0, reserved = 0;
  std::string support_url;
  int callbacks = 0;  // how often the callback ran
  PF_Err result = 0;  // what the entry returned
};

RegistrationInfo RegisterModule(const Module& module);

}  // namespace kova::host
