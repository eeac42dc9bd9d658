/*
 * Collects what happened during a session in lists guarded by one mutex. Adding methods append
 * under the lock, and the getters return copies, so a caller's list does not change while other
 * threads go on adding. The mutex is not recursive, so these methods must not call one another
 * while holding it.
 */
#include "host/HostRecord.h"

namespace kova::host {

void HostRecord::ClearPixelFormats() {
  std::lock_guard<std::mutex> lock(mutex_);
  pixel_formats_.clear();
}

void HostRecord::AddPixelFormat(uint32_t tag) {
  std::lock_guard<std::mutex> lock(mutex_);
  pixel_formats_.push_back(tag);
}

std::vector<uint32_t> HostRecord::pixel_formats() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return pixel_formats_;
}

void HostRecord::SetUtilitySuiteVersion(int version) {
  std::lock_guard<std::mutex> lock(mutex_);
  utility_suite_version_ = version;
}

int HostRecord::utility_suite_version() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return utility_suite_version_;
}

void HostRecord::AddAegpRegistration(const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  aegp_registrations_.push_back(name);
}

std::vector<std::string> HostRecord::aegp_registrations() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return aegp_registrations_;
}

void HostRecord::AddCommand(CommandRecord record) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The record was taken by value, so moving it avoids a second copy of its vectors.
  commands_.push_back(std::move(record));
}

std::vector<CommandRecord> HostRecord::commands() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return commands_;
}

// With no commands recorded the answer is true.
bool HostRecord::AllCommandsBalanced() const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const CommandRecord& c : commands_)
    if (!c.unbalanced.empty()) return false;
  return true;
}

void HostRecord::AddIteratePass(const IteratePass& pass) {
  std::lock_guard<std::mutex> lock(mutex_);
  iterate_passes_.push_back(pass);
}

std::vector<IteratePass> HostRecord::iterate_passes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return iterate_passes_;
}

}  // namespace kova::host
