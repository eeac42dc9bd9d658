/*
 * Turns a stored shader record into a shader object, taking the blobs in memory first and files
 * beside the module only when the context refuses those. The caller passes the folder in, so one
 * ModuleFolder lookup can serve a whole run of loads.
 */
#include "gpu/D3D12ShaderLoad.h"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>

namespace kova {
namespace {

// "<module folder>/DirectX_Assets/<name><extension>" in a 512-byte buffer; false
// when it does not fit (the file then counts as missing).
bool DirectXAssetPath(const std::string& folder, std::string_view name, const char* extension, char (&path)[512]) {
  // The precision argument bounds the name, since a string_view need not end in a zero byte.
  const int n = std::snprintf(path, sizeof path, "%s/DirectX_Assets/%.*s%s", folder.c_str(), int(name.size()),
                              name.data(), extension);
  return n > 0 && size_t(n) < sizeof path;
}

}  // namespace

std::string ModuleFolder() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<const void*>(&ModuleFolder), &info) || !info.dli_fname) return {};
  return std::filesystem::path(info.dli_fname).parent_path().string();
}

bool LoadD3D12Shader(DXContext& context, const StoredD3D12Shader& stored, const std::string& folder,
                     ShaderObject& shader) {
  if (context.CreateShaderFromBlobs(stored.shader, stored.rootSignature, shader)) return true;
  char cso[512], rs[512];
  // An empty folder stops here; otherwise the path would start at the file system's root.
  if (folder.empty() || !DirectXAssetPath(folder, stored.name, ".cso", cso) ||
      !DirectXAssetPath(folder, stored.name, ".rs", rs))
    return false;
  return context.LoadShader(cso, rs, shader);
}

}  // namespace kova
