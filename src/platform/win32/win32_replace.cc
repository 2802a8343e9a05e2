#include "platform/win32/win32_replace.h"

namespace {

bool IsPassingLock(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ||
         error == ERROR_LOCK_VIOLATION;
}

// A read-only target refuses every try alike: the caller must clear it first.
bool IsReadOnly(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

}  // namespace

bool ReplaceWithRetries(const std::wstring& from, const std::wstring& to, void (*sleep)(DWORD)) {
  // Pauses of 50, 100, 200, 400 and 800 ms: 1.55 s in all, long enough for a scanner's look at a
  // fresh file, short enough not to stall the update when the file is held for good.
  DWORD pause = 50;
  DWORD waited = 0;
  for (;;) {
    if (::MoveFileExW(from.c_str(), to.c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0) {
      return true;
    }
    if (!IsPassingLock(::GetLastError()) || IsReadOnly(to) ||
        waited + pause > kReplaceRetryBudgetMs)
      return false;
    sleep(pause);
    waited += pause;
    pause *= 2;
  }
}
