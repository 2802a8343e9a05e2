// The window services on Windows: a debug line reaches a viewer window as WM_COPYDATA, and a
// window is found by its exact (GBK) title. The viewer is a hidden window of the test's own
// class on a thread with a message loop.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "platform/ui_services.h"

namespace {

constexpr wchar_t kViewerClass[] = L"MendwellTestViewer";
// 调试窗口 (debug window) in GBK and UTF-16.
constexpr char kGbkTitle[] = "\xB5\xF7\xCA\xD4\xB4\xB0\xBF\xDA";
constexpr wchar_t kWideTitle[] = L"\u8C03\u8BD5\u7A97\u53E3";

struct Received {
  ULONG_PTR dwData = 0;
  DWORD cbData = 0;
  std::string bytes;
  WPARAM wParam = 0;
  int count = 0;
};
Received g_received;

LRESULT CALLBACK ViewerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPYDATA) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    g_received.dwData = data->dwData;
    g_received.cbData = data->cbData;
    g_received.bytes.assign(static_cast<const char*>(data->lpData), data->cbData);
    g_received.wParam = wParam;
    ++g_received.count;
    return TRUE;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

class ViewerWindow {
 public:
  ViewerWindow() {
    thread_ = std::thread([this] {
      WNDCLASSW windowClass = {};
      windowClass.lpfnWndProc = &ViewerProc;
      windowClass.hInstance = ::GetModuleHandleW(nullptr);
      windowClass.lpszClassName = kViewerClass;
      ::RegisterClassW(&windowClass);
      HWND window = ::CreateWindowExW(0, kViewerClass, kWideTitle, WS_OVERLAPPEDWINDOW, 0, 0, 100,
                                      100, nullptr, nullptr, windowClass.hInstance, nullptr);
      threadId_ = ::GetCurrentThreadId();
      window_.store(window);
      created_.store(true);
      MSG message;
      while (::GetMessageW(&message, nullptr, 0, 0) > 0) ::DispatchMessageW(&message);
      if (window != nullptr) ::DestroyWindow(window);
    });
    while (!created_.load()) std::this_thread::yield();
  }
  ~ViewerWindow() {
    ::PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
    thread_.join();
  }
  HWND window() const { return window_.load(); }

 private:
  std::thread thread_;
  std::atomic<HWND> window_{nullptr};
  std::atomic<bool> created_{false};
  DWORD threadId_ = 0;
};

TEST(Win32DebugViewerTest, ALineArrivesAsCopyDataWithItsTerminator) {
  ViewerWindow viewer;
  ASSERT_NE(viewer.window(), nullptr);
  g_received = Received();
  // "RootPath = 更新\r\n", the GBK bytes unchanged.
  const char line[] = "RootPath = \xB8\xFC\xD0\xC2\r\n";
  CurrentUiServices()->SendDebugLine(viewer.window(), line);
  // Sent, not posted: it has been handled when the call returns.
  EXPECT_EQ(g_received.count, 1);
  EXPECT_EQ(g_received.dwData, 1u);
  EXPECT_EQ(g_received.cbData, std::strlen(line) + 1);
  EXPECT_EQ(g_received.bytes, std::string(line, sizeof line));
  EXPECT_EQ(g_received.wParam, reinterpret_cast<WPARAM>(viewer.window()));
}

TEST(Win32DebugViewerTest, WindowsAreFoundByTheirExactTitle) {
  ViewerWindow viewer;
  ASSERT_NE(viewer.window(), nullptr);
  UiServices* ui = CurrentUiServices();
  EXPECT_EQ(ui->FindTopWindow(nullptr, kGbkTitle), viewer.window());
  EXPECT_EQ(ui->FindTopWindow("MendwellTestViewer", nullptr), viewer.window());
  EXPECT_EQ(ui->FindTopWindow("MendwellTestViewer", kGbkTitle), viewer.window());
  EXPECT_EQ(ui->FindTopWindow(nullptr, "\xB5\xF7\xCA\xD4 \xB4\xB0\xBF\xDA"), nullptr);
  EXPECT_EQ(ui->FindTopWindow("OtherClass", kGbkTitle), nullptr);
  EXPECT_EQ(ui->FindTopWindow(nullptr, nullptr), nullptr);
}

}  // namespace
