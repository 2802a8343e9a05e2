/*
 * Finds top-level windows, sends debug text to a viewer window and shows message boxes. Class
 * names, titles and box texts go through GBK conversion to the wide calls, while a debug line
 * travels as raw bytes. The one shared object keeps no state between calls.
 */
#include <windows.h>

#include <cstring>

#include "platform/ui_services.h"
#include "platform/win32/wide_text.h"

namespace {

// The system's own windows and message boxes; texts converted from GBK at the call.
class Win32UiServices final : public UiServices {
 public:
  WindowHandle FindTopWindow(const char* className, const char* title) override {
    if (className == nullptr && title == nullptr) return nullptr;
    const std::wstring wideClass = className != nullptr ? WideFromGbk(className) : std::wstring();
    const std::wstring wideTitle = title != nullptr ? WideFromGbk(title) : std::wstring();
    // A null stays null, which matches any class or title; an empty string would be a criterion of
    // its own.
    return ::FindWindowW(className != nullptr ? wideClass.c_str() : nullptr,
                         title != nullptr ? wideTitle.c_str() : nullptr);
  }

  void SendDebugLine(WindowHandle viewer, const char* text) override {
    if (viewer == nullptr || text == nullptr) return;
    // SendMessageW returns only once the viewer has handled the message, so `data` on the stack
    // and the caller's `text` live long enough.
    auto* window = static_cast<HWND>(viewer);
    // The viewer takes the bytes as they are, terminator included.
    COPYDATASTRUCT data = {};
    data.dwData = 1;
    // "abc" is sent as 4 bytes.
    data.cbData = static_cast<DWORD>(std::strlen(text) + 1);
    data.lpData = const_cast<char*>(text);
    ::SendMessageW(window, WM_COPYDATA, reinterpret_cast<WPARAM>(window),
                   reinterpret_cast<LPARAM>(&data));
  }

  void ShowMessageBox(WindowHandle owner, const char* text, const char* caption) override {
    const std::wstring wideText = WideFromGbk(text != nullptr ? text : "");
    // A null caption is passed on as null, for which Windows shows its default title.
    const std::wstring wideCaption = caption != nullptr ? WideFromGbk(caption) : std::wstring();
    ::MessageBoxW(static_cast<HWND>(owner), wideText.c_str(),
                  caption != nullptr ? wideCaption.c_str() : nullptr, MB_OK);
  }
};

}  // namespace

UiServices* DefaultUiServices() {
  static Win32UiServices services;
  return &services;
}
