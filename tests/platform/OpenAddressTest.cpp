// Opening an address starts the opener program with the address as its one
// argument and no shell. The tests use an opener of their own that writes down
// what it was given; nothing is opened.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/os/OpenAddress.h"

namespace kova {
namespace {

namespace fs = std::filesystem;

class OpenAddressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kova-open-address-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    opener = dir / "recording-opener";
    // Writes its argument count and its arguments, one a line, then a marker line.
    const std::string out = (dir / "args").string();
    std::ofstream(opener) << "#!/bin/sh\nPATH=/usr/bin:/bin\n"
                             "{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; echo end; } > '"
                          << out << ".tmp'\nmv '" << out << ".tmp' '" << out << "'\n";
    chmod(opener.c_str(), 0755);
  }
  void TearDown() override { fs::remove_all(dir); }

  // What the opener wrote down; it runs on its own, so this waits for the file.
  std::string Recorded() {
    const fs::path args = dir / "args";
    for (int i = 0; i < 1000 && !fs::exists(args); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(args);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  fs::path dir, opener;
};

TEST_F(OpenAddressTest, AddressIsOneArgumentThatNoShellReads) {
  const std::string address = "https://example.invalid/a b;$(touch pwned)&x='1'";
  ASSERT_TRUE(OpenAddressWith(opener.c_str(), address.c_str()));
  EXPECT_EQ(Recorded(), "1\n" + address + "\nend\n");
  EXPECT_FALSE(fs::exists(dir / "pwned"));
  EXPECT_FALSE(fs::exists("pwned"));
}

TEST_F(OpenAddressTest, OpenerLookedUpOnPath) {
  const char* old = std::getenv("PATH");
  const std::string saved = old ? old : "";
  setenv("PATH", ("/nonexistent-folder:" + dir.string()).c_str(), 1);
  const bool started = OpenAddressWith("recording-opener", "https://example.invalid/");
  setenv("PATH", saved.c_str(), 1);
  ASSERT_TRUE(started);
  EXPECT_EQ(Recorded(), "1\nhttps://example.invalid/\nend\n");
}

TEST_F(OpenAddressTest, OpenerThatCannotStartIsAFailure) {
  const fs::path not_executable = dir / "plain-file";
  std::ofstream(not_executable) << "#!/bin/sh\n";
  const fs::path bad_interpreter = dir / "bad-interpreter";
  std::ofstream(bad_interpreter) << "#!/nonexistent/interpreter\n";
  chmod(bad_interpreter.c_str(), 0755);
  EXPECT_FALSE(OpenAddressWith((dir / "missing").c_str(), "https://example.invalid/"));
  EXPECT_FALSE(OpenAddressWith(not_executable.c_str(), "https://example.invalid/"));
  EXPECT_FALSE(OpenAddressWith(dir.c_str(), "https://example.invalid/"));  // a folder
  EXPECT_FALSE(OpenAddressWith(bad_interpreter.c_str(), "https://example.invalid/"));  // exec itself fails
  EXPECT_FALSE(OpenAddressWith("kova-no-such-opener-program", "https://example.invalid/"));
  EXPECT_FALSE(OpenAddressWith(nullptr, "https://example.invalid/"));
  EXPECT_FALSE(OpenAddressWith(opener.c_str(), nullptr));
  EXPECT_FALSE(fs::exists(dir / "args"));
}

}  // namespace
}  // namespace kova
