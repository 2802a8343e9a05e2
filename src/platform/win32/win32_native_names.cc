#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "platform/native_names.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_path.h"

// The programs take their arguments and folder names from Windows as UTF-16 and carry them as
// UTF-8 (as the C++ library's file-system paths do), whatever the ANSI code page is.
std::string SystemNameFromNative(const std::string& native) {
  return GbkFromWide(WideFromUtf8(native));
}

std::string SystemPathFromNative(const std::string& native) {
  const std::wstring wide = native.empty() ? L"." : WideFromUtf8(native);
  const DWORD needed = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return std::string();
  std::wstring full(needed, L'\0');
  const DWORD n = ::GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
  if (n == 0 || n >= needed) return std::string();
  full.resize(n);
  return SystemPathFromWide(full);
}

std::vector<std::string> NativeArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(Utf8FromWide(wide[i]));
  ::LocalFree(wide);
  return arguments;
}
