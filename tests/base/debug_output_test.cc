#include "base/debug_output.h"

#include <gtest/gtest.h>

#include <string>

#include "support/base/recording_ui.h"

namespace {

TEST(DebugOutputTest, LinesAreDroppedWithoutAViewer) {
  RecordingUi ui(false);
  DebugPrint("%s %d", "dropped", 1);
  EXPECT_TRUE(ui.debugLines.empty());
  EXPECT_TRUE(ui.boxes.empty());
}

TEST(DebugOutputTest, LinesReachAnAttachedViewerCutTo255Characters) {
  RecordingUi ui(true);
  DebugPrint("RootPath = %s", ".");
  DebugPrint("%s", std::string(400, 'x').c_str());
  ASSERT_EQ(ui.debugLines.size(), 2u);
  EXPECT_EQ(ui.debugLines[0], "RootPath = .");
  EXPECT_EQ(ui.debugLines[1], std::string(255, 'x'));
}

TEST(DebugOutputTest, ErrorBoxShowsTheFormattedTextUnchanged) {
  RecordingUi ui(true);
  ErrorBox("g_MemAlloc() Failed, Size = %d", 12);
  ErrorBox("%s", "100% sure %d");
  ErrorBox("%s", std::string(400, 'y').c_str());
  ASSERT_EQ(ui.boxes.size(), 3u);
  EXPECT_EQ(ui.boxes[0], "g_MemAlloc() Failed, Size = 12");
  EXPECT_EQ(ui.boxes[1], "100% sure %d");
  EXPECT_EQ(ui.boxes[2], std::string(259, 'y'));
  ASSERT_EQ(ui.debugLines.size(), 3u);
  EXPECT_EQ(ui.debugLines[1], "100% sure %d");
  EXPECT_EQ(ui.debugLines[2], std::string(255, 'y'));
}

TEST(DebugOutputTest, ErrorBoxWithoutViewerStillShowsTheBox) {
  RecordingUi ui(false);
  ErrorBox("MemStack : Chunk over flow");
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0], "MemStack : Chunk over flow");
  EXPECT_TRUE(ui.debugLines.empty());
}

TEST(DebugOutputDeathTest, AssertFailedShowsTheLineAndExitsWithCodeOne) {
  // The platform's own message box writes the text to standard error.
  EXPECT_EXIT(AssertFailed("io", 12), ::testing::ExitedWithCode(1),
              "Assert failed in io, line = 12");
  EXPECT_EXIT(AssertFailed("100%d.cc", 7), ::testing::ExitedWithCode(1),
              "Assert failed in 100%d.cc, line = 7");
}

}  // namespace
