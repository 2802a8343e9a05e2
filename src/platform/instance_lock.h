#pragma once
#include <cstdint>

// A lock that at most one process of the user holds at a time, found by name. Taking it is one
// step, so two processes started at the same moment cannot both get it; the system releases it
// when the holder ends, however it ends. It leaves nothing in the folders the tool works on.
class InstanceLock {
 public:
  enum class Result { kAcquired, kHeldElsewhere, kUnavailable };

  InstanceLock();
  // Releases the lock if held.
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Takes the lock of that name. kUnavailable when the system offers no lock to take (the caller
  // then runs unprotected); nothing is held after kHeldElsewhere or kUnavailable.
  Result Acquire(const char* name);
  bool held() const { return handle_ >= 0; }

 private:
  int64_t handle_ = -1;
};
