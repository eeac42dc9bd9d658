// The 16-bit kernel's colour bleed and second encoding: the settings it takes
// once, and the one-float form of its formulas (written once over a lane type
// in engine/stages/ColourBleed16Form-inl.h).
#pragma once
#include <cstdint>

#include "engine/frame/KOVARenderContext.h"
#include "engine/stages/ColourEncoding.h"
#include "engine/stages/ScalarLane.h"

namespace kova {

// The second encoding's settings: the refresh mode, the connection (0 read as
// 2), the dot crawl strength k, whether the RF chroma noise is added and PAL's
// factor of V on odd rows.
struct SecondEncoding16Terms {
  int32_t refreshRate = 0, conn = 4;
  float k = 0.0f, palScale = 1.0f;
  bool rf = false;
};

// The bleed's strength and gain and the second encoding's settings.
struct ColourBleed16Terms {
  float strength = 0.0f, gain = 1.0f;
  SecondEncoding16Terms encoding;
};

inline ColourBleed16Terms PrepareColourBleed16(const KOVARenderContext& ctx) {
  ColourBleed16Terms t;
  t.strength = float(ctx.colorBleed) / 100.0f;
  t.gain = float(ctx.beamGain) * 0.5f + 1.0f;
  t.encoding.refreshRate = ctx.refreshRate;
  t.encoding.conn = EncodingConnection(ctx.connType);
  t.encoding.k = DotCrawlStrength(ctx);
  t.encoding.rf = RfChromaNoiseOn(ctx);
  t.encoding.palScale = PalOddRowScale(t.encoding.conn);
  return t;
}

#include "engine/stages/ColourBleed16Form-inl.h"

}  // namespace kova
