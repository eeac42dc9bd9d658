// The CPU render context: every value the pixel pipeline reads for one frame.
// Built per frame on the builder's stack, zero-filled first (KOVARenderContext ctx{}),
// then filled by one builder; read-only for the whole pixel pass, shared unlocked by
// every thread of the pass. Per-thread sampler settings never live here. The worlds
// it points to are owned by whoever checked them out or created them.
// The fields and their order are written once, in engine/frame/KOVARenderContextFields.inc.
// Outside that list the context carries a few prepared records, each worked out
// once per frame from listed fields and used only while those fields still
// match: the frame's times (PrepareFrameTimes, engine/kernels/PixelEntry.h) and the mask
// moire's grid drift (PrepareMoireDrift, engine/stages/MaskPattern.h) at the end of the
// build; the source image resolved for reading, with the composite decoder's
// carriers for the source width (PrepareSourceView, engine/frame/PreparedSource.h),
// at the end of the build and again just before the pixel pass; and the key of
// the pixel pass under way (PreparePixelPass, engine/kernels/PixelSpans.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

#include "engine/stages/CompositeCarrier.h"
#include "engine/frame/FrameConstants.h"
#include "engine/frame/FrameTimes.h"
#include "engine/frame/MoireDrift.h"
#include "engine/frame/PixelPass.h"
#include "engine/base/SamplerView.h"
#include "platform/ae/EffectAPI.h"

namespace kova {

// Type tags of the field list.
enum class RenderContextFieldType : uint8_t { Double, Float, Int32, Bool, World };

namespace detail {
template <RenderContextFieldType T> struct RenderContextFieldCpp;
template <> struct RenderContextFieldCpp<RenderContextFieldType::Double> { using type = double; };
template <> struct RenderContextFieldCpp<RenderContextFieldType::Float> { using type = float; };
template <> struct RenderContextFieldCpp<RenderContextFieldType::Int32> { using type = int32_t; };
template <> struct RenderContextFieldCpp<RenderContextFieldType::Bool> { using type = bool; };
template <> struct RenderContextFieldCpp<RenderContextFieldType::World> { using type = PF_EffectWorld*; };
}  // namespace detail

struct KOVARenderContext {
#define KOVA_CONTEXT_FIELD(tag, name) \
  detail::RenderContextFieldCpp<RenderContextFieldType::tag>::type name;
#include "engine/frame/KOVARenderContextFields.inc"
#undef KOVA_CONTEXT_FIELD

  // Not a field of the list: the frame's times, zero-filled (not ready) until prepared.
  PreparedFrameTimes preparedTimes;
  // Not a field of the list: the frame's constant library calls, prepared with the frame's times.
  PreparedFrameConstants preparedConstants;
  // Not a field of the list: the source's views, zero-filled (not ready) until prepared.
  PreparedSource preparedSource;
  // Not a field of the list: the composite carriers of the source width, prepared with the views.
  PreparedCarriers preparedCarriers;
  // Not a field of the list: the mask moire's grid drift, prepared with the frame's times.
  PreparedMoireDrift preparedMoireDrift;
  // Not a field of the list: the pixel pass under way, set by the frame driver before each pass.
  PreparedPixelPass preparedPass;
};

static_assert(std::is_trivially_copyable_v<KOVARenderContext> && std::is_standard_layout_v<KOVARenderContext>,
              "the context is zero-filled and copied as a plain record");

struct RenderContextField {
  const char* name;
  uint32_t offset;  // bytes from the start of the record
  uint32_t size;    // bytes
  RenderContextFieldType type;
};

inline constexpr RenderContextField kRenderContextFields[] = {
#define KOVA_CONTEXT_FIELD(tag, name)                                                           \
  {#name, uint32_t(offsetof(KOVARenderContext, name)), uint32_t(sizeof(KOVARenderContext::name)), \
   RenderContextFieldType::tag},
#include "engine/frame/KOVARenderContextFields.inc"
#undef KOVA_CONTEXT_FIELD
};

// Every field of the context in declaration order.
constexpr std::span<const RenderContextField> RenderContextFieldTable() { return kRenderContextFields; }

}  // namespace kova
