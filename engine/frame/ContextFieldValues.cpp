/*
 * Reads and writes context fields as raw bytes at the offsets given by the field table. Conversion
 * from double to a field's own type happens once, in ResolveLookFields; WriteFieldValue then only
 * copies the prepared bytes, so applying a look needs no name lookup or type switch.
 * ReadFieldValue yields the same kind of record from a live context, so a value can be captured
 * and written back later.
 */
#include "engine/frame/ContextFieldValues.h"

#include <cstdlib>
#include <cstring>

#include "engine/base/FloatToInt.h"

namespace kova {

const RenderContextField* FindContextField(const char* name) {
  for (const RenderContextField& f : RenderContextFieldTable())
    if (std::strcmp(f.name, name) == 0) return &f;
  return nullptr;
}

std::vector<ResolvedFieldValue> ResolveLookFields(std::span<const LookField> values) {
  std::vector<ResolvedFieldValue> out;
  out.reserve(values.size());
  for (const LookField& v : values) {
    const RenderContextField* f = FindContextField(v.field);
    if (!f || f->type == RenderContextFieldType::World) std::abort();  // a table names a field that does not exist
    // The value bytes start at zero, so those beyond a narrower type's size stay defined.
    ResolvedFieldValue r{f, {}};
    switch (f->type) {
      case RenderContextFieldType::Double: std::memcpy(r.bytes, &v.value, sizeof(double)); break;
      case RenderContextFieldType::Float: {
        const float x = float(v.value);
        std::memcpy(r.bytes, &x, sizeof x);
        break;
      }
      case RenderContextFieldType::Int32: {
        // Drops the fraction: 2.9 is stored as 2.
        const int32_t x = TruncToInt32(v.value);
        std::memcpy(r.bytes, &x, sizeof x);
        break;
      }
      // NaN also differs from 0.0 and so counts as on.
      case RenderContextFieldType::Bool: r.bytes[0] = v.value != 0.0; break;
      case RenderContextFieldType::World: break;
    }
    out.push_back(r);
  }
  return out;
}

ResolvedFieldValue ReadFieldValue(const KOVARenderContext& ctx, const RenderContextField& field) {
  ResolvedFieldValue r{&field, {}};
  // The 8-byte buffer fits the widest types, double and a 64-bit pointer; a wider field type would
  // overrun it.
  std::memcpy(r.bytes, reinterpret_cast<const uint8_t*>(&ctx) + field.offset, field.size);
  return r;
}

double FieldAsDouble(const KOVARenderContext& ctx, const RenderContextField& field) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(&ctx) + field.offset;
  switch (field.type) {
    case RenderContextFieldType::Double: {
      double x;
      std::memcpy(&x, p, sizeof x);
      return x;
    }
    case RenderContextFieldType::Float: {
      float x;
      std::memcpy(&x, p, sizeof x);
      return x;
    }
    case RenderContextFieldType::Int32: {
      int32_t x;
      std::memcpy(&x, p, sizeof x);
      return x;
    }
    case RenderContextFieldType::Bool: return p[0] ? 1.0 : 0.0;
    case RenderContextFieldType::World: return 0.0;
  }
  return 0.0;
}

void WriteFieldValue(KOVARenderContext& ctx, const ResolvedFieldValue& v) {
  std::memcpy(reinterpret_cast<uint8_t*>(&ctx) + v.field->offset, v.bytes, v.field->size);
}

}  // namespace kova
