// A file of named SHA-256 digests (one "name<TAB>digest" a line, '#' lines are
// comments) that fixed renders and tables are checked against. With the update
// variable set in the environment the file is written anew from what was
// computed instead (scripts/update-render-digests.sh sets it for every render
// digest file at once).
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace kova::test {

using NamedDigests = std::vector<std::pair<std::string, std::string>>;

inline std::map<std::string, std::string> ReadDigestFile(const std::string& path) {
  std::map<std::string, std::string> digests;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name, digest;
    if (fields >> name >> digest) digests[name] = digest;
  }
  return digests;
}

// Every computed digest equals the stored one of its name; or, when the
// environment variable `updateVariable` is set, the file is rewritten with
// `header` (a comment line) and the computed digests.
inline void CheckDigestFile(const std::string& path, const std::string& header, const NamedDigests& computed,
                            const char* updateVariable = "KOVA_UPDATE_RENDER_DIGESTS") {
  if (std::getenv(updateVariable) != nullptr) {
    std::ofstream out(path);
    out << "# " << header << '\n';
    for (const auto& [name, digest] : computed) out << name << '\t' << digest << '\n';
    ASSERT_TRUE(out.good()) << "could not write " << path;
    return;
  }
  const std::map<std::string, std::string> stored = ReadDigestFile(path);
  for (const auto& [name, digest] : computed) {
    auto it = stored.find(name);
    if (it == stored.end()) {
      ADD_FAILURE() << "no digest stored for " << name << " in " << path;
      continue;
    }
    EXPECT_EQ(digest, it->second) << name << " (" << path << ")";
  }
}

}  // namespace kova::test
