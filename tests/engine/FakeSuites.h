// The world, world transform and pixel format suites for tests of the engine's
// image code, offered through the shared fake broker. One instance is current at
// a time (the suites are plain function tables without context).
#pragma once
#include <map>
#include <string>

#include "FakeBroker.h"
#include "TestImage.h"
#include "platform/ae/EffectSuites.h"

namespace kova_test {

class FakeSuites {
 public:
  bool worldSuite = true;        // "PF World Suite" 2
  bool pixelFormatSuite = true;  // "PF Pixel Format Suite" 1
  bool transformSuite = true;    // "PF World Transform Suite" 1
  PF_Err transformResult = PF_Err_NONE;
  // What the suites report per image; an image not listed makes the query fail.
  std::map<const PF_EffectWorld*, uint32_t> worldFormats;
  std::map<const PF_EffectWorld*, uint32_t> premiereFormats;
  int transformCalls = 0;

  FakeSuites() {
    current_ = this;
    world_.PF_GetPixelFormat = &WorldFormat;
    pixel_.GetPixelFormat = &PremiereFormat;
    transform_.copy = &Copy;
    broker_.Offer(kPFWorldSuite, 2, &world_);
    broker_.Offer(kPFPixelFormatSuite, 1, &pixel_);
    broker_.Offer(kPFWorldTransformSuite, 1, &transform_);
    broker_.SetGate([this](const std::string& name, int) {
      if (name == kPFWorldSuite) return worldSuite;
      if (name == kPFPixelFormatSuite) return pixelFormatSuite;
      return transformSuite;
    });
  }
  ~FakeSuites() { current_ = nullptr; }
  FakeSuites(const FakeSuites&) = delete;
  FakeSuites& operator=(const FakeSuites&) = delete;

  SPBasicSuite* broker() { return broker_.basic(); }
  // Suites acquired and not released.
  int Balance() const { return broker_.Balance(); }
  int Acquired() const { return broker_.AcquiredTotal(); }

  // An input record of the effect host, or of the editing host ('PrMr').
  PF_InData InData(bool premiere) {
    PF_InData in{};
    in.pica_basicP = broker();
    in.appl_id = A_long(premiere ? kova::kApplIdPremiere : kova::kApplIdAfterEffects);
    return in;
  }

 private:
  static PF_Err Lookup(const std::map<const PF_EffectWorld*, uint32_t>& m, const PF_EffectWorld* w,
                       PF_PixelFormat* out) {
    auto it = m.find(w);
    if (it == m.end()) return PF_Err_BAD_CALLBACK_PARAM;
    *out = it->second;
    return PF_Err_NONE;
  }
  static PF_Err WorldFormat(const PF_EffectWorld* w, PF_PixelFormat* out) { return Lookup(current_->worldFormats, w, out); }
  static PF_Err PremiereFormat(const PF_EffectWorld* w, PF_PixelFormat* out) {
    return Lookup(current_->premiereFormats, w, out);
  }
  static PF_Err Copy(PF_ProgPtr, PF_EffectWorld* src, PF_EffectWorld* dst, PF_Rect*, PF_Rect*) {
    FakeSuites& f = *current_;
    ++f.transformCalls;
    if (f.transformResult != PF_Err_NONE) return f.transformResult;
    return CopyCommonRows(src, dst);
  }

  static inline FakeSuites* current_ = nullptr;
  kova::test::FakeBroker broker_;
  PF_WorldSuite2 world_{};
  PF_PixelFormatSuite1 pixel_{};
  PF_WorldTransformSuite1 transform_{};
};

}  // namespace kova_test
