// Log paths in the temporary folder: TEMP else /tmp, joined with '/', in a
// bounded buffer; a path that does not fit writes nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>

#include "platform/os/TempFolder.h"

namespace kova {
namespace {

// Sets TEMP (or removes it) for the life of the object.
class TempVariable {
 public:
  explicit TempVariable(const std::optional<std::string>& value) {
    if (const char* old = std::getenv("TEMP")) old_ = old;
    if (value) setenv("TEMP", value->c_str(), 1);
    else unsetenv("TEMP");
  }
  ~TempVariable() {
    if (old_) setenv("TEMP", old_->c_str(), 1);
    else unsetenv("TEMP");
  }

 private:
  std::optional<std::string> old_;
};

TEST(TempFolder, PathIsTempElseTmpJoinedWithSlash) {
  struct Case {
    std::optional<std::string> temp;
    const char* path;
  } cases[] = {
      {"/var/logs", "/var/logs/KOVA_PrCmd_log.txt"},
      {std::nullopt, "/tmp/KOVA_PrCmd_log.txt"},
      {"", "/tmp/KOVA_PrCmd_log.txt"},
  };
  for (const Case& c : cases) {
    TempVariable temp(c.temp);
    char buf[512];
    EXPECT_TRUE(TempFilePath("KOVA_PrCmd_log.txt", buf, sizeof buf));
    EXPECT_STREQ(buf, c.path);
  }
}

TEST(TempFolder, PathThatDoesNotFitIsRefusedWhole) {
  TempVariable temp{std::string("/abc")};
  char buf[14];  // "/abc/name.txt" is 13 characters
  EXPECT_TRUE(TempFilePath("name.txt", buf, sizeof buf));
  EXPECT_STREQ(buf, "/abc/name.txt");
  EXPECT_FALSE(TempFilePath("name.txtx", buf, sizeof buf));
  EXPECT_STREQ(buf, "");
}

TEST(TempFolder, AppendAddsLinesAndSkipsAPathTooLongForItsBuffer) {
  char dir[] = "/tmp/kova-tempfolder-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string log = std::string(dir) + "/t.log";
  {
    TempVariable temp{std::string(dir)};
    AppendTempLog("t.log", "one\n");
    AppendTempLog("t.log", "two\n");
  }
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "one\ntwo\n");
  std::remove(log.c_str());

  // A folder name longer than the 512-byte path buffer: nothing is written.
  const std::string longDir = std::string(dir) + "/" + std::string(600, 'x');
  {
    TempVariable temp{longDir};
    AppendTempLog("t.log", "lost\n");
  }
  EXPECT_FALSE(std::ifstream(log).good());
  rmdir(dir);
}

}  // namespace
}  // namespace kova
