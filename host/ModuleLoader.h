// Loads the effect module by path and resolves its exports by name.
#pragma once
#include <cstdint>
#include <string>

#include "platform/ae/EffectAPI.h"
#include "platform/premiere/PrGPUFilterAPI.h"

namespace kova::host {

class Module {
 public:
  // Throws HostError (bad input) when the file cannot be loaded or an export is missing.
  explicit Module(const std::string& path);
  ~Module();
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  const std::string& path() const { return path_; }
  PF_EffectMainFunc effect_main() const { return effect_main_; }
  PF_PluginDataEntryFunc2 plugin_data_entry() const { return plugin_data_entry_; }
  PrGPUFilterEntryFunc gpu_filter_entry() const { return gpu_filter_entry_; }
  const uint32_t* nv_optimus_enablement() const { return nv_optimus_; }

 private:
  void* Resolve(const char* name);

  std::string path_;
  void* handle_ = nullptr;
  const void* base_ = nullptr;  // load address
  PF_EffectMainFunc effect_main_ = nullptr;
  PF_PluginDataEntryFunc2 plugin_data_entry_ = nullptr;
  PrGPUFilterEntryFunc gpu_filter_entry_ = nullptr;
  const uint32_t* nv_optimus_ = nullptr;
};

// libkova.so in the folder of the running executable.
std::string DefaultModulePath();

}  // namespace kova::host
