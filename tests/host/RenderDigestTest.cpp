// Digests of fixed renders through the module's whole road, at every depth.
// Speed work on a pixel kernel must not change one output byte, and a fault in
// any kernel's stages shows: each render's SHA-256 is held in
// tests/data/render_digests.tsv (8-bit), render_digests_16.tsv and
// render_digests_float.tsv, each line named by its settings. After a deliberate
// change to the picture, run scripts/update-render-digests.sh to write the files
// anew, look at the renders, and commit the files with the change.
#include <gtest/gtest.h>

#include "DigestFile.h"
#include "HostTestSupport.h"
#include "Sha256.h"
#include "host/ImageConvert.h"
#include "host/Png.h"
#include "host/Session.h"
#include "host/TestPicture.h"

namespace kova::host {
namespace {

// The pixel bytes of every row, padding left out.
std::string DigestOf(const HostWorld& world) {
  kova::test::Sha256 sha;
  const size_t rowBytes = size_t(world.width()) * size_t(world.layout().bytes_per_pixel);
  for (int y = 0; y < world.height(); ++y) sha.Add(world.row(y), rowBytes);
  return sha.HexDigest();
}

struct DigestCase {
  const char* name;
  const char* input;  // "" for the built-in test picture, else a photograph under tests/data/photos
  int width, height;  // of the test picture (a photograph keeps its own size)
  double seconds;
  std::vector<const char*> settings;
};

// Signal noise, signal loss, a bad wire with snow and dropouts, glitches, a
// strong sync tear, roll, edge chew and head-switch noise.
const std::vector<const char*> kHeavyFaults = {"31=60",  "135=60", "143=60", "144=60", "145=40",
                                               "137=60", "150=10", "153=1.5", "154=50", "170=50"};

const std::vector<DigestCase>& Cases() {
  static const std::vector<DigestCase> cases = {
      {"defaults-1080p-t0", "", 1920, 1080, 0.0, {}},
      {"defaults-1080p-t1.37", "", 1920, 1080, 1.37, {}},
      {"defaults-odd-t0", "", 333, 187, 0.0, {}},
      {"defaults-odd-t1.37", "", 333, 187, 1.37, {}},
      {"rf-odd", "", 333, 187, 1.37, {"75=1"}},
      {"svideo-odd", "", 333, 187, 1.37, {"75=3"}},
      {"rgb-odd", "", 333, 187, 1.37, {"75=4"}},
      {"mask-dot-odd", "", 333, 187, 1.37, {"15=1"}},
      {"mask-slot-odd", "", 333, 187, 1.37, {"15=3"}},
      {"tube-cylindrical-odd", "", 333, 187, 1.37, {"69=2"}},
      {"tube-flat-odd", "", 333, 187, 1.37, {"69=4"}},
      {"faults-odd", "", 333, 187, 1.37, kHeavyFaults},
      {"mono-p4-odd", "", 333, 187, 1.37, {"58=3"}},
      {"power-on-half-odd", "", 333, 187, 1.37, {"219=2", "220=50"}},
      {"coffee-defaults", "coffee.png", 0, 0, 1.37, {}},
      {"astronaut-svideo-defocus", "astronaut.png", 0, 0, 0.0, {"75=3", "78=60", "79=50"}},
  };
  return cases;
}

// The small frames at 16 bits and in float: the declared defaults, heavy faults,
// the two masks beside the default aperture grille, a bad wire with glitches,
// a circuit bend.
const std::vector<DigestCase>& DeepCases() {
  static const std::vector<DigestCase> cases = {
      {"defaults-odd-t1.37", "", 333, 187, 1.37, {}},
      {"faults-odd", "", 333, 187, 1.37, kHeavyFaults},
      {"mask-dot-odd", "", 333, 187, 1.37, {"15=1"}},
      {"mask-slot-odd", "", 333, 187, 1.37, {"15=3"}},
      {"wire-glitch-odd", "", 333, 187, 2.9, {"143=80", "135=50", "144=30", "145=30", "137=80", "139=40"}},
      {"bend-odd", "", 333, 187, 1.37, {"186=4", "187=60", "188=10", "189=20", "190=30"}},
  };
  return cases;
}

std::string Render(const DigestCase& c, int threads, int depth = 8) {
  std::string photo(KOVA_TEST_DATA_DIR "/photos/");
  photo += c.input;
  RgbaImage picture = *c.input ? ReadPng(photo) : MakeTestPicture(c.width, c.height);
  Session session(test::BuiltModule(), HostOptions{Personality::EffectHost, threads});
  std::vector<ParamSetting> settings;
  for (const char* s : c.settings) settings.push_back(ParamSetting::Parse(s));
  EXPECT_EQ(session.Start(settings), 0);
  session.SetTime(HostTime::At(c.seconds));
  const uint32_t format = WorldFormatFor(Personality::EffectHost, depth);
  HostWorld input(picture.width, picture.height, format), output(picture.width, picture.height, format);
  ImageToWorld(picture, input);
  EXPECT_EQ(session.RenderFrame(input, output).err, 0);
  EXPECT_EQ(session.Finish(), 0);
  return DigestOf(output);
}

void CheckFixedRenders(const std::vector<DigestCase>& cases, int depth, const std::string& file) {
  kova::test::NamedDigests computed;
  for (const DigestCase& c : cases) computed.push_back({c.name, Render(c, 8, depth)});
  std::string path(KOVA_TEST_DATA_DIR "/");
  path += file;
  kova::test::CheckDigestFile(path,
                              "SHA-256 of the pixel bytes of fixed renders at depth " + std::to_string(depth) +
                                  " (see tests/host/RenderDigestTest.cpp)",
                              computed);
}

TEST(RenderDigests, FixedRendersKeepTheirBytes) { CheckFixedRenders(Cases(), 8, "render_digests.tsv"); }
TEST(RenderDigests, Fixed16BitRendersKeepTheirBytes) { CheckFixedRenders(DeepCases(), 16, "render_digests_16.tsv"); }
TEST(RenderDigests, FixedFloatRendersKeepTheirBytes) {
  CheckFixedRenders(DeepCases(), 32, "render_digests_float.tsv");
}

// The same 1080p frame on 1, 3 and 8 threads: rows split differently between
// threads, bytes the same.
TEST(RenderDigests, SameBytesOnOneThreeAndEightThreadsAt1080p) {
  const DigestCase& c = Cases()[1];
  const std::string one = Render(c, 1);
  EXPECT_EQ(Render(c, 3), one);
  EXPECT_EQ(Render(c, 8), one);
}

TEST(Sha256, KnownDigests) {
  auto hex = [](const std::string& s) {
    kova::test::Sha256 sha;
    sha.Add(reinterpret_cast<const uint8_t*>(s.data()), s.size());
    return sha.HexDigest();
  };
  EXPECT_EQ(hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

}  // namespace
}  // namespace kova::host
