// The options of one kova-host subcommand. Options are "--name value",
// "--name=value" or bare "--name" flags; a subcommand takes the options it knows
// and Finish() rejects whatever is left.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kova::host {

class CommandLine {
 public:
  explicit CommandLine(std::vector<std::string> args);

  // The value of the last "--name"; throws HostError (bad input) when it has none.
  std::optional<std::string> Value(std::string_view name);
  // Every value of a repeatable option, in order.
  std::vector<std::string> Values(std::string_view name);
  // A bare flag.
  bool Flag(std::string_view name);
  // Throws HostError (bad input) naming the first argument nobody took.
  void Finish() const;

  // Helpers for typed values; throw HostError (bad input) with the option named.
  static int ToInt(std::string_view option, const std::string& text, int lo, int hi);
  static double ToDouble(std::string_view option, const std::string& text);

 private:
  std::vector<std::string> args_;
  std::vector<bool> taken_;
};

}  // namespace kova::host
