// The preset reader over many randomly damaged files, made from the fuzz
// target's seed corpus with a fixed seed: each must read without breaking the
// reader's invariant. (The fuzz target searches further where clang's
// libFuzzer is installed.)
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "PresetReaderCheck.h"

namespace kova {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Seeds() {
  std::vector<std::string> seeds;
  for (const auto& e : fs::directory_iterator(fs::path(KOVA_TEST_DATA_DIR) / "preset_corpus")) {
    std::ifstream in(e.path(), std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    seeds.push_back(ss.str());
  }
  return seeds;
}

const char* const kTokens[] = {"KOVA_PRESET_V1", "PARAM_COUNT", "P ", "\r\n", "\n", " 224", " 226", " 10 ",
                               " 7 ", " 5 ", " 4 ", "nan", "inf", "1e999", "-2147483648", "2147483647",
                               "4294967296", "0.20000000000000001", " ", "\t", "-", "+", ".", "e"};

std::string Mutate(std::string s, const std::vector<std::string>& seeds, std::mt19937& rng) {
  auto pick = [&](size_t n) { return n == 0 ? size_t(0) : size_t(rng() % n); };
  const int edits = 1 + int(rng() % 4);
  for (int k = 0; k < edits; ++k) {
    switch (rng() % 6) {
      case 0:  // one byte replaced
        if (!s.empty()) s[pick(s.size())] = char(rng() & 0xFF);
        break;
      case 1:  // one byte inserted
        s.insert(s.begin() + long(pick(s.size() + 1)), char(rng() & 0xFF));
        break;
      case 2: {  // a stretch removed
        const size_t at = pick(s.size() + 1);
        s.erase(at, 1 + pick(16));
        break;
      }
      case 3:  // a token of the format inserted
        s.insert(pick(s.size() + 1), kTokens[pick(std::size(kTokens))]);
        break;
      case 4: {  // a piece of another seed spliced in
        const std::string& other = seeds[pick(seeds.size())];
        const size_t from = pick(other.size() + 1);
        s.insert(pick(s.size() + 1), other.substr(from, 1 + pick(64)));
        break;
      }
      default: {  // a digit changed, to reach the numbers' edges
        const size_t at = pick(s.size() + 1);
        const size_t digit = s.find_first_of("0123456789", at);
        if (digit != std::string::npos) s[digit] = char('0' + rng() % 10);
        break;
      }
    }
  }
  return s;
}

TEST(PresetReaderMutation, DamagedFilesKeepTheReaderInvariant) {
  const std::vector<std::string> seeds = Seeds();
  ASSERT_GE(seeds.size(), 6u);
  std::mt19937 rng(20261217);
  for (const std::string& seed : seeds) ASSERT_EQ(test::CheckPresetRead(seed), "");
  constexpr int kRuns = 20000;
  for (int run = 0; run < kRuns; ++run) {
    const std::string input = Mutate(seeds[run % seeds.size()], seeds, rng);
    const std::string fault = test::CheckPresetRead(input);
    ASSERT_EQ(fault, "") << "run " << run << ", input:\n" << ::testing::PrintToString(input);
  }
}

}  // namespace
}  // namespace kova
