// Digests of a fixed set of 8-bit renders. Speed work on the pixel kernel must
// not change one output byte: each render's SHA-256 is held in
// tests/data/render_digests.tsv. After a deliberate change to the picture, run
// this test with KOVA_UPDATE_RENDER_DIGESTS=1 to write the file anew, look at
// the renders, and commit the file with the change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "HostTestSupport.h"
#include "Sha256.h"
#include "host/ImageConvert.h"
#include "host/Png.h"
#include "host/Session.h"
#include "host/TestPicture.h"

namespace kova::host {
namespace {

const std::string kDigestFile = std::string(KOVA_TEST_DATA_DIR) + "/render_digests.tsv";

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
      {"faults-odd",
       "",
       333,
       187,
       1.37,
       {"31=60", "135=60", "143=60", "144=60", "145=40", "137=60", "150=10", "153=1.5", "154=50", "170=50"}},
      {"mono-p4-odd", "", 333, 187, 1.37, {"58=3"}},
      {"power-on-half-odd", "", 333, 187, 1.37, {"219=2", "220=50"}},
      {"coffee-defaults", "coffee.png", 0, 0, 1.37, {}},
      {"astronaut-svideo-defocus", "astronaut.png", 0, 0, 0.0, {"75=3", "78=60", "79=50"}},
  };
  return cases;
}

std::map<std::string, std::string> ReadDigests() {
  std::map<std::string, std::string> digests;
  std::ifstream in(kDigestFile);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name, digest;
    if (fields >> name >> digest) digests[name] = digest;
  }
  return digests;
}

std::string Render(const DigestCase& c, int threads) {
  RgbaImage picture = *c.input ? ReadPng(std::string(KOVA_TEST_DATA_DIR) + "/photos/" + c.input)
                               : MakeTestPicture(c.width, c.height);
  Session session(test::BuiltModule(), HostOptions{Personality::EffectHost, threads});
  std::vector<ParamSetting> settings;
  for (const char* s : c.settings) settings.push_back(ParamSetting::Parse(s));
  EXPECT_EQ(session.Start(settings), 0);
  session.SetTime(HostTime::At(c.seconds));
  const uint32_t format = WorldFormatFor(Personality::EffectHost, 8);
  HostWorld input(picture.width, picture.height, format), output(picture.width, picture.height, format);
  ImageToWorld(picture, input);
  EXPECT_EQ(session.RenderFrame(input, output).err, 0);
  EXPECT_EQ(session.Finish(), 0);
  return DigestOf(output);
}

TEST(RenderDigests, FixedRendersKeepTheirBytes) {
  const bool update = std::getenv("KOVA_UPDATE_RENDER_DIGESTS") != nullptr;
  const std::map<std::string, std::string> expected = ReadDigests();
  std::ostringstream written;
  written << "# SHA-256 of the pixel bytes of fixed 8-bit renders (see tests/host/RenderDigestTest.cpp)\n";
  for (const DigestCase& c : Cases()) {
    const std::string digest = Render(c, 8);
    written << c.name << '\t' << digest << '\n';
    if (update) continue;
    auto it = expected.find(c.name);
    ASSERT_NE(it, expected.end()) << "no digest stored for " << c.name;
    EXPECT_EQ(digest, it->second) << c.name;
  }
  if (update) std::ofstream(kDigestFile) << written.str();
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
