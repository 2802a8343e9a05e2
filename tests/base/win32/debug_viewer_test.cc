// DebugPrint through the system's own window messages to a viewer window of this process.
#include <windows.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/debug_output.h"

namespace {

constexpr wchar_t kViewerClass[] = L"MendwellTestDebugViewer";
constexpr char kViewerClassGbk[] = "MendwellTestDebugViewer";
constexpr char kViewerTitle[] = "Mendwell test viewer";

// What the viewer received, message by message.
struct ViewerLine {
  WPARAM sender;
  ULONG_PTR kind;
  std::string bytes;  // cbData bytes, terminator included
};

// A hidden top-level window on a thread of its own, as an outside viewer program would have; it
// records every WM_COPYDATA.
class TestViewer {
 public:
  TestViewer() : thread_([this] { Loop(); }) {
    std::unique_lock<std::mutex> lock(mutex_);
    ready_.wait(lock, [this] { return started_; });
  }
  ~TestViewer() {
    if (window_ != nullptr) PostMessageW(window_, WM_CLOSE, 0, 0);
    thread_.join();
  }
  TestViewer(const TestViewer&) = delete;
  TestViewer& operator=(const TestViewer&) = delete;

  HWND window() const { return window_; }
  std::vector<ViewerLine> lines() {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
  }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* viewer = reinterpret_cast<TestViewer*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_COPYDATA && viewer != nullptr) {
      const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      std::lock_guard<std::mutex> lock(viewer->mutex_);
      viewer->lines_.push_back({wParam, data->dwData,
                                std::string(static_cast<const char*>(data->lpData), data->cbData)});
      return TRUE;
    }
    if (message == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(window, message, wParam, lParam);
  }

  void Loop() {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = &TestViewer::WindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kViewerClass;
    RegisterClassW(&windowClass);
    HWND window = CreateWindowW(kViewerClass, L"Mendwell test viewer", WS_OVERLAPPED, 0, 0, 10, 10,
                                nullptr, nullptr, windowClass.hInstance, nullptr);
    if (window != nullptr)
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    {
      std::lock_guard<std::mutex> lock(mutex_);
      window_ = window;
      started_ = true;
    }
    ready_.notify_all();
    if (window == nullptr) return;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    UnregisterClassW(kViewerClass, windowClass.hInstance);
  }

  std::mutex mutex_;
  std::condition_variable ready_;
  bool started_ = false;
  HWND window_ = nullptr;
  std::vector<ViewerLine> lines_;
  std::thread thread_;
};

TEST(DebugViewerTest, AnAttachedViewerGetsEachLineAsCopyDataOne) {
  TestViewer viewer;
  // Wine needs an X display for windows (the test script gives the suite a virtual one).
  if (viewer.window() == nullptr && std::getenv("DISPLAY") == nullptr) {
    GTEST_SKIP() << "no display to make a window on";
  }
  ASSERT_NE(viewer.window(), nullptr);
  ASSERT_EQ(AttachDebugViewer(kViewerClassGbk, kViewerTitle), viewer.window());

  // "RootPath = 更新": GBK bytes go out unchanged, with their terminator.
  DebugPrint("RootPath = %s", "\xB8\xFC\xD0\xC2");
  DebugPrint("%s", std::string(300, 'x').c_str());
  const std::vector<ViewerLine> lines = viewer.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].kind, 1u);
  EXPECT_EQ(lines[0].sender, reinterpret_cast<WPARAM>(viewer.window()));
  EXPECT_EQ(lines[0].bytes, std::string("RootPath = \xB8\xFC\xD0\xC2", 16));
  EXPECT_EQ(lines[1].bytes, std::string(255, 'x') + '\0');

  // Attaching where no viewer runs detaches: lines are dropped again.
  EXPECT_EQ(AttachDebugViewer(kViewerClassGbk, "no such viewer"), nullptr);
  DebugPrint("dropped");
  EXPECT_EQ(viewer.lines().size(), 2u);
}

}  // namespace
