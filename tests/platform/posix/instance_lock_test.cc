// The single-instance lock: one holder at a time, released with its holder, nothing left in the
// current folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/instance_lock.h"
#include "support/platform/posix/runtime_dir.h"
#include "support/platform/scratch_dir.h"

namespace {

class InstanceLockTest : public ::testing::Test {
 protected:
  ScratchDir temp_;
  ScopedRuntimeDir runtime_{temp_.path()};
};

TEST_F(InstanceLockTest, OneHolderAtATime) {
  {
    InstanceLock first;
    ASSERT_EQ(first.Acquire("Mendwell_test_lock"), InstanceLock::Result::kAcquired);
    EXPECT_TRUE(first.held());
    EXPECT_EQ(first.Acquire("Mendwell_test_lock"),
              InstanceLock::Result::kAcquired);  // already held

    InstanceLock second;
    EXPECT_EQ(second.Acquire("Mendwell_test_lock"), InstanceLock::Result::kHeldElsewhere);
    EXPECT_FALSE(second.held());
    InstanceLock other;
    EXPECT_EQ(other.Acquire("Mendwell_other_lock"), InstanceLock::Result::kAcquired);
  }
  InstanceLock after;
  EXPECT_EQ(after.Acquire("Mendwell_test_lock"), InstanceLock::Result::kAcquired);
  // The lock lives in the runtime folder, never in the folder the tool works in.
  EXPECT_TRUE(std::filesystem::exists(runtime_.path() + "/Mendwell_test_lock.lock"));
  EXPECT_FALSE(std::filesystem::exists(temp_.path() + "/Mendwell_test_lock.lock"));
}

TEST_F(InstanceLockTest, WithoutARuntimeFolderTheUsersLockInTmpIsUsed) {
  unsetenv("XDG_RUNTIME_DIR");
  InstanceLock first;
  ASSERT_EQ(first.Acquire("Mendwell_test_lock_tmp"), InstanceLock::Result::kAcquired);
  InstanceLock second;
  EXPECT_EQ(second.Acquire("Mendwell_test_lock_tmp"), InstanceLock::Result::kHeldElsewhere);
}

}  // namespace
