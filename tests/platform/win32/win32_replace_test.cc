// Replacing a file on Windows: over an existing file, over a read-only one, and while another
// process holds the target for a moment or for good.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/env.h"
#include "support/platform/scratch_dir.h"

namespace {

class Win32ReplaceTest : public ::testing::Test {
 protected:
  // Opens the file as a scanner or a launcher would: reading, without delete sharing.
  static HANDLE Hold(const wchar_t* name) {
    return ::CreateFileW(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  }

  Env* env_ = Env::Default();
  ScratchDir dir_;
};

TEST_F(Win32ReplaceTest, ReplacesAnExistingFile) {
  dir_.Write("Patch.new", "new pack");
  dir_.Write("Patch.dat", "old pack, longer");
  ASSERT_TRUE(env_->RenameReplace("Patch.new", "Patch.dat"));
  EXPECT_EQ(dir_.Read("Patch.dat"), "new pack");
  EXPECT_FALSE(dir_.Exists("Patch.new"));
}

TEST_F(Win32ReplaceTest, AReadOnlyHiddenTargetIsReplacedOnceItsAttributesAreCleared) {
  dir_.Write("Patch.new", "new pack");
  dir_.Write("Patch.dat", "old pack");
  constexpr DWORD kCleared =
      FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  ASSERT_TRUE(::SetFileAttributesW(L"Patch.dat", kCleared));
  ASSERT_TRUE(env_->SetNormalAttributes("Patch.dat"));
  EXPECT_EQ(::GetFileAttributesW(L"Patch.dat") & kCleared, 0u);
  ASSERT_TRUE(env_->RenameReplace("Patch.new", "Patch.dat"));
  EXPECT_EQ(dir_.Read("Patch.dat"), "new pack");
  EXPECT_FALSE(dir_.Exists("Patch.new"));
}

// Windows refuses to replace a read-only file (Wine does not): that refusal is no passing lock
// to wait for.
TEST_F(Win32ReplaceTest, AReadOnlyTargetIsNotWaitedFor) {
  dir_.Write("Patch.new", "new pack");
  dir_.Write("Patch.dat", "old pack");
  ASSERT_TRUE(::SetFileAttributesW(L"Patch.dat", FILE_ATTRIBUTE_READONLY));
  const auto started = std::chrono::steady_clock::now();
  const bool replaced = env_->RenameReplace("Patch.new", "Patch.dat");
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(500));
  if (!replaced) {
    EXPECT_EQ(dir_.Read("Patch.new"), "new pack");
    EXPECT_EQ(dir_.Read("Patch.dat"), "old pack");
  }
  ::SetFileAttributesW(L"Patch.dat", FILE_ATTRIBUTE_NORMAL);
}

TEST_F(Win32ReplaceTest, ATargetHeldForAMomentIsReplacedAfterAWait) {
  dir_.Write("Patch.new", "new pack");
  dir_.Write("Patch.dat", "old pack");
  HANDLE held = Hold(L"Patch.dat");
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  std::thread release([held] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ::CloseHandle(held);
  });
  const bool replaced = env_->RenameReplace("Patch.new", "Patch.dat");
  release.join();
  ASSERT_TRUE(replaced);
  EXPECT_EQ(dir_.Read("Patch.dat"), "new pack");
  EXPECT_FALSE(dir_.Exists("Patch.new"));
}

TEST_F(Win32ReplaceTest, ATargetHeldForGoodKeepsBothFiles) {
  dir_.Write("Patch.new", "new pack");
  dir_.Write("Patch.dat", "old pack");
  HANDLE held = Hold(L"Patch.dat");
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const bool replaced = env_->RenameReplace("Patch.new", "Patch.dat");
  ::CloseHandle(held);
  EXPECT_FALSE(replaced);
  EXPECT_EQ(dir_.Read("Patch.new"), "new pack");
  EXPECT_EQ(dir_.Read("Patch.dat"), "old pack");
}

}  // namespace
