/*
 * Keeps the suite tables on offer by name and version, and counts how the effect uses them.
 * Acquire() hands out a table unless it is missing or disabled, and each named request leaves a
 * count entry, misses included. Unbalanced() filters those counts. One mutex guards tables,
 * disabled marks and counts.
 */
#include "host/SuiteBroker.h"

namespace kova::host {

void SuiteBroker::Offer(const std::string& name, int32_t version, const void* table) {
  std::lock_guard<std::mutex> lock(mutex_);
  tables_[{name, version}] = table;
}

void SuiteBroker::Disable(const std::string& name, int32_t version) {
  std::lock_guard<std::mutex> lock(mutex_);
  disabled_[{name, version}] = true;
}

void SuiteBroker::Enable(const std::string& name, int32_t version) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Clears every mark of this name, the name-wide one included. Enabling a single version removes
  // only its own mark, so a name-wide disable still holds for it.
  if (version == kAllVersions) {
    for (auto it = disabled_.begin(); it != disabled_.end();)
      it = it->first.first == name ? disabled_.erase(it) : std::next(it);
  } else {
    disabled_.erase({name, version});
  }
}

bool SuiteBroker::AvailableLocked(const Key& key) const {
  // A table offered as null counts as not available.
  if (!tables_.count(key) || !tables_.at(key)) return false;
  return !disabled_.count(key) && !disabled_.count({key.first, kAllVersions});
}

SPErr SuiteBroker::Acquire(const char* name, int32_t version, const void** suite) {
  if (!name || !suite) return kSPSuiteNotFoundError;
  std::lock_guard<std::mutex> lock(mutex_);
  Key key{name, version};
  SuiteCount& c = counts_[key];
  c.name = name;
  c.version = version;
  if (!AvailableLocked(key)) {
    ++c.misses;
    *suite = nullptr;
    return kSPSuiteNotFoundError;
  }
  ++c.acquires;
  *suite = tables_.at(key);
  return kSPNoError;
}

SPErr SuiteBroker::Release(const char* name, int32_t version) {
  if (!name) return kSPSuiteNotFoundError;
  std::lock_guard<std::mutex> lock(mutex_);
  SuiteCount& c = counts_[{name, version}];
  c.name = name;
  c.version = version;
  // Counted and answered with success even when nothing was acquired.
  ++c.releases;
  return kSPNoError;
}

std::vector<SuiteCount> SuiteBroker::Counts() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<SuiteCount> out;
  for (const auto& kv : counts_) out.push_back(kv.second);
  return out;
}

SuiteCount SuiteBroker::Count(const std::string& name, int32_t version) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = counts_.find({name, version});
  if (it != counts_.end()) return it->second;
  SuiteCount c;
  c.name = name;
  c.version = version;
  return c;
}

std::vector<SuiteCount> SuiteBroker::Unbalanced() const {
  std::vector<SuiteCount> out;
  // Counts() takes the lock and returns a copy; locking here as well would deadlock.
  for (const SuiteCount& c : Counts())
    if (c.balance() != 0) out.push_back(c);
  return out;
}

}  // namespace kova::host
