// A small JSON value with a writer and a reader. Objects keep their keys in
// insertion order; numbers that are integral are written as JSON integers.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/FloatToInt.h"

namespace kova::host {

class Json {
 public:
  enum class Type { Null, Bool, Number, String, Array, Object };

  Json() = default;  // null
  Json(std::nullptr_t) {}
  Json(bool b) : type_(Type::Bool), bool_(b) {}
  Json(int v) : type_(Type::Number), number_(v) {}
  Json(unsigned v) : type_(Type::Number), number_(v) {}
  Json(long v) : type_(Type::Number), number_(double(v)) {}
  Json(unsigned long v) : type_(Type::Number), number_(double(v)) {}
  Json(long long v) : type_(Type::Number), number_(double(v)) {}
  Json(double v) : type_(Type::Number), number_(v) {}
  Json(const char* s) : type_(Type::String), string_(s) {}
  Json(std::string s) : type_(Type::String), string_(std::move(s)) {}
  Json(std::string_view s) : type_(Type::String), string_(s) {}

  static Json Array() { Json j; j.type_ = Type::Array; return j; }
  static Json Object() { Json j; j.type_ = Type::Object; return j; }

  Type type() const { return type_; }
  bool is_null() const { return type_ == Type::Null; }

  // Arrays.
  Json& Push(Json v);
  size_t size() const;
  const Json& operator[](size_t i) const;

  // Objects: Set replaces an existing key in place.
  Json& Set(const std::string& key, Json v);
  bool Has(const std::string& key) const;
  const Json& operator[](const std::string& key) const;  // null value when absent
  const std::vector<std::pair<std::string, Json>>& items() const { return object_; }

  bool AsBool() const { return bool_; }
  double AsNumber() const { return number_; }
  int64_t AsInt() const { return TruncToInt64(number_); }
  const std::string& AsString() const { return string_; }

  // indent < 0: one line; otherwise pretty with that many spaces per level.
  std::string Dump(int indent = 2) const;

  // Throws std::runtime_error with the offset of the first fault.
  static Json Parse(std::string_view text);

 private:
  void DumpTo(std::string& out, int indent, int depth) const;

  Type type_ = Type::Null;
  bool bool_ = false;
  double number_ = 0;
  std::string string_;
  std::vector<Json> array_;
  std::vector<std::pair<std::string, Json>> object_;
};

}  // namespace kova::host
