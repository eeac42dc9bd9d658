// The file dialog goes through the host's dialog suite: the request reaches it
// as given, the path buffer is 260 bytes and starts empty, and every way of
// not getting a path counts as cancelled.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "FakeBroker.h"
#include "platform/os/FileDialog.h"

namespace kova {
namespace {

struct Seen {
  int calls = 0;
  const KOVA_FileDialogRequest* request = nullptr;
  A_long path_size = 0;
  bool started_empty = false;
  std::string answer;  // copied into the buffer (not bounded: the layer must cut it)
  A_long result = 1;
} g_seen;

// Plays the host's dialog: notes the call in g_seen, copies the prepared answer and returns the
// chosen result, where 0 stands for a cancelled dialog.
A_long FakeRun(const KOVA_FileDialogRequest* request, char* path, A_long path_size) {
  ++g_seen.calls;
  g_seen.request = request;
  g_seen.path_size = path_size;
  g_seen.started_empty = path[0] == '\0';
  // No terminator is added, so a test that wants a proper path ends its answer with '\0' itself.
  std::memcpy(path, g_seen.answer.data(), std::min<size_t>(g_seen.answer.size(), size_t(path_size)));
  return g_seen.result;
}
const KOVA_FileDialogSuite1 kDialogs{FakeRun};

// The '\0' written at the end and the literal's own one form the empty text that closes the pair
// list.
const char kFilters[] = "Text (*.txt)\0*.txt\0All Files (*.*)\0*.*\0";

class FileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // g_seen outlives a test, so each one starts afresh with result 1 and an empty answer.
    g_seen = Seen{};
    broker.Offer(kKOVAFileDialogSuite, kKOVAFileDialogSuiteVersion1, &kDialogs);
  }
  // A zero balance shows that acquired suites were given back, also after a cancelled dialog.
  void TearDown() override { EXPECT_EQ(broker.Balance(), 0); }
  test::FakeBroker broker;
  KOVA_FileDialogRequest request{KOVA_FileDialog_SAVE, 0x80A, "txt", kFilters, 1};
};

TEST_F(FileDialogTest, RequestReachesTheHostAndThePathComesBack) {
  g_seen.answer = std::string("/home/user/a.txt") + '\0';
  FileDialogPath path;
  // With the buffer full of 'x', started_empty can be true only when RunFileDialog clears it.
  std::memset(path, 'x', sizeof path);
  ASSERT_TRUE(RunFileDialog(broker.basic(), request, path));
  EXPECT_STREQ(path, "/home/user/a.txt");
  EXPECT_EQ(g_seen.request, &request);
  EXPECT_EQ(g_seen.path_size, 260);
  EXPECT_TRUE(g_seen.started_empty);
}

TEST_F(FileDialogTest, CancelledEmptyOrNoDialogGivesNoPath) {
  FileDialogPath path;
  g_seen.answer = std::string("/a.txt") + '\0';
  g_seen.result = 0;
  EXPECT_FALSE(RunFileDialog(broker.basic(), request, path));
  EXPECT_STREQ(path, "");
  g_seen.result = 1;
  g_seen.answer = std::string(1, '\0');
  EXPECT_FALSE(RunFileDialog(broker.basic(), request, path));
  broker.Withhold(kKOVAFileDialogSuite, kKOVAFileDialogSuiteVersion1);
  g_seen.answer = std::string("/a.txt") + '\0';
  EXPECT_FALSE(RunFileDialog(broker.basic(), request, path));
  EXPECT_FALSE(RunFileDialog(nullptr, request, path));
  // Only the first two runs reach FakeRun; the withheld suite and the null broker stop before it.
  EXPECT_EQ(g_seen.calls, 2);
}

TEST_F(FileDialogTest, UnterminatedAnswerIsCutToTheBuffer) {
  // These 401 characters fill all 260 bytes without a '\0'; the last byte has to become the
  // terminator, which leaves 259.
  g_seen.answer = "/" + std::string(400, 'a');
  FileDialogPath path;
  ASSERT_TRUE(RunFileDialog(broker.basic(), request, path));
  EXPECT_EQ(std::strlen(path), 259u);
}

TEST(FileDialogFilters, PairsUpToTheEmptyText) {
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(FileDialogFilterPairs(kFilters), (Pairs{{"Text (*.txt)", "*.txt"}, {"All Files (*.*)", "*.*"}}));
  EXPECT_EQ(FileDialogFilterPairs(""), Pairs{});
  EXPECT_EQ(FileDialogFilterPairs(nullptr), Pairs{});
}

}  // namespace
}  // namespace kova
