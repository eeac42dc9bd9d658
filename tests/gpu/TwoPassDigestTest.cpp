// Digests of both GPU passes on the C++ stand-in over the final looks. The
// parity tests compare two compilations of one kernel source and cannot see a
// fault in the source itself; the stand-in is deterministic, so a change to any
// stage of either pass shows here. The digests are held in
// tests/data/gpu_digests.tsv, named by look and pass; scripts/update-render-digests.sh
// writes them anew after a deliberate change to the picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DigestFile.h"
#include "Sha256.h"
#include "TwoPassLooks.h"

namespace kova {
namespace {

using test::TestFrame;

constexpr uint32_t kDigestW = 96, kDigestH = 64;

std::string DigestOf(const std::vector<float>& frame) {
  kova::test::Sha256 sha;
  sha.Add(reinterpret_cast<const uint8_t*>(frame.data()), frame.size() * sizeof(float));
  return sha.HexDigest();
}

// The picture is its own reference layer, so the looks with glass see one.
TEST(GpuDigests, BothPassesOnTheStandInKeepTheirBytesOverTheFinalLooks) {
  const TestFrame src = test::GradientBarsPicture(kDigestW, kDigestH);
  kova::test::NamedDigests computed;
  for (const test::TwoPassLook& look : test::FinalLooks()) {
    KOVAGPUParams p = test::TwoPassBase();
    look.set(p);
    std::vector<float> renderPass;
    const std::vector<float> out = test::TwoPassStandIn(src, p, &src, &renderPass);
    std::string name = look.name;
    for (char& c : name)
      if (c == ' ') c = '-';
    computed.push_back({name + "/render-pass", DigestOf(renderPass)});
    computed.push_back({name + "/bloom-composite", DigestOf(out)});
  }
  kova::test::CheckDigestFile(KOVA_TEST_DATA_DIR "/gpu_digests.tsv",
                              "SHA-256 of the float frames of both GPU passes on the stand-in, 96 x 64, over the "
                              "final looks (see tests/gpu/TwoPassDigestTest.cpp)",
                              computed);
}

}  // namespace
}  // namespace kova
