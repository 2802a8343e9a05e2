#pragma once
#include <mutex>

// A re-entrant lock held by one thread at a time, like the system's critical sections.
class CriticalSection {
 public:
  void Lock() { mutex_.lock(); }
  void Unlock() { mutex_.unlock(); }

 private:
  std::recursive_mutex mutex_;
};
