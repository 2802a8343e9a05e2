#include <windows.h>

#include "platform/instance_lock.h"
#include "platform/win32/wide_text.h"

// The lock is a named mutex. Its existence is the lock: whoever created it holds it until the
// process ends and the system closes the handle.
InstanceLock::InstanceLock() = default;

InstanceLock::~InstanceLock() {
  if (handle_ >= 0) ::CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(handle_)));
}

InstanceLock::Result InstanceLock::Acquire(const char* name) {
  if (handle_ >= 0) return Result::kAcquired;
  const std::wstring wide = WideFromGbk(name != nullptr ? name : "");
  HANDLE existing = ::OpenMutexW(MUTEX_ALL_ACCESS, FALSE, wide.c_str());
  if (existing != nullptr) {
    ::CloseHandle(existing);
    return Result::kHeldElsewhere;
  }
  HANDLE created = ::CreateMutexW(nullptr, FALSE, wide.c_str());
  if (created == nullptr) {
    // A mutex that exists but may not be opened by us belongs to another copy as well.
    return ::GetLastError() == ERROR_ACCESS_DENIED ? Result::kHeldElsewhere : Result::kUnavailable;
  }
  // Another copy created it between our open and our creation: it got there first.
  if (::GetLastError() == ERROR_ALREADY_EXISTS) {
    ::CloseHandle(created);
    return Result::kHeldElsewhere;
  }
  handle_ = static_cast<int64_t>(reinterpret_cast<intptr_t>(created));
  return Result::kAcquired;
}
