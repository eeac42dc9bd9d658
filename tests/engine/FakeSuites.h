// A small stand-in for the host's suite broker with the world, world transform
// and pixel format suites, for tests of the engine's image code. One instance is
// current at a time (the suites are plain function tables without context).
#pragma once
#include <cstring>
#include <map>
#include <string>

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
  int acquired = 0, released = 0, transformCalls = 0;

  FakeSuites() {
    current_ = this;
    broker_.AcquireSuite = &Acquire;
    broker_.ReleaseSuite = &Release;
    world_.PF_GetPixelFormat = &WorldFormat;
    pixel_.GetPixelFormat = &PremiereFormat;
    transform_.copy = &Copy;
  }
  ~FakeSuites() { current_ = nullptr; }
  FakeSuites(const FakeSuites&) = delete;
  FakeSuites& operator=(const FakeSuites&) = delete;

  SPBasicSuite* broker() { return &broker_; }

  // An input record of the effect host, or of the editing host ('PrMr').
  PF_InData InData(bool premiere) {
    PF_InData in{};
    in.pica_basicP = &broker_;
    in.appl_id = A_long(premiere ? kova::kApplIdPremiere : kova::kApplIdAfterEffects);
    return in;
  }

 private:
  static SPErr Acquire(const char* name, int32_t version, const void** suite) {
    FakeSuites& f = *current_;
    const std::string n = name;
    const void* s = nullptr;
    if (n == kPFWorldSuite && version == 2 && f.worldSuite) s = &f.world_;
    if (n == kPFPixelFormatSuite && version == 1 && f.pixelFormatSuite) s = &f.pixel_;
    if (n == kPFWorldTransformSuite && version == 1 && f.transformSuite) s = &f.transform_;
    if (!s) return kSPSuiteNotFoundError;
    ++f.acquired;
    *suite = s;
    return kSPNoError;
  }
  static SPErr Release(const char*, int32_t) {
    ++current_->released;
    return kSPNoError;
  }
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
    for (A_long y = 0; y < src->height && y < dst->height; ++y)
      std::memcpy(static_cast<char*>(dst->data) + y * dst->rowbytes, static_cast<char*>(src->data) + y * src->rowbytes,
                  size_t(src->rowbytes < dst->rowbytes ? src->rowbytes : dst->rowbytes));
    return PF_Err_NONE;
  }

  static inline FakeSuites* current_ = nullptr;
  SPBasicSuite broker_{};
  PF_WorldSuite2 world_{};
  PF_PixelFormatSuite1 pixel_{};
  PF_WorldTransformSuite1 transform_{};
};

}  // namespace kova_test
