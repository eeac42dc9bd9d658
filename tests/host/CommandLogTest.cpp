// The editing host's command log "KOVA_PrCmd_log.txt": at most 200 lines per
// process. Each case runs in a fresh child process (the budget is per process).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <regex>
#include <sys/stat.h>
#include <thread>

#include "HostTestSupport.h"
#include "host/Session.h"

namespace kova::host {
namespace {

constexpr PF_Cmd kCommands[] = {PF_Cmd_ABOUT, PF_Cmd(2), PF_Cmd_GLOBAL_SETDOWN, PF_Cmd_DO_DIALOG, PF_Cmd(40)};
constexpr const char* kLogName = "KOVA_PrCmd_log.txt";

// 8 threads x 100 commands from one session with TEMP set to `temp`. False when a
// command returned an error.
bool SendCommands(Personality personality, const std::string& temp) {
  setenv("TEMP", temp.c_str(), 1);
  Session session(test::BuiltModule(), HostOptions{personality, 1});
  std::atomic<int> errors{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 100; ++i)
        if (session.Run(kCommands[(t + i) % 5]).err != 0) ++errors;
    });
  for (std::thread& th : threads) th.join();
  return errors == 0 && session.suites().Balanced();
}

int LogLinesCheck(Personality personality, int expected_lines) {
  test::TempDir dir;
  if (!SendCommands(personality, dir.path())) {
    std::cerr << "a command failed\n";
    return 1;
  }
  std::ifstream log(dir.File(kLogName));
  if (expected_lines == 0) return log ? (std::cerr << "log written\n", 1) : 0;
  const std::regex line_re("EffectMain cmd=(0|2|3|9|40)");
  int lines = 0;
  for (std::string line; std::getline(log, line); ++lines)
    if (!std::regex_match(line, line_re)) return (std::cerr << "bad line: " << line << "\n", 1);
  if (lines != expected_lines) return (std::cerr << lines << " lines\n", 1);
  return 0;
}

int UnwritableFolderCheck() {
  test::TempDir dir;
  const std::string file = dir.File("plain-file");
  std::ofstream(file) << "x";
  // A folder below a plain file cannot be created or written, not even by root.
  return SendCommands(Personality::EditingHost, file + "/sub") ? 0 : 1;
}

class CommandLogDeathTest : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(CommandLogDeathTest, EditingHostLogsExactlyTheFirst200Commands) {
  EXPECT_EXIT(std::exit(LogLinesCheck(Personality::EditingHost, 200)), ::testing::ExitedWithCode(0), "");
}

TEST_F(CommandLogDeathTest, EffectHostLogsNothing) {
  EXPECT_EXIT(std::exit(LogLinesCheck(Personality::EffectHost, 0)), ::testing::ExitedWithCode(0), "");
}

TEST_F(CommandLogDeathTest, UnwritableFolderIsNoError) {
  EXPECT_EXIT(std::exit(UnwritableFolderCheck()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace kova::host
