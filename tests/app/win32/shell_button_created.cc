// Stands in for the shell, which tells a window that its taskbar button is there: posts the
// registered "TaskbarButtonCreated" message to the top-level window titled with the first
// argument. Wine's own taskbar never sends it. Exit status 0 when it was posted.
#include <windows.h>

// Wide arguments: the narrow ones come in the ANSI code page, which may not hold the title.
int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  HWND window = FindWindowW(nullptr, argv[1]);
  const UINT message = RegisterWindowMessageW(L"TaskbarButtonCreated");
  if (window == nullptr || message == 0) return 1;
  return PostMessageW(window, message, 0, 0) ? 0 : 1;
}
