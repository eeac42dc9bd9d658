/*
 * Hands out command-line arguments by name and keeps a taken mark beside each one. Lookups mark
 * what they match, and the final check throws for the first argument left unmarked, so a command
 * must read all its options before calling Finish. The converters turn option text into numbers,
 * and bad input ends in a HostError with kExitBadInput.
 */
#include "host/CommandLine.h"

#include <charconv>
#include <cmath>

#include "host/HostError.h"

namespace kova::host {
namespace {

// "--name" or "--name=..." matches; `inline_value` receives the part after '='.
bool Matches(const std::string& arg, std::string_view name, std::optional<std::string>* inline_value) {
  if (arg.size() < 2 + name.size() || arg.compare(0, 2, "--") != 0 || arg.compare(2, name.size(), name) != 0)
    return false;
  if (arg.size() == 2 + name.size()) return true;
  // Stops a name from matching a longer option: "in" is a prefix of "--index", but the next
  // character is 'd', not '='.
  if (arg[2 + name.size()] != '=') return false;
  // For "--in=a.png" the value starts at 3 + 2 = 5; "--in=" yields an empty string, which still
  // counts as a value.
  if (inline_value) *inline_value = arg.substr(3 + name.size());
  return true;
}

}  // namespace

// taken_ is sized from args_ because the parameter has already been moved from; args_ must
// therefore be initialized first.
CommandLine::CommandLine(std::vector<std::string> args) : args_(std::move(args)), taken_(args_.size(), false) {}

std::vector<std::string> CommandLine::Values(std::string_view name) {
  std::vector<std::string> values;
  for (size_t i = 0; i < args_.size(); ++i) {
    if (taken_[i]) continue;
    std::optional<std::string> inline_value;
    if (!Matches(args_[i], name, &inline_value)) continue;
    taken_[i] = true;
    if (inline_value) {
      values.push_back(*inline_value);
      continue;
    }
    if (i + 1 >= args_.size()) throw HostError(kExitBadInput, "option --" + std::string(name) + " needs a value");
    // The following argument is the value whatever it looks like, so "-1" works; marking it keeps
    // Finish from rejecting it.
    taken_[++i] = true;
    values.push_back(args_[i]);
  }
  return values;
}

// The last occurrence wins, and the earlier ones are marked taken as well.
std::optional<std::string> CommandLine::Value(std::string_view name) {
  std::vector<std::string> v = Values(name);
  if (v.empty()) return std::nullopt;
  return v.back();
}

bool CommandLine::Flag(std::string_view name) {
  bool found = false;
  for (size_t i = 0; i < args_.size(); ++i) {
    // The exact length test leaves "--plain=1" untaken, so Finish reports it.
    if (taken_[i] || args_[i].size() != 2 + name.size() || !Matches(args_[i], name, nullptr)) continue;
    taken_[i] = true;
    found = true;
  }
  return found;
}

void CommandLine::Finish() const {
  for (size_t i = 0; i < args_.size(); ++i)
    if (!taken_[i])
      throw HostError(kExitBadInput, (args_[i].rfind("--", 0) == 0 ? "unknown option " : "unexpected argument ") +
                                         args_[i]);
}

int CommandLine::ToInt(std::string_view option, const std::string& text, int lo, int hi) {
  int v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  // Comparing r.ptr with the end refuses trailing text such as "12x"; empty or overflowing text
  // sets r.ec.
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || v < lo || v > hi)
    throw HostError(kExitBadInput, "--" + std::string(option) + " wants a whole number from " + std::to_string(lo) +
                                       " to " + std::to_string(hi) + ", not '" + text + "'");
  return v;
}

double CommandLine::ToDouble(std::string_view option, const std::string& text) {
  double v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  // from_chars also parses "inf" and "nan", hence the isfinite test.
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v))
    throw HostError(kExitBadInput, "--" + std::string(option) + " wants a number, not '" + text + "'");
  return v;
}

}  // namespace kova::host
