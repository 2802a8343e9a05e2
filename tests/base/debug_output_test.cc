#include "base/debug_output.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/ui_services.h"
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
  // The percent signs arrive in an argument. They would be damaged if the finished text were used
  // as a format again on its way to the box or the viewer.
  ErrorBox("%s", "100% sure %d");
  ErrorBox("%s", std::string(400, 'y').c_str());
  ASSERT_EQ(ui.boxes.size(), 3u);
  EXPECT_EQ(ui.boxes[0], "g_MemAlloc() Failed, Size = 12");
  EXPECT_EQ(ui.boxes[1], "100% sure %d");
  EXPECT_EQ(ui.boxes[2], std::string(259, 'y'));
  // Each ErrorBox call also sends its text to the viewer, hence three lines without any
  // DebugPrint.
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

// Message boxes written to standard error, where the death test reads them; a system's own box
// would wait for a user.
class BoxesToStandardError final : public UiServices {
 public:
  BoxesToStandardError() : previous_(InstallUiServices(this)) {}
  ~BoxesToStandardError() override { InstallUiServices(previous_); }
  WindowHandle FindTopWindow(const char*, const char*) override { return nullptr; }
  void SendDebugLine(WindowHandle, const char*) override {}
  // EXPECT_EXIT matches its pattern against the child's standard error, so the text has to be
  // written there to be seen.
  void ShowMessageBox(WindowHandle, const char* text, const char*) override {
    std::fprintf(stderr, "%s\n", text);
  }

 private:
  UiServices* previous_;
};

TEST(DebugOutputDeathTest, AssertFailedShowsTheLineAndExitsWithCodeOne) {
  // The block runs in the child process. Installing the fake there leaves the services of the test
  // process alone.
  EXPECT_EXIT(
      {
        BoxesToStandardError boxes;
        AssertFailed("io", 12);
      },
      ::testing::ExitedWithCode(1), "Assert failed in io, line = 12");
  // A file name containing "%d" must come out as it is, which holds only if the name is passed as
  // an argument and not as part of the format.
  EXPECT_EXIT(
      {
        BoxesToStandardError boxes;
        AssertFailed("100%d.cc", 7);
      },
      ::testing::ExitedWithCode(1), "Assert failed in 100%d.cc, line = 7");
}

}  // namespace
