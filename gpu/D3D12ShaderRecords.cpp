/*
 * Builds the stored shader and root-signature records from one small table of shapes, and parses
 * such records back with strict checks. The writing and reading halves share the word order, so a
 * change to one needs the same change in the other. The stored lists are views into records built
 * once on first use. Reading a pair checks the root signature by itself first, then holds its
 * source count against the shader's view count; the asset reader adds a check of the name.
 */
#include "gpu/D3D12ShaderRecords.h"

#include <array>
#include <fstream>
#include <iterator>
#include <vector>

#include "gpu/kernels/KOVA_KernelConstants.h"

namespace kova {
namespace {

constexpr uint32_t kShaderMagic = 0x5343564Bu;         // "KVCS"
constexpr uint32_t kRootSignatureMagic = 0x5352564Bu;  // "KVRS"
constexpr uint32_t kShaderFormat = 1;
constexpr uint32_t kRootSignatureVersion11 = 2;
constexpr uint32_t kAppended = 0xFFFFFFFFu;
constexpr size_t kShaderHeaderWords = 10;
constexpr size_t kTableWords = 9;
// Five header words and three tables of nine make 32 words, so a root-signature record is 128
// bytes.
constexpr size_t kRootSignatureWords = 5 + 3 * kTableWords;

struct ShaderShape {
  std::string_view name;
  uint32_t constantBytes;
  uint32_t sources;
};
// The order matters: the stored lists keep it, device set-up matches shaders to it by index, and
// the Premiere list is this one without its first entry.
constexpr ShaderShape kShaderShapes[] = {
    {"KOVACopyKernel", sizeof(CopyKernelConstants), 1},
    {"KOVARenderKernel", sizeof(RenderKernelConstants), 1},
    {"KOVABloomCompositeKernel", sizeof(BloomKernelConstants), 2},
    {"KOVAAPLCollectKernel", sizeof(APLKernelConstants), 1},
};
constexpr size_t kShaderCount = std::size(kShaderShapes);

// Writes the low byte first whatever the machine's own byte order, so 0x5343564B comes out as 4B
// 56 43 53, the letters KVCS.
void PutWord(std::vector<uint8_t>& out, uint32_t v) {
  for (int b = 0; b < 4; ++b) out.push_back(uint8_t(v >> (8 * b)));
}
// The index counts words, not bytes, and is not checked here; callers test the span's size before
// they read.
uint32_t Word(std::span<const uint8_t> in, size_t index) {
  uint32_t v = 0;
  for (int b = 0; b < 4; ++b) v |= uint32_t(in[4 * index + b]) << (8 * b);
  return v;
}

// The header takes 40 bytes and the name follows without a terminator, so the 14 letters of
// KOVACopyKernel give a record of 54 bytes.
std::vector<uint8_t> ShaderRecord(const ShaderShape& shape) {
  std::vector<uint8_t> out;
  for (uint32_t w : {kShaderMagic, kShaderFormat, 16u, 16u, 1u, shape.constantBytes, 1u, shape.sources, 1u,
                     uint32_t(shape.name.size())})
    PutWord(out, w);
  out.insert(out.end(), shape.name.begin(), shape.name.end());
  return out;
}

std::vector<uint8_t> RootSignatureRecord(const ShaderShape& shape) {
  std::vector<uint8_t> out;
  for (uint32_t w : {kRootSignatureMagic, kRootSignatureVersion11, 0u, 3u, 0u}) PutWord(out, w);
  const uint32_t ranges[3][2] = {
      {kD3D12RangeConstantBuffer, 1}, {kD3D12RangeUnorderedAccess, 1}, {kD3D12RangeShaderResource, shape.sources}};
  for (const auto& range : ranges)
    for (uint32_t w : {0u, 0u, 1u, range[0], range[1], 0u, 0u, 0u, kAppended}) PutWord(out, w);
  return out;
}

// The entries are spans into the vectors beside them. A copy of this struct would have entries
// that still point at the original's bytes, so it is handed out by reference only.
struct StoredRecords {
  std::array<std::vector<uint8_t>, kShaderCount> shaders, rootSignatures;
  std::array<StoredD3D12Shader, kShaderCount> entries;
  StoredRecords() {
    for (size_t i = 0; i < kShaderCount; ++i) {
      shaders[i] = ShaderRecord(kShaderShapes[i]);
      rootSignatures[i] = RootSignatureRecord(kShaderShapes[i]);
      entries[i] = {kShaderShapes[i].name, shaders[i], rootSignatures[i]};
    }
  }
};
// The static is built on the first call, which C++ guards against concurrent callers, and then
// stays until the process ends, so the spans given out remain valid.
const StoredRecords& Records() {
  static const StoredRecords records;
  return records;
}

// Nothing means the file could not be opened. An empty file gives an empty vector, which the size
// checks of the readers refuse.
std::optional<std::vector<uint8_t>> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

std::span<const StoredD3D12Shader> StoredD3D12ShadersAE() { return Records().entries; }
std::span<const StoredD3D12Shader> StoredD3D12ShadersPremiere() { return StoredD3D12ShadersAE().subspan(1); }

std::optional<D3D12RootSignatureRecord> ReadD3D12RootSignature(std::span<const uint8_t> rootSignature) {
  // The size test comes first, so that no word is read from a span too short to hold it.
  if (rootSignature.size() != 4 * kRootSignatureWords || Word(rootSignature, 0) != kRootSignatureMagic)
    return std::nullopt;
  D3D12RootSignatureRecord record{};
  record.version = Word(rootSignature, 1);
  record.flags = Word(rootSignature, 2);
  record.staticSamplers = Word(rootSignature, 4);
  if (Word(rootSignature, 3) != 3) return std::nullopt;
  // Table t starts at word 5 + 9t: table 2 starts at word 23, and its descriptor count is word 27,
  // at byte 108.
  for (size_t t = 0; t < 3; ++t) {
    uint32_t w[kTableWords];
    for (size_t k = 0; k < kTableWords; ++k) w[k] = Word(rootSignature, 5 + t * kTableWords + k);
    record.tables[t] = {w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8]};
  }
  if (record.version != kRootSignatureVersion11 || record.flags != 0 || record.staticSamplers != 0)
    return std::nullopt;
  // The source count is the one table field that may vary. It is limited to one or two here and
  // then used as the expected value for table 2, so the loop below can compare all tables alike.
  const uint32_t sources = record.tables[2].descriptorCount;
  if (sources != 1 && sources != 2) return std::nullopt;
  const uint32_t want[3][2] = {
      {kD3D12RangeConstantBuffer, 1}, {kD3D12RangeUnorderedAccess, 1}, {kD3D12RangeShaderResource, sources}};
  for (size_t t = 0; t < 3; ++t) {
    const D3D12DescriptorTable& d = record.tables[t];
    if (d.parameterType != 0 || d.visibility != 0 || d.rangeCount != 1 || d.rangeType != want[t][0] ||
        d.descriptorCount != want[t][1] || d.baseRegister != 0 || d.registerSpace != 0 || d.rangeFlags != 0 ||
        d.offset != kAppended)
      return std::nullopt;
  }
  return record;
}

std::optional<D3D12ShaderPair> ReadD3D12ShaderPair(std::span<const uint8_t> shader,
                                                   std::span<const uint8_t> rootSignature) {
  if (shader.size() < 4 * kShaderHeaderWords || Word(shader, 0) != kShaderMagic || Word(shader, 1) != kShaderFormat)
    return std::nullopt;
  const uint32_t nameLength = Word(shader, 9);
  // The name must fill the rest of the record exactly: with a length word of 14, only 54 bytes
  // pass.
  if (nameLength == 0 || shader.size() != 4 * kShaderHeaderWords + size_t(nameLength)) return std::nullopt;
  const auto record = ReadD3D12RootSignature(rootSignature);
  if (!record) return std::nullopt;

  D3D12ShaderPair pair{};
  pair.name.assign(reinterpret_cast<const char*>(shader.data()) + 4 * kShaderHeaderWords, nameLength);
  for (int k = 0; k < 3; ++k) pair.threads[k] = Word(shader, 2 + k);
  pair.constantBytes = Word(shader, 5);
  pair.constantBufferViews = Word(shader, 6);
  pair.shaderResourceViews = Word(shader, 7);
  pair.unorderedAccessViews = Word(shader, 8);
  pair.rootSignatureVersion = record->version;
  pair.rootSignatureFlags = record->flags;
  pair.staticSamplers = record->staticSamplers;
  for (size_t t = 0; t < 3; ++t) pair.tables[t] = record->tables[t];

  if (pair.threads[0] != 16 || pair.threads[1] != 16 || pair.threads[2] != 1) return std::nullopt;
  if (pair.constantBufferViews != 1 || pair.unorderedAccessViews != 1) return std::nullopt;
  // This ties the two records together: a shader with two sources is refused beside a root
  // signature whose source table holds one.
  if (pair.shaderResourceViews != pair.tables[2].descriptorCount) return std::nullopt;
  return pair;
}

std::optional<D3D12ShaderPair> ReadD3D12ShaderPairFromAssets(const std::filesystem::path& folder,
                                                             std::string_view name) {
  const std::filesystem::path base = folder / "DirectX_Assets" / std::string(name);
  // concat changes the path it is called on, so each extension goes onto a fresh copy of the base.
  const auto shader = ReadFile(std::filesystem::path(base).concat(".cso"));
  const auto rootSignature = ReadFile(std::filesystem::path(base).concat(".rs"));
  if (!shader || !rootSignature) return std::nullopt;
  auto pair = ReadD3D12ShaderPair(*shader, *rootSignature);
  // A valid record stored under another shader's file name is caught here.
  if (!pair || pair->name != name) return std::nullopt;
  return pair;
}

}  // namespace kova
