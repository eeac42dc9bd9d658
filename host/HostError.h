// The failure type of the headless host. `status` is the exit status kova-host
// ends with: kExitBadInput for bad input (a wrong option, a missing or unreadable
// file), kExitFailure for everything else.
#pragma once
#include <stdexcept>
#include <string>

namespace kova::host {

inline constexpr int kExitFailure = 1;
inline constexpr int kExitBadInput = 2;

class HostError : public std::runtime_error {
 public:
  HostError(int status, const std::string& message) : std::runtime_error(message), status_(status) {}
  int status() const { return status_; }

 private:
  int status_;
};

}  // namespace kova::host
