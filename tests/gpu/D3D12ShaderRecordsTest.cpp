// The stored compute-shader records read back through the reader, from the module
// and from replacement files; damaged bytes are rejected.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "gpu/D3D12ShaderRecords.h"

namespace kova {
namespace {

// Name, constant-record bytes, source views.
const struct {
  // The order is that of StoredD3D12ShadersAE(): the tests compare entry i here with stored shader
  // i, so both lists must change together.
  const char* name;
  uint32_t constantBytes, sources;
} kWant[] = {{"KOVACopyKernel", 16, 1},
             {"KOVARenderKernel", 888, 1},
             {"KOVABloomCompositeKernel", 904, 2},
             {"KOVAAPLCollectKernel", 20, 1}};

// Uses EXPECT checks throughout, so one run reports every field that differs; i selects the row of
// kWant.
void ExpectShader(const D3D12ShaderPair& pair, size_t i) {
  EXPECT_EQ(pair.name, kWant[i].name);
  EXPECT_EQ(pair.threads[0], 16u);
  EXPECT_EQ(pair.threads[1], 16u);
  EXPECT_EQ(pair.threads[2], 1u);
  EXPECT_EQ(pair.constantBytes, kWant[i].constantBytes);
  EXPECT_EQ(pair.shaderResourceViews, kWant[i].sources);
  EXPECT_EQ(pair.rootSignatureVersion, 2u);  // 1.1
  EXPECT_EQ(pair.tables[0].rangeType, kD3D12RangeConstantBuffer);
  EXPECT_EQ(pair.tables[1].rangeType, kD3D12RangeUnorderedAccess);
  EXPECT_EQ(pair.tables[2].rangeType, kD3D12RangeShaderResource);
  // Several sources share one table: the bloom shader's two views appear as a descriptor count of
  // 2 in table 2, not as a fourth table.
  EXPECT_EQ(pair.tables[2].descriptorCount, kWant[i].sources);
  EXPECT_EQ(pair.tables[2].offset, 0xFFFFFFFFu);
}

TEST(D3D12ShaderRecords, StoredPairsReadBack) {
  const auto ae = StoredD3D12ShadersAE();
  ASSERT_EQ(ae.size(), 4u);
  for (size_t i = 0; i < ae.size(); ++i) {
    EXPECT_EQ(ae[i].name, kWant[i].name);
    const auto pair = ReadD3D12ShaderPair(ae[i].shader, ae[i].rootSignature);
    ASSERT_TRUE(pair) << kWant[i].name;
    ExpectShader(*pair, i);
  }
  const auto premiere = StoredD3D12ShadersPremiere();
  ASSERT_EQ(premiere.size(), 3u);
  for (size_t i = 0; i < premiere.size(); ++i) {
    // The Premiere list is the AE list without its first entry, KOVACopyKernel, so premiere[0]
    // pairs with ae[1], KOVARenderKernel.
    EXPECT_EQ(premiere[i].name, ae[i + 1].name);
    // The four-iterator form of std::equal also compares lengths, so a blob that is only a prefix
    // of the other does not pass.
    EXPECT_TRUE(std::equal(premiere[i].shader.begin(), premiere[i].shader.end(), ae[i + 1].shader.begin(),
                           ae[i + 1].shader.end()));
    EXPECT_TRUE(std::equal(premiere[i].rootSignature.begin(), premiere[i].rootSignature.end(),
                           ae[i + 1].rootSignature.begin(), ae[i + 1].rootSignature.end()));
  }
}

TEST(D3D12ShaderRecords, TruncatedOrDamagedBytesAreRejected) {
  // Entry 2 is the bloom shader; its two sources are needed for the mismatch at the end of the
  // test.
  const StoredD3D12Shader& s = StoredD3D12ShadersAE()[2];
  const std::vector<uint8_t> shader(s.shader.begin(), s.shader.end()), root(s.rootSignature.begin(), s.rootSignature.end());
  // The untouched pair has to be accepted first, otherwise the rejections below would prove
  // nothing about the damage.
  ASSERT_TRUE(ReadD3D12ShaderPair(shader, root));
  // The cuts run from an empty span to one byte short of the whole, so a blob missing only its
  // last byte must be noticed too.
  for (size_t cut : {size_t(0), size_t(3), size_t(39), shader.size() - 1})
    EXPECT_FALSE(ReadD3D12ShaderPair(std::span(shader).first(cut), root)) << "shader cut to " << cut;
  for (size_t cut : {size_t(0), size_t(19), root.size() - 1})
    EXPECT_FALSE(ReadD3D12ShaderPair(shader, std::span(root).first(cut))) << "root signature cut to " << cut;
  // One surplus byte is also refused: the length has to match exactly, not merely be large enough.
  std::vector<uint8_t> longer = shader;
  longer.push_back(0);
  EXPECT_FALSE(ReadD3D12ShaderPair(longer, root));
  std::vector<uint8_t> badMagic = shader;
  badMagic[0] ^= 1;
  EXPECT_FALSE(ReadD3D12ShaderPair(badMagic, root));
  std::vector<uint8_t> badThreads = shader;
  badThreads[8] = 8;  // threads x 8
  EXPECT_FALSE(ReadD3D12ShaderPair(badThreads, root));
  // The bloom shader's two sources against a one-source root signature.
  const StoredD3D12Shader& render = StoredD3D12ShadersAE()[1];
  // Both blobs are valid on their own, so the rejection can only come from comparing them with
  // each other: 2 sources in the shader, 1 in the root signature.
  EXPECT_FALSE(ReadD3D12ShaderPair(shader, render.rootSignature));
}

class D3D12AssetsFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X characters in place, so the pattern must be a writable array and
    // not a pointer to a literal. Each test gets a folder of its own.
    char pattern[] = "/tmp/kova_d3d12_assetsXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    std::filesystem::create_directory(folder_ / "DirectX_Assets");
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  // Opening the stream truncates an existing file, so a second Write under the same name replaces
  // the first contents entirely.
  void Write(const std::string& file, std::span<const uint8_t> bytes) {
    std::ofstream out(folder_ / "DirectX_Assets" / file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  std::filesystem::path folder_;
};

TEST_F(D3D12AssetsFolder, ReplacementFilesReadBack) {
  for (const StoredD3D12Shader& s : StoredD3D12ShadersAE()) {
    Write(std::string(s.name) + ".cso", s.shader);
    Write(std::string(s.name) + ".rs", s.rootSignature);
  }
  for (size_t i = 0; i < 4; ++i) {
    const auto pair = ReadD3D12ShaderPairFromAssets(folder_, kWant[i].name);
    ASSERT_TRUE(pair) << kWant[i].name;
    ExpectShader(*pair, i);
  }
  EXPECT_FALSE(ReadD3D12ShaderPairFromAssets(folder_, "KOVAMissingKernel"));
  // A pair filed under another shader's name, and a truncated file.
  const StoredD3D12Shader& copy = StoredD3D12ShadersAE()[0];
  // These two files are intact and belong together; only the file name disagrees with the shader
  // name they carry, so that name has to be checked on reading.
  Write("KOVARenderKernel.cso", copy.shader);
  Write("KOVARenderKernel.rs", copy.rootSignature);
  EXPECT_FALSE(ReadD3D12ShaderPairFromAssets(folder_, "KOVARenderKernel"));
  // KOVACopyKernel.cso is still the good one from the first loop, so the root signature, 4 bytes
  // short, is the only reason for refusal.
  Write("KOVACopyKernel.rs", copy.rootSignature.first(copy.rootSignature.size() - 4));
  EXPECT_FALSE(ReadD3D12ShaderPairFromAssets(folder_, "KOVACopyKernel"));
}

}  // namespace
}  // namespace kova
