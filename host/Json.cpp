/*
 * Reads JSON text into a tree of Json values and writes such a tree back as text. Parser descends
 * recursively: Value picks a reader by the first character, and the object and array readers call
 * Value again for their contents. Dump walks the tree the same way through DumpTo, passing the
 * depth along for indentation. A Json has storage for each kind of value, and type_ decides which
 * one is written.
 */
#include "host/Json.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "engine/base/FloatToInt.h"

namespace kova::host {
namespace {

void WriteString(std::string& out, const std::string& s) {
  out += '"';
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += char(c);
        }
    }
  }
  out += '"';
}

void WriteNumber(std::string& out, double v) {
  // JSON has no spelling for infinity or NaN, so both become null and do not read back as numbers.
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  char buf[32];
  // The limit lies just under 2^53, up to which a double holds each integer exactly. So 3.0 is
  // written as 3, while 0.1 goes to to_chars, whose shortest form reads back as the same double
  // and fits the buffer.
  if (v == std::trunc(v) && std::fabs(v) < 9.0e15) {
    std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(TruncToInt64(v)));
    out += buf;
    return;
  }
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, res.ptr);
}

void NewLine(std::string& out, int indent, int depth) {
  // A negative indent writes nothing, which is what keeps compact output on one line.
  if (indent < 0) return;
  out += '\n';
  out.append(size_t(indent * depth), ' ');
}

// Holds only a view, so the text must outlive the parser. p_ is the next unread byte and never
// passes the end of the text; the offset in an error message is its value at the time of failure.
class Parser {
 public:
  explicit Parser(std::string_view t) : t_(t) {}

  Json ParseAll() {
    Json v = Value();
    Skip();
    if (p_ != t_.size()) Fail("trailing text");
    return v;
  }

 private:
  [[noreturn]] void Fail(const char* what) {
    throw std::runtime_error(std::string("JSON: ") + what + " at offset " + std::to_string(p_));
  }
  void Skip() {
    while (p_ < t_.size() && (t_[p_] == ' ' || t_[p_] == '\n' || t_[p_] == '\r' || t_[p_] == '\t')) ++p_;
  }
  bool Eat(char c) {
    Skip();
    if (p_ < t_.size() && t_[p_] == c) {
      ++p_;
      return true;
    }
    return false;
  }
  void Expect(char c) {
    if (!Eat(c)) Fail("unexpected character");
  }
  bool Word(std::string_view w) {
    // substr stops at the end of the text, so a cut-off word such as "tru" simply fails to match.
    // p_ moves only on a match, which lets Value try the next word from the same place.
    if (t_.substr(p_, w.size()) != w) return false;
    p_ += w.size();
    return true;
  }

  Json Value() {
    Skip();
    if (p_ >= t_.size()) Fail("unexpected end");
    char c = t_[p_];
    if (c == '{') return ObjectValue();
    if (c == '[') return ArrayValue();
    if (c == '"') return Json(String());
    if (Word("true")) return Json(true);
    if (Word("false")) return Json(false);
    if (Word("null")) return Json();
    // Whatever matched nothing above is tried as a number, so a stray character ends up as "bad
    // value".
    return Number();
  }

  Json ObjectValue() {
    Expect('{');
    Json obj = Json::Object();
    if (Eat('}')) return obj;
    do {
      Skip();
      // This also runs after each comma, so a trailing comma as in {"a":1,} is refused. A repeated
      // key keeps its first position but takes the last value, because Set replaces in place.
      if (p_ >= t_.size() || t_[p_] != '"') Fail("expected a key");
      std::string key = String();
      Expect(':');
      obj.Set(key, Value());
    } while (Eat(','));
    Expect('}');
    return obj;
  }

  Json ArrayValue() {
    Expect('[');
    Json arr = Json::Array();
    if (Eat(']')) return arr;
    do arr.Push(Value());
    while (Eat(','));
    Expect(']');
    return arr;
  }

