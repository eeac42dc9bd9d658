/*
 * Checks that debug text goes to a sink only while one is set, and that the bitmap header structs
 * keep their fixed byte offsets.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/winui/WinGdi.h"
#include "platform/winui/WinUIStandIn.h"

namespace {

TEST(WinDebugOutput, LinesReachTheInstalledSinkOnlyWhileItIsInstalled) {
  OutputDebugStringA("before any sink\n");  // goes nowhere
  std::vector<std::string> lines;
  kova::winui::SetDebugSink([&lines](const std::string& text) { lines.push_back(text); });
  OutputDebugStringA("KOVA one\n");
  OutputDebugStringA(nullptr);
  OutputDebugStringA("");
  // The sink refers to lines, so it is removed before that vector goes away.
  kova::winui::SetDebugSink(nullptr);
  OutputDebugStringA("after removal\n");
  // Null is dropped but the empty text is passed on, so three calls leave two lines.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "KOVA one\n");
  EXPECT_EQ(lines[1], "");
}

TEST(WinGdiRecords, OffsetsAreTheSystemLayout) {
  EXPECT_EQ(offsetof(BITMAPINFOHEADER, biWidth), 4u);
  EXPECT_EQ(offsetof(BITMAPINFOHEADER, biPlanes), 12u);
  EXPECT_EQ(offsetof(BITMAPINFOHEADER, biBitCount), 14u);
  EXPECT_EQ(offsetof(BITMAPINFOHEADER, biCompression), 16u);
  EXPECT_EQ(offsetof(BITMAPINFOHEADER, biClrImportant), 36u);
  EXPECT_EQ(offsetof(BITMAPINFO, bmiColors), 40u);
}

}  // namespace
