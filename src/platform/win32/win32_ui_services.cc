#include <windows.h>

#include <objbase.h>
#include <shellapi.h>

#include <cstring>
#include <string>

#include "platform/ui_services.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_path.h"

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

  bool ElevationOffered() override { return !ProcessIsElevated(); }

  bool StartElevated(const char* folder) override {
    if (folder == nullptr || folder[0] == '\0') return false;
    std::wstring executable(32768, L'\0');
    const DWORD n =
        ::GetModuleFileNameW(nullptr, executable.data(), static_cast<DWORD>(executable.size()));
    if (n == 0 || n >= executable.size()) return false;
    executable.resize(n);
    const std::wstring wideFolder = WidePath(folder);
    // The tool folder is never a drive's root, so no '\' precedes the closing quote.
    const std::wstring parameters = WideFromGbk(kAfterCopyArgument) + L" " +
                                    std::to_wstring(::GetCurrentProcessId()) + L" \"" + wideFolder +
                                    L"\"";
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC;
    info.lpVerb = L"runas";
    info.lpFile = executable.c_str();
    info.lpParameters = parameters.c_str();
    info.lpDirectory = wideFolder.c_str();
    info.nShow = SW_SHOWNORMAL;
    // The shell may hand the start to extensions of its own, which want COM on this thread.
    const HRESULT com =
        ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    // False too when the user refuses the rights in the system's own prompt.
    const bool started = ::ShellExecuteExW(&info) != FALSE;
    if (SUCCEEDED(com)) ::CoUninitialize();
    if (started && info.hProcess != nullptr) ::CloseHandle(info.hProcess);
    return started;
  }

 private:
  static bool ProcessIsElevated() {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
    TOKEN_ELEVATION elevation = {};
    DWORD size = 0;
    const bool known =
        ::GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size) != 0;
    ::CloseHandle(token);
    return known && elevation.TokenIsElevated != 0;
  }
};

}  // namespace

UiServices* DefaultUiServices() {
  static Win32UiServices services;
  return &services;
}
