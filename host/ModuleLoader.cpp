#include "host/ModuleLoader.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "host/HostError.h"
#include "host/OpenCLLayer.h"

namespace kova::host {

Module::Module(const std::string& path) : path_(path) {
  // A path names a file, which must be a regular one: the loader would wait on a
  // pipe for ever. (A bare name is looked up the loader's own way.)
  struct stat st;
  if (path.find('/') != std::string::npos && stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    throw HostError(kExitBadInput, "cannot load module '" + path + "': " +
                                       (S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "not a regular file"));
  dlerror();
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* why = dlerror();
    throw HostError(kExitBadInput, "cannot load module '" + path + "': " + (why ? why : "unknown error"));
  }
  try {
    effect_main_ = reinterpret_cast<PF_EffectMainFunc>(Resolve("EffectMain"));
    plugin_data_entry_ = reinterpret_cast<PF_PluginDataEntryFunc2>(Resolve("PluginDataEntryFunction2"));
    gpu_filter_entry_ = reinterpret_cast<PrGPUFilterEntryFunc>(Resolve("xGPUFilterEntry"));
    nv_optimus_ = static_cast<const uint32_t*>(Resolve("NvOptimusEnablementCuda"));
  } catch (...) {
    dlclose(handle_);
    throw;
  }
  // The module's OpenCL calls are the effect's.
  Dl_info info{};
  if (dladdr(reinterpret_cast<const void*>(effect_main_), &info)) {
    base_ = info.dli_fbase;
    AddEffectModule(base_);
  }
}

Module::~Module() {
  if (base_) RemoveEffectModule(base_);
  if (handle_) dlclose(handle_);
}

void* Module::Resolve(const char* name) {
  dlerror();
  void* sym = dlsym(handle_, name);
  // A file without the entry points is not a module this host can load: bad input
  // like a file that does not load at all.
  if (!sym) throw HostError(kExitBadInput, "cannot load module '" + path_ + "': it does not export " + name);
  return sym;
}

std::string DefaultModulePath() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "libkova.so";
  std::string exe(buf, size_t(n));
  auto slash = exe.rfind('/');
  return (slash == std::string::npos ? std::string(".") : exe.substr(0, slash)) + "/libkova.so";
}

}  // namespace kova::host
