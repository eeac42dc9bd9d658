// A fresh folder named by TEMP for a test's lifetime (removed with it), and the
// lines of a file in it: where the filters write their logs and dumps.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kova::test {

class TempEnvFolder {
 public:
  explicit TempEnvFolder(const std::string& prefix) {
    path_ = std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    setenv("TEMP", path_.c_str(), 1);
  }
  ~TempEnvFolder() {
    unsetenv("TEMP");
    std::filesystem::remove_all(path_);
  }
  TempEnvFolder(const TempEnvFolder&) = delete;
  TempEnvFolder& operator=(const TempEnvFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::vector<std::string> Lines(const std::string& name) const {
    std::vector<std::string> lines;
    std::ifstream in(path_ / name);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  bool Has(const std::string& line, const std::string& name) const {
    for (const std::string& l : Lines(name))
      if (l == line) return true;
    return false;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace kova::test
