#pragma once
#include "platform/critical_section.h"

// The library's critical section.
class LockSection {
 public:
  void Lock() { section_.Lock(); }
  void Unlock() { section_.Unlock(); }

 private:
  CriticalSection section_;
};

// Holds a LockSection for a scope.
class LockGuard {
 public:
  explicit LockGuard(LockSection& lock) : lock_(lock) { lock_.Lock(); }
  ~LockGuard() { lock_.Unlock(); }
  LockGuard(const LockGuard&) = delete;
  LockGuard& operator=(const LockGuard&) = delete;

 private:
  LockSection& lock_;
};
