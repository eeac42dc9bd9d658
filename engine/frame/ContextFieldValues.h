// Writing render-context fields by name from a list of (field, value) pairs:
// the form of the render-side look tables. Names resolve through the context's
// field table (engine/frame/KOVARenderContextFields.inc); a value is stored by the
// field's type (integers truncated, booleans on when not 0).
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "engine/frame/KOVARenderContext.h"

namespace kova {

struct LookField {
  const char* field;
  double value;
};

// A field of the table by name, or null.
const RenderContextField* FindContextField(const char* name);

// A field and the bytes its value is stored as.
struct ResolvedFieldValue {
  const RenderContextField* field;
  uint8_t bytes[8];
};

// The pairs resolved once (every name must name a field).
std::vector<ResolvedFieldValue> ResolveLookFields(std::span<const LookField> values);
// The value of a field as it is stored, from a context.
ResolvedFieldValue ReadFieldValue(const KOVARenderContext& ctx, const RenderContextField& field);
// The field's numeric value (a world pointer reads as 0).
double FieldAsDouble(const KOVARenderContext& ctx, const RenderContextField& field);

void WriteFieldValue(KOVARenderContext& ctx, const ResolvedFieldValue& v);
inline void WriteFieldValues(KOVARenderContext& ctx, std::span<const ResolvedFieldValue> values) {
  for (const ResolvedFieldValue& v : values) WriteFieldValue(ctx, v);
}

}  // namespace kova
