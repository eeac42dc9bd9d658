/*
 * Checks how GetGPUAdapterName picks and trims a name from an adapter enumeration. Most tests
 * script a fake source as a list of slots; the enumeration it opens answers each index from that
 * list and counts the queries on the source. The returned name, and in one test the count, is then
 * compared. The last test reads the real system source and is skipped where that reports hardware.
 */
#include <gtest/gtest.h>

#include <vector>

#include "shell/GPUAdapterName.h"

namespace {

using kova::AdapterInfo;
using kova::AdapterQuery;

// One scripted index of a fake adapter service.
struct Slot {
  AdapterQuery query;
  std::u16string description;
  bool software;
};

// Indices past the script answer `after`; every query is counted.
class FakeSource final : public kova::AdapterSource {
 public:
  // With `available` false, Open returns null, which stands for a machine with no adapter service,
  // as opposed to one that lists nothing.
  FakeSource(std::vector<Slot> slots, AdapterQuery after = AdapterQuery::kNotFound, bool available = true)
      : slots_(std::move(slots)), after_(after), available_(available) {}

  std::unique_ptr<kova::AdapterEnumeration> Open() const override {
    if (!available_) return nullptr;
    return std::make_unique<Enumeration>(this);
  }
  // Mutable because Open is const and the enumeration holds a const pointer, yet each query still
  // has to be counted here.
  mutable int queries = 0;

 private:
  struct Enumeration final : kova::AdapterEnumeration {
    explicit Enumeration(const FakeSource* s) : source(s) {}
    AdapterQuery Get(uint32_t index, AdapterInfo& info) override {
      ++source->queries;
      if (index >= source->slots_.size()) return source->after_;
      const Slot& s = source->slots_[index];
      // `info` is written only for a found slot, so after any other answer it still holds what the
      // caller put there.
      if (s.query == AdapterQuery::kFound) info = {s.description, s.software};
      return s.query;
    }
    // Not owned: the source has to outlive every enumeration it opens.
    const FakeSource* source;
  };
  std::vector<Slot> slots_;
  AdapterQuery after_;
  bool available_;
};

const Slot kSoftware{AdapterQuery::kFound, u"Microsoft Basic Render Driver", true};
const Slot kFailed{AdapterQuery::kFailed, u"", false};
const Slot kHardware{AdapterQuery::kFound, u"Radeon Pro W7900", false};
const Slot kEnd{AdapterQuery::kNotFound, u"", false};

struct NameCase {
  const char* what;
  std::vector<Slot> slots;
  std::string name;
};

TEST(GPUAdapterName, FirstUsableHardwareAdapterElseUnknown) {
  const NameCase cases[] = {
      {"no adapters", {}, "Unknown GPU"},
      {"software only", {kSoftware}, "Unknown GPU"},
      {"failed and software skipped", {kFailed, kSoftware, kHardware}, "Radeon Pro W7900"},
      {"empty description skipped", {{AdapterQuery::kFound, u"", false}, kHardware}, "Radeon Pro W7900"},
      {"nothing read past the end", {kSoftware, kEnd, kHardware}, "Unknown GPU"},
      {"first hardware wins", {kHardware, {AdapterQuery::kFound, u"Arc A770", false}}, "Radeon Pro W7900"},
      {"UTF-16 description", {{AdapterQuery::kFound, u"GPU \u00e9\u20ac", false}}, "GPU \xC3\xA9\xE2\x82\xAC"},
  };
  for (const NameCase& c : cases) {
    FakeSource source(c.slots);
    EXPECT_EQ(kova::GetGPUAdapterName(source), c.name) << c.what;
  }
}

TEST(GPUAdapterName, NoAdapterServiceIsUnknown) {
  FakeSource source({kHardware}, AdapterQuery::kNotFound, false);
  EXPECT_EQ(kova::GetGPUAdapterName(source), "Unknown GPU");
}

TEST(GPUAdapterName, ServiceFailingEveryIndexIsAskedSixtyFourTimes) {
  // With an empty script each index answers kFailed and never kNotFound, so only the cap on
  // indices can end the search.
  FakeSource source({}, AdapterQuery::kFailed);
  EXPECT_EQ(kova::GetGPUAdapterName(source), "Unknown GPU");
  EXPECT_EQ(source.queries, 64);
}

TEST(GPUAdapterName, LongDescriptionIsCutAt31BytesOnACharacterBoundary) {
  // 30 ASCII bytes then U+00E9 (two bytes): 32 bytes, so the cut drops the whole character.
  const std::u16string thirty = u"NVIDIA GeForce RTX 4090 Laptop";
  ASSERT_EQ(thirty.size(), 30u);
  FakeSource accented({{AdapterQuery::kFound, thirty + u"\u00e9", false}});
  EXPECT_EQ(kova::GetGPUAdapterName(accented), "NVIDIA GeForce RTX 4090 Laptop");
  // 30 + 4 = 34 ASCII bytes: the cut at 31 keeps the space and drops "GPU", so a trailing space is
  // not trimmed.
  FakeSource ascii({{AdapterQuery::kFound, thirty + u" GPU", false}});
  EXPECT_EQ(kova::GetGPUAdapterName(ascii), "NVIDIA GeForce RTX 4090 Laptop ");
}

// On this machine OpenCL offers only CPU devices (PoCL), so the panel reads
// "Unknown GPU".
TEST(GPUAdapterName, SoftwareOnlyMachineIsUnknown) {
  auto adapters = kova::SystemAdapterSource().Open();
  // A null enumeration skips the loop and still expects the unknown name.
  for (uint32_t i = 0; adapters && i < kova::kMaxAdapterIndices; ++i) {
    AdapterInfo info;
    const AdapterQuery q = adapters->Get(i, info);
    if (q == AdapterQuery::kNotFound) break;
    if (q == AdapterQuery::kFound && !info.software) GTEST_SKIP() << "this machine has a hardware OpenCL device";
  }
  EXPECT_EQ(kova::GetGPUAdapterName(), "Unknown GPU");
}

}  // namespace