  std::string String() {
    ++p_;  // opening quote
    std::string s;
    while (true) {
      if (p_ >= t_.size()) Fail("unterminated string");
      char c = t_[p_++];
      if (c == '"') return s;
      if (c != '\\') {
        s += c;
        continue;
      }
      if (p_ >= t_.size()) Fail("unterminated string");
      char e = t_[p_++];
      switch (e) {
        case 'n': s += '\n'; break;
        case 'r': s += '\r'; break;
        case 't': s += '\t'; break;
        case 'b': s += '\b'; break;
        case 'f': s += '\f'; break;
        case 'u': {
          if (p_ + 4 > t_.size()) Fail("bad escape");
          unsigned code = 0;
          auto r = std::from_chars(t_.data() + p_, t_.data() + p_ + 4, code, 16);
          // All four characters must be hex digits: with 12G4, from_chars stops after two and the
          // escape is refused.
          if (r.ptr != t_.data() + p_ + 4) Fail("bad escape");
          p_ += 4;
          if (code < 0x80) {
            s += char(code);
          } else if (code < 0x800) {
            s += char(0xC0 | (code >> 6));
            s += char(0x80 | (code & 0x3F));
          } else {
            s += char(0xE0 | (code >> 12));
            s += char(0x80 | ((code >> 6) & 0x3F));
            s += char(0x80 | (code & 0x3F));
          }
          break;
        }
        // A quote, a backslash or a slash after the backslash stands for itself, and so does any
        // other character not listed above.
        default: s += e;
      }
    }
  }

  Json Number() {
    double v = 0;
    auto r = std::from_chars(t_.data() + p_, t_.data() + t_.size(), v);
    // from_chars ignores the locale, so the decimal point is always '.'. A value too large for a
    // double, such as 1e999, sets ec and is refused.
    if (r.ec != std::errc() || r.ptr == t_.data() + p_) Fail("bad value");
    p_ = size_t(r.ptr - t_.data());
    return Json(v);
  }

  std::string_view t_;
  size_t p_ = 0;
};

// One shared value answers each failed lookup, so chained lookups need no checks in between, and
// the returned reference stays valid after the call.
const Json& NullJson() {
  static const Json null;
  return null;
}

}  // namespace

Json& Json::Push(Json v) {
  // The value becomes an array whatever it was before. The returned reference holds only until a
  // later Push makes the vector reallocate.
  type_ = Type::Array;
  array_.push_back(std::move(v));
  return array_.back();
}

size_t Json::size() const { return type_ == Type::Array ? array_.size() : object_.size(); }

const Json& Json::operator[](size_t i) const { return i < array_.size() ? array_[i] : NullJson(); }

Json& Json::Set(const std::string& key, Json v) {
  type_ = Type::Object;
  // A linear search over a vector keeps the keys in insertion order; the cost of adding a key
  // grows with the number already there.
  for (auto& kv : object_)
    if (kv.first == key) return kv.second = std::move(v);
  object_.emplace_back(key, std::move(v));
  return object_.back().second;
}

bool Json::Has(const std::string& key) const {
  for (const auto& kv : object_)
    if (kv.first == key) return true;
  return false;
}

const Json& Json::operator[](const std::string& key) const {
  for (const auto& kv : object_)
    if (kv.first == key) return kv.second;
  return NullJson();
}

std::string Json::Dump(int indent) const {
  std::string out;
  DumpTo(out, indent, 0);
  return out;
}

void Json::DumpTo(std::string& out, int indent, int depth) const {
  switch (type_) {
    case Type::Null: out += "null"; return;
    case Type::Bool: out += bool_ ? "true" : "false"; return;
    case Type::Number: WriteNumber(out, number_); return;
    case Type::String: WriteString(out, string_); return;
    case Type::Array:
      out += '[';
      for (size_t i = 0; i < array_.size(); ++i) {
        if (i) out += indent < 0 ? ", " : ",";
        NewLine(out, indent, depth + 1);
        array_[i].DumpTo(out, indent, depth + 1);
      }
      // Skipped for an empty array so that it prints as [] even when indented.
      if (!array_.empty()) NewLine(out, indent, depth);
      out += ']';
      return;
    case Type::Object:
      out += '{';
      for (size_t i = 0; i < object_.size(); ++i) {
        if (i) out += indent < 0 ? ", " : ",";
        NewLine(out, indent, depth + 1);
        WriteString(out, object_[i].first);
        out += ": ";
        object_[i].second.DumpTo(out, indent, depth + 1);
      }
      if (!object_.empty()) NewLine(out, indent, depth);
      out += '}';
      return;
  }
}

Json Json::Parse(std::string_view text) { return Parser(text).ParseAll(); }

}  // namespace kova::host
