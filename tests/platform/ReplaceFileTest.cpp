// Replacing a file whole: new contents, kept permission bits, and failures
// that leave the folder as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/os/ReplaceFile.h"

namespace kova {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

int Entries(const fs::path& dir) {
  int n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++n;
  return n;
}

class ReplaceFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kova-replace-file-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(ReplaceFileTest, NewFileAndReplacementKeepingPermissionBits) {
  const fs::path target = dir / "a.txt";
  ASSERT_TRUE(ReplaceFileContents(target.c_str(), "first", 5));
  EXPECT_EQ(ReadAll(target), "first");
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  ASSERT_TRUE(ReplaceFileContents(target.c_str(), "second\r\n", 8));
  EXPECT_EQ(ReadAll(target), "second\r\n");
  struct stat st{};
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  ASSERT_TRUE(ReplaceFileContents(target.c_str(), nullptr, 0));
  EXPECT_EQ(ReadAll(target), "");
  EXPECT_EQ(Entries(dir), 1);
}

TEST_F(ReplaceFileTest, FailuresLeaveTheFolderAsItWas) {
  EXPECT_FALSE(ReplaceFileContents(nullptr, "x", 1));
  EXPECT_FALSE(ReplaceFileContents("", "x", 1));
  EXPECT_FALSE(ReplaceFileContents((dir / "a.txt").c_str(), nullptr, 1));
  EXPECT_FALSE(ReplaceFileContents((dir / "missing" / "a.txt").c_str(), "x", 1));
  // A folder in the target's place cannot be replaced by a file.
  const fs::path folder = dir / "taken";
  fs::create_directory(folder);
  fs::path inside = folder / "keep.txt";
  std::ofstream(inside) << "kept";
  EXPECT_FALSE(ReplaceFileContents(folder.c_str(), "x", 1));
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(ReadAll(inside), "kept");
  EXPECT_EQ(Entries(dir), 1);
}

// A name of the longest a folder entry may have (255 bytes) is replaced like
// any other: the temporary file beside it has a short name of its own.
TEST_F(ReplaceFileTest, LongestNameWorks) {
  const fs::path target = dir / std::string(255, 'n');
  ASSERT_TRUE(ReplaceFileContents(target.c_str(), "first", 5));
  ASSERT_TRUE(ReplaceFileContents(target.c_str(), "second", 6));
  EXPECT_EQ(ReadAll(target), "second");
  EXPECT_EQ(Entries(dir), 1);
}

// Only a regular file is replaced; a link is followed to the file it names (made
// when missing) and stays a link.
TEST_F(ReplaceFileTest, LinksAreFollowedAndSpecialFilesRefused) {
  const fs::path pipe = dir / "pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_FALSE(ReplaceFileContents(pipe.c_str(), "x", 1));
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(pipe)));
  const fs::path to_device = dir / "device";
  fs::create_symlink("/dev/null", to_device);
  EXPECT_FALSE(ReplaceFileContents(to_device.c_str(), "x", 1));
  EXPECT_EQ(Entries(dir), 2);

  const fs::path file = dir / "file", link = dir / "link";
  std::ofstream(file) << "old";
  fs::create_symlink("file", link);
  ASSERT_TRUE(ReplaceFileContents(link.c_str(), "new", 3));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadAll(file), "new");

  const fs::path dangling = dir / "dangling";
  fs::create_symlink("made", dangling);
  ASSERT_TRUE(ReplaceFileContents(dangling.c_str(), "made", 4));
  EXPECT_TRUE(fs::is_symlink(dangling));
  EXPECT_EQ(ReadAll(dir / "made"), "made");
  EXPECT_EQ(Entries(dir), 6);
}

}  // namespace
}  // namespace kova
