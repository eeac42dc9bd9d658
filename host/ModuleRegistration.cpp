/*
 * Calls the module's registration entry with a local record as the opaque host pointer; OnRegister
 * expects that pointer back and fills the record.
 */
#include "host/ModuleRegistration.h"

#include "host/HostSuites.h"

namespace kova::host {
namespace {

PF_Err OnRegister(void* host, const char* name, const char* match_name, const char* category, const char* entry,
                  A_long kind, A_long api_major, A_long api_minor, A_long reserved, const char* support_url) {
  auto* info = static_cast<RegistrationInfo*>(host);
  if (!info) return PF_Err_BAD_CALLBACK_PARAM;
  // Building a std::string from null is undefined, so a missing text becomes empty.
  auto text = [](const char* s) { return std::string(s ? s : ""); };
  info->name = text(name);
  info->match_name = text(match_name);
  info->category = text(category);
  info->entry = text(entry);
  info->kind = kind;
  info->api_major = api_major;
  info->api_minor = api_minor;
  info->reserved = reserved;
  info->support_url = text(support_url);
  // Each callback overwrites the fields above, so a count over 1 means they describe the last.
  ++info->callbacks;
  return PF_Err_NONE;
}

}  // namespace

RegistrationInfo RegisterModule(const Module& module) {
  RegistrationInfo info;
  info.result = module.plugin_data_entry()(&info, OnRegister, BasicSuite(), "kova-host", "1.0");
  return info;
}

}  // namespace kova::host
