// Finding the game's windows on an X display by their exact titles. Runs where a display is
// available (the build runs it under a virtual one when it can); skipped otherwise.
#include <gtest/gtest.h>
// After the test framework: Xlib defines None as a macro.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/ui_services.h"

namespace {

class X11WindowSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || name[0] == '\0' || (display_ = XOpenDisplay(nullptr)) == nullptr) {
      GTEST_SKIP() << "no X display";
    }
  }
  void TearDown() override {
    if (display_ != nullptr) XCloseDisplay(display_);
  }

  // A top-level window titled by _NET_WM_NAME (UTF-8) or by WM_NAME alone (Latin-1).
  Window OpenWindow(const std::string& title, bool netName) {
    Window window =
        XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 50, 20, 0, 0, 0);
    if (netName) {
      XChangeProperty(display_, window, XInternAtom(display_, "_NET_WM_NAME", False),
                      XInternAtom(display_, "UTF8_STRING", False), 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(title.data()),
                      static_cast<int>(title.size()));
    } else {
      XStoreName(display_, window, title.c_str());
    }
    XMapWindow(display_, window);
    XSync(display_, False);
    return window;
  }

  Display* display_ = nullptr;
};

TEST_F(X11WindowSearchTest, FindsExactTitlesOnly) {
  UiServices* ui = CurrentUiServices();
  // OrvaneOnline 更新工具, the GBK title asked for, shown as UTF-8 by the window.
  const char* updaterGbk = "OrvaneOnline \xB8\xFC\xD0\xC2\xB9\xA4\xBE\xDF";
  EXPECT_EQ(ui->FindTopWindow(nullptr, updaterGbk), nullptr);
  Window updater =
      OpenWindow("OrvaneOnline \xE6\x9B\xB4\xE6\x96\xB0\xE5\xB7\xA5\xE5\x85\xB7", true);
  Window client = OpenWindow("Orvane2.5D", false);
  Window nearMiss = OpenWindow("Orvane  Online", true);

  WindowHandle found = ui->FindTopWindow(nullptr, updaterGbk);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(found), updater);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(ui->FindTopWindow(nullptr, "Orvane2.5D")), client);
  EXPECT_EQ(ui->FindTopWindow(nullptr, "Orvane Online"), nullptr);
  EXPECT_EQ(ui->FindTopWindow(nullptr, "OrvaneOnline\xB8\xFC\xD0\xC2\xB9\xA4\xBE\xDF"), nullptr);
  EXPECT_EQ(ui->FindTopWindow(nullptr, "Orvane2.5"), nullptr);

  XDestroyWindow(display_, updater);
  XDestroyWindow(display_, client);
  XDestroyWindow(display_, nearMiss);
  XSync(display_, False);
  EXPECT_EQ(ui->FindTopWindow(nullptr, updaterGbk), nullptr);
}

TEST(X11WindowSearchWithoutDisplayTest, FindsNothing) {
  const char* previous = std::getenv("DISPLAY");
  std::string saved = previous != nullptr ? previous : "";
  unsetenv("DISPLAY");
  EXPECT_EQ(CurrentUiServices()->FindTopWindow(nullptr, "Orvane2.5D"), nullptr);
  if (previous != nullptr) setenv("DISPLAY", saved.c_str(), 1);
}

}  // namespace
