// The dialog's taskbar button against the system's own shell object, on a window of the test's.
// Wine has the object and takes every call; a system without it must see nothing happen.
#include "app/win32/taskbar_button.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/win32/com_apartment.h"

namespace {

using Mode = TaskbarButtonState::Mode;
using Progress = TaskbarButtonState::Progress;

// Every state the dialog shows, in the order of a failed run and then of a successful one.
const std::vector<Progress> kRuns = {
    {Mode::kNormal, 0, 100}, {Mode::kNormal, 40, 100},  {Mode::kError, 1, 1},
    {Mode::kNone, 0, 0},     {Mode::kNormal, 100, 100}, {Mode::kNone, 0, 0},
};

// A top-level window with a button of its own on the taskbar, gone at the end of the test.
class TaskbarButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ =
        CreateWindowExW(WS_EX_APPWINDOW, L"STATIC", L"taskbar button test", WS_OVERLAPPEDWINDOW, 0,
                        0, 200, 80, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    if (window_ != nullptr) DestroyWindow(window_);
  }

  ComApartment com_;
  HWND window_ = nullptr;
};

TEST_F(TaskbarButtonTest, BeforeTheShellMadeTheButtonNothingIsShown) {
  TaskbarButton button(window_);
  for (const Progress& progress : kRuns) EXPECT_FALSE(button.Show(progress));
  // The flash needs no shell object.
  button.Flash();
  button.StopFlash();
}

TEST_F(TaskbarButtonTest, OnceConnectedTheShellTakesEveryState) {
  TaskbarButton button(window_);
  if (!button.Connect()) GTEST_SKIP() << "this system has no ITaskbarList3";
  for (const Progress& progress : kRuns) EXPECT_TRUE(button.Show(progress));
  // The shell made the button again (it started anew): a fresh object, the old one let go.
  ASSERT_TRUE(button.Connect());
  for (const Progress& progress : kRuns) EXPECT_TRUE(button.Show(progress));
}

// Without COM on the thread the object cannot be had: the button stays as the system drew it.
TEST(TaskbarButtonWithoutComTest, ConnectFailsAndShowsNothing) {
  HWND window = CreateWindowExW(WS_EX_APPWINDOW, L"STATIC", L"no com", WS_OVERLAPPEDWINDOW, 0, 0,
                                200, 80, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(window, nullptr);
  {
    TaskbarButton button(window);
    EXPECT_FALSE(button.Connect());
    for (const Progress& progress : kRuns) EXPECT_FALSE(button.Show(progress));
  }
  DestroyWindow(window);
}

}  // namespace
