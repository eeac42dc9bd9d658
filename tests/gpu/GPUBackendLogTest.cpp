// The GPU backend log "KOVA_GPUBackend.log": its budget, its line, and silence
// when the folder cannot take it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "gpu/GPUBackendLog.h"

namespace kova {
namespace {

// A fresh TEMP folder for the test's lifetime.
class BackendLogFolder {
 public:
  BackendLogFolder() {
    // The process id separates test processes running side by side, and the object's address
    // separates folders alive in the same process.
    path_ = std::filesystem::temp_directory_path() / ("kova-backend-log-" + std::to_string(::getpid()) + "-" +
                                                      std::to_string(reinterpret_cast<uintptr_t>(this)));
    std::filesystem::create_directories(path_);
    // The log writer finds its folder through TEMP, so this object must exist before a test writes
    // its first line.
    setenv("TEMP", path_.c_str(), 1);
  }
  ~BackendLogFolder() {
    unsetenv("TEMP");
    std::filesystem::remove_all(path_);
  }
  // Returns an empty list when the log file was never created, since reading from a stream that
  // failed to open yields no lines.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::ifstream in(path_ / kGPUBackendLogName);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

TEST(GPUBackendLog, BudgetWritesTheFirst600ThenEvery120th) {
  // Past 600 only multiples of 120 are written: 720 is 6 * 120 and passes, while its neighbours
  // 719 and 721 do not.
  const struct { uint32_t n; bool written; } cases[] = {
      {1, true}, {600, true}, {601, false}, {719, false}, {720, true}, {721, false}, {840, true}, {1200, true}};
  for (const auto& c : cases) EXPECT_EQ(GPUBackendLineWithinBudget(c.n), c.written) << c.n;

  BackendLogFolder folder;
  // A counter local to the test starts the budget at 0, whatever other tests have logged.
  std::atomic<uint32_t> counter{0};
  for (int i = 1; i <= 1000; ++i)
    WriteGPUBackendLine(counter, {"AE", "render", "CUDA", 1, true, "32f", "4x4", i, "dispatch"});
  std::set<int> statuses;
  // Each call passes its own number i as the status, so the status values in the file tell which
  // calls were written. The 7 skips the characters of "status=".
  for (const std::string& line : folder.Lines()) statuses.insert(std::stoi(line.substr(line.find("status=") + 7)));
  std::set<int> expected;
  for (int i = 1; i <= 600; ++i) expected.insert(i);
  // After 600, the multiples of 120 up to 1000 are 720, 840 and 960; the next, 1080, is never
  // reached.
  expected.insert({720, 840, 960});
  EXPECT_EQ(statuses, expected);
}

TEST(GPUBackendLog, EffectHostLineWithFrameworkNamesAndDefaults) {
  BackendLogFolder folder;
  LogGPUBackend("render", 1, 1, 1, "32f", 1920, 1080, 0, "native_success");
  // Null texts must become words: "unknown" for phase and surface, "none" for detail. The zero
  // flags give gpu=0 and path=cpu-fallback.
  LogGPUBackend(nullptr, 4, 0, 0, nullptr, 7, 5, -512, nullptr);
  const std::vector<std::string> lines = folder.Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0],
            "host=AE phase=render framework=OpenCL gpu=1 path=native surface=32f size=1920x1080 status=0 "
            "detail=native_success");
  EXPECT_EQ(lines[1],
            "host=AE phase=unknown framework=DirectX gpu=0 path=cpu-fallback surface=unknown size=7x5 status=-512 "
            "detail=none");
  const struct { int framework; const char* name; } names[] = {
      {0, "Unknown"}, {1, "OpenCL"}, {2, "Metal"}, {3, "CUDA"}, {4, "DirectX"}, {5, "Unknown"}, {-1, "Unknown"}};
  // Numbers outside 1 to 4, negative ones included, must give "Unknown" and not index past the
  // names.
  for (const auto& n : names) EXPECT_STREQ(EffectHostFrameworkName(n.framework), n.name) << n.framework;
}

TEST(GPUBackendLog, FolderThatCannotTakeTheFileWritesNothing) {
  BackendLogFolder folder;
  const std::filesystem::path plain = folder.path() / "plain-file";
  std::ofstream(plain) << "x";
  setenv("TEMP", (plain / "sub").c_str(), 1);  // below a plain file: cannot be opened
  LogGPUBackend("render", 3, 1, 1, "32f", 2, 2, 0, "dispatch");
  setenv("TEMP", std::string(600, 'd').c_str(), 1);  // a path that does not fit
  LogGPUBackend("render", 3, 1, 1, "32f", 2, 2, 0, "dispatch");
  // The plain file still holds its single "x", so neither call wrote into it, and reaching this
  // line shows that both returned without throwing.
  EXPECT_EQ(std::filesystem::file_size(plain), 1u);
}

}  // namespace
}  // namespace kova
