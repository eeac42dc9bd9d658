// The compute shaders the module stores for Direct3D 12, as records of our own:
// per shader a compiled-shader record and a root-signature record, both plain
// little-endian 32-bit words.
//
// Compiled-shader record ("KVCS"): magic, format version 1, threads per group x, y,
// z (16, 16, 1), constant-record bytes, constant-buffer, shader-resource and
// unordered-access view counts, name length, then the name's bytes.
//
// Root-signature record ("KVRS"): magic, root-signature version (2: version 1.1),
// flags (0), parameter count (3), static-sampler count (0), then per parameter a
// descriptor table: parameter type (0: table), visibility (0: all stages), range
// count (1), and its one range: range type (0 shader resource, 1 unordered access,
// 2 constant buffer), descriptor count, base register, register space (0), range
// flags (0), offset (0xFFFFFFFF: appended). Table 0 is the constant buffer b0,
// table 1 the destination u0, table 2 the sources from t0 (two for the
// bloom-composite shader).
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kova {

struct StoredD3D12Shader {
  std::string_view name;
  std::span<const uint8_t> shader;
  std::span<const uint8_t> rootSignature;
};

// KOVACopyKernel, KOVARenderKernel, KOVABloomCompositeKernel, KOVAAPLCollectKernel.
std::span<const StoredD3D12Shader> StoredD3D12ShadersAE();
// The last three, with the same bytes.
std::span<const StoredD3D12Shader> StoredD3D12ShadersPremiere();

inline constexpr uint32_t kD3D12RangeShaderResource = 0, kD3D12RangeUnorderedAccess = 1, kD3D12RangeConstantBuffer = 2;

struct D3D12DescriptorTable {
  uint32_t parameterType, visibility, rangeCount;
  uint32_t rangeType, descriptorCount, baseRegister, registerSpace, rangeFlags, offset;
};

// A validated pair.
struct D3D12ShaderPair {
  std::string name;
  uint32_t threads[3];
  uint32_t constantBytes;
  uint32_t constantBufferViews, shaderResourceViews, unorderedAccessViews;
  uint32_t rootSignatureVersion, rootSignatureFlags, staticSamplers;
  D3D12DescriptorTable tables[3];
};

// A root-signature record alone, checked as in a pair: magic, exact length,
// version 1.1, no flags or samplers, the three tables with one or two sources.
struct D3D12RootSignatureRecord {
  uint32_t version, flags, staticSamplers;
  D3D12DescriptorTable tables[3];
};
std::optional<D3D12RootSignatureRecord> ReadD3D12RootSignature(std::span<const uint8_t> rootSignature);

// Reads and checks a shader record and its root signature: magic, versions, exact
// lengths (truncated or overlong bytes are rejected), 16 x 16 x 1 threads, one
// constant-buffer and one unordered-access view, and the root signature's three
// tables matching the shader's view counts. Nothing on any failure.
std::optional<D3D12ShaderPair> ReadD3D12ShaderPair(std::span<const uint8_t> shader,
                                                   std::span<const uint8_t> rootSignature);

// The replacement pair <folder>/DirectX_Assets/<name>.cso and .rs, read and
// checked as above, the record's name equal to `name`.
std::optional<D3D12ShaderPair> ReadD3D12ShaderPairFromAssets(const std::filesystem::path& folder,
                                                             std::string_view name);

}  // namespace kova
