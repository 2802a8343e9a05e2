#include <windows.h>

#include <cstdio>

#include "platform/console.h"

namespace {

bool IsConsole(DWORD which) {
  DWORD mode = 0;
  return ::GetConsoleMode(::GetStdHandle(which), &mode) != 0;
}

// Console input: waits for the Enter key, dropping the other events.
int TakeConsoleLine(HANDLE input, int timeoutMs) {
  const ULONGLONG end = ::GetTickCount64() + static_cast<ULONGLONG>(timeoutMs < 0 ? 0 : timeoutMs);
  for (;;) {
    const ULONGLONG now = ::GetTickCount64();
    const DWORD wait = now >= end ? 0 : static_cast<DWORD>(end - now);
    const DWORD r = ::WaitForSingleObject(input, wait);
    if (r == WAIT_TIMEOUT) return 0;
    if (r != WAIT_OBJECT_0) return -1;
    INPUT_RECORD record;
    DWORD read = 0;
    if (!::ReadConsoleInputW(input, &record, 1, &read)) return -1;
    if (read == 1 && record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
        record.Event.KeyEvent.wVirtualKeyCode == VK_RETURN) {
      return 1;
    }
  }
}

// A pipe: waits until bytes are there, then reads up to the next line feed.
int TakePipeLine(HANDLE input, int timeoutMs) {
  const ULONGLONG end = ::GetTickCount64() + static_cast<ULONGLONG>(timeoutMs < 0 ? 0 : timeoutMs);
  for (;;) {
    DWORD available = 0;
    if (!::PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr)) {
      return ::GetLastError() == ERROR_BROKEN_PIPE ? -1 : -1;
    }
    if (available > 0) break;
    if (::GetTickCount64() >= end) return 0;
    ::Sleep(10);
  }
  for (;;) {
    char byte = 0;
    DWORD read = 0;
    if (!::ReadFile(input, &byte, 1, &read, nullptr) || read == 0) return -1;
    if (byte == '\n') return 1;
  }
}

}  // namespace

// Windows has no signal for output that nobody reads: the write fails and the program goes on.
void KeepRunningWithoutReader() {}

bool InputIsTerminal() { return IsConsole(STD_INPUT_HANDLE); }

bool OutputIsTerminal() { return IsConsole(STD_OUTPUT_HANDLE); }

int ConsoleColumns() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (::GetConsoleScreenBufferInfo(::GetStdHandle(STD_OUTPUT_HANDLE), &info)) {
    const int columns = info.srWindow.Right - info.srWindow.Left + 1;
    if (columns > 0) return columns;
  }
  return 80;
}

int TakeInputLine(int timeoutMs) {
  HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  if (input == nullptr || input == INVALID_HANDLE_VALUE) return -1;
  if (InputIsTerminal()) return TakeConsoleLine(input, timeoutMs);
  if (::GetFileType(input) == FILE_TYPE_PIPE) return TakePipeLine(input, timeoutMs);
  // A file (or the null device) is always ready.
  for (;;) {
    char byte = 0;
    DWORD read = 0;
    if (!::ReadFile(input, &byte, 1, &read, nullptr) || read == 0) return -1;
    if (byte == '\n') return 1;
  }
}

void EndProcessNow(int status) {
  std::fflush(nullptr);
  // Neither destructors nor DLL detach code run, so a thread left behind is never waited for.
  ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(status));
  for (;;) ::Sleep(INFINITE);
}
