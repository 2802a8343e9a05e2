/*
 * Holds a copy started with the hand-over arguments until the process named in them has ended,
 * then changes the current directory.
 */
#include "app/win32/starter_wait.h"

#include <windows.h>

#include <shellapi.h>

#include <cwchar>
#include <memory>

#include "app/win32/wide_text.h"
#include "platform/ui_services.h"

namespace {

// CommandLineToArgvW returns the pointers and their strings as one block, so a single LocalFree
// releases them all.
struct ArgumentsFree {
  void operator()(LPWSTR* arguments) const { LocalFree(arguments); }
};

}  // namespace

void StarterWait::FromCommandLine() {
  int count = 0;
  std::unique_ptr<LPWSTR, ArgumentsFree> arguments(CommandLineToArgvW(GetCommandLineW(), &count));
  // The count includes the program's own name; marker, process id and folder follow it.
  if (arguments == nullptr || count != 4) return;
  LPWSTR* argument = arguments.get();
  if (WideText(UiServices::kAfterCopyArgument) != argument[1]) return;
  wchar_t* end = nullptr;
  const unsigned long id = std::wcstoul(argument[2], &end, 10);
  // The whole argument must be a number: 1234 passes, 12x stops at the x, and an empty one
  // converts nothing.
  if (end == argument[2] || *end != L'\0') return;
  HANDLE starter = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(id));
  // A starter already gone (and its id free) cannot be opened: there is nothing to wait for.
  if (starter != nullptr) {
    WaitForSingleObject(starter, kMaxWaitMs);
    CloseHandle(starter);
  }
  SetCurrentDirectoryW(argument[3]);
}
