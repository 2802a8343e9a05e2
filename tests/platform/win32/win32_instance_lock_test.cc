// The single-instance lock on Windows is a named mutex that exists while its holder lives.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/instance_lock.h"

namespace {

// A name of this test run alone, so that parallel runs do not meet.
std::string LockName(const char* what) {
  // The process id tells concurrent runs apart, while `what` tells the tests of one run apart.
  return std::string("Mendwell_test_") + what + "_" + std::to_string(::GetCurrentProcessId());
}

TEST(Win32InstanceLockTest, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
  const std::string name = LockName("second");
  {
    InstanceLock first;
    ASSERT_EQ(first.Acquire(name.c_str()), InstanceLock::Result::kAcquired);
    EXPECT_TRUE(first.held());
    // Declared after `first`, so it is destroyed before it; both are gone by the time `later`
    // asks.
    InstanceLock second;
    EXPECT_EQ(second.Acquire(name.c_str()), InstanceLock::Result::kHeldElsewhere);
    EXPECT_FALSE(second.held());
  }
  InstanceLock later;
  EXPECT_EQ(later.Acquire(name.c_str()), InstanceLock::Result::kAcquired);
}

TEST(Win32InstanceLockTest, AMutexOfThatNameMadeByAnotherCopyCounts) {
  const std::string name = LockName("other");
  // FALSE creates the mutex without owning it, so the refusal below must come from the name
  // existing, not from who owns the mutex.
  HANDLE other = ::CreateMutexA(nullptr, FALSE, name.c_str());
  ASSERT_NE(other, nullptr);
  InstanceLock lock;
  EXPECT_EQ(lock.Acquire(name.c_str()), InstanceLock::Result::kHeldElsewhere);
  ::CloseHandle(other);
  // The refused lock object can ask again. This works only if the refused call kept no handle,
  // since an open handle would keep the name alive.
  EXPECT_EQ(lock.Acquire(name.c_str()), InstanceLock::Result::kAcquired);
}

TEST(Win32InstanceLockTest, TheMutexLivesAsLongAsTheLock) {
  const std::string name = LockName("lives");
  {
    InstanceLock lock;
    ASSERT_EQ(lock.Acquire(name.c_str()), InstanceLock::Result::kAcquired);
    HANDLE seen = ::OpenMutexA(SYNCHRONIZE, FALSE, name.c_str());
    EXPECT_NE(seen, nullptr);
    // An open handle left here would outlive the lock and make the last check find the mutex.
    if (seen != nullptr) ::CloseHandle(seen);
  }
  EXPECT_EQ(::OpenMutexA(SYNCHRONIZE, FALSE, name.c_str()), nullptr);
}

}  // namespace
