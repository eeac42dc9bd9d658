// The host's suite registry behind SPBasicSuite: suites offered by name and
// version, each of which can be switched off, with acquire/release counts per
// suite so an unbalanced command is seen.
#pragma once
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/ae/EffectAPI.h"

namespace kova::host {

struct SuiteCount {
  std::string name;
  int32_t version = 0;
  int acquires = 0;  // successful
  int releases = 0;
  int misses = 0;  // asked for while not offered or switched off
  int balance() const { return acquires - releases; }
};

class SuiteBroker {
 public:
  static constexpr int32_t kAllVersions = -1;

  // Offers (or replaces) a suite table.
  void Offer(const std::string& name, int32_t version, const void* table);
  // Switches a suite off (every version with kAllVersions) or on again.
  void Disable(const std::string& name, int32_t version = kAllVersions);
  void Enable(const std::string& name, int32_t version = kAllVersions);

  // The SPBasicSuite operations.
  SPErr Acquire(const char* name, int32_t version, const void** suite);
  SPErr Release(const char* name, int32_t version);

  // Every suite that was asked for, in name/version order.
  std::vector<SuiteCount> Counts() const;
  SuiteCount Count(const std::string& name, int32_t version) const;
  // Suites acquired more often than released (or the reverse).
  std::vector<SuiteCount> Unbalanced() const;
  bool Balanced() const { return Unbalanced().empty(); }

 private:
  using Key = std::pair<std::string, int32_t>;
  bool AvailableLocked(const Key& key) const;

  mutable std::mutex mutex_;
  std::map<Key, const void*> tables_;
  std::map<Key, bool> disabled_;  // version kAllVersions covers the name
  std::map<Key, SuiteCount> counts_;
};

}  // namespace kova::host
