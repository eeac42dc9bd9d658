// Writes the module's stored compute shaders as files, NAME.cso (the shader) and
// NAME.rs (its root signature), into the folder given: the replacement pairs a
// host reads from "DirectX_Assets" beside the module.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

#include "gpu/D3D12ShaderRecords.h"

namespace {

bool WriteBytes(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  for (const kova::StoredD3D12Shader& shader : kova::StoredD3D12ShadersAE()) {
    const std::string name(shader.name);
    if (!WriteBytes(folder / (name + ".cso"), shader.shader) ||
        !WriteBytes(folder / (name + ".rs"), shader.rootSignature)) {
      std::fprintf(stderr, "cannot write %s into %s\n", name.c_str(), folder.c_str());
      return 1;
    }
  }
  return 0;
}
