// The folder lock on Windows: every spelling of a folder meets the same lock, another process is
// refused while one holds it, the system drops it with its holder's process, and a program the
// holder starts does not inherit it.
#include <gtest/gtest.h>
#include <windows.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/env.h"
#include "support/platform/scratch_dir.h"
#include "support/platform/test_program.h"
#include "support/platform/win32/windows_process.h"

namespace {

// Windows cannot fork: a case that needs a second process starts this program again on itself
// alone, with the folder in this variable. That copy asks for the lock, writes what it got and
// waits to be killed.
constexpr char kFolderVariable[] = "MW_FOLDER_LOCK_CHILD";

const char* ResultText(FolderLockResult result) {
  return result == FolderLockResult::kAcquired        ? "lock: acquired"
         : result == FolderLockResult::kHeldElsewhere ? "lock: held elsewhere"
                                                      : "lock: unavailable";
}

// Returns at once, unless this is the copy that StartLocker started.
void ServeAsLocker() {
  const char* folder = std::getenv(kFolderVariable);
  if (folder == nullptr || folder[0] == '\0') return;
  std::unique_ptr<FolderLock> lock;
  std::printf("%s\n", ResultText(Env::Default()->LockFolder(folder, &lock)));
  std::fflush(stdout);
  ::Sleep(INFINITE);
}

// Another process that locks `folder` (a full path) for as long as it lives. It inherits every
// inheritable handle of this one.
std::unique_ptr<TestProgram> StartLocker(const std::string& folder) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  TestProgram::Options options;
  options.program = ThisProgramPath();
  options.arguments = {std::string("--gtest_filter=") + test->test_suite_name() + "." +
                       test->name()};
  options.outputFile = "locker.out";
  options.environment = {{kFolderVariable, folder}};
  return std::make_unique<TestProgram>(options);
}

TEST(Win32FolderLockTest, EverySpellingOfTheFolderMeetsTheLock) {
  ScratchDir dir;
  Env* env = Env::Default();
  ASSERT_TRUE(env->CreateFolder("Game Folder"));
  ASSERT_TRUE(env->CreateFolder("Game Folder\\Data"));
  ASSERT_TRUE(env->CreateFolder("Other"));
  std::vector<std::string> spellings = {
      "Game Folder",
      "game folder",
      "GAME FOLDER\\",
      "Game Folder/",
      ".\\Game Folder\\Data\\..",
      dir.path() + "\\Game Folder",
  };
  wchar_t shortName[MAX_PATH];
  const DWORD n = ::GetShortPathNameW(L"Game Folder", shortName, MAX_PATH);
  if (n > 0 && n < MAX_PATH && std::wstring(shortName, n) != L"Game Folder")
    spellings.emplace_back(std::string(shortName, shortName + n));

  {
    std::unique_ptr<FolderLock> first;
    ASSERT_EQ(env->LockFolder("Game Folder", &first), FolderLockResult::kAcquired);
    ASSERT_NE(first, nullptr);
    for (const std::string& spelling : spellings) {
      std::unique_ptr<FolderLock> second;
      EXPECT_EQ(env->LockFolder(spelling.c_str(), &second), FolderLockResult::kHeldElsewhere)
          << spelling;
      EXPECT_EQ(second, nullptr) << spelling;
    }
    // Other folders, the one inside among them, have locks of their own.
    std::unique_ptr<FolderLock> other;
    EXPECT_EQ(env->LockFolder("Other", &other), FolderLockResult::kAcquired);
    std::unique_ptr<FolderLock> inner;
    EXPECT_EQ(env->LockFolder("Game Folder\\Data", &inner), FolderLockResult::kAcquired);
  }
  for (const std::string& spelling : spellings) {
    std::unique_ptr<FolderLock> again;
    EXPECT_EQ(env->LockFolder(spelling.c_str(), &again), FolderLockResult::kAcquired) << spelling;
  }
}

TEST(Win32FolderLockTest, AnotherProcessHoldsItUntilItEnds) {
  ServeAsLocker();
  ScratchDir dir;
  Env* env = Env::Default();
  ASSERT_TRUE(env->CreateFolder("game"));
  auto locker = StartLocker(dir.path() + "\\game");
  ASSERT_TRUE(locker->started());
  ASSERT_TRUE(locker->WaitForOutput(ResultText(FolderLockResult::kAcquired), 30000))
      << locker->Output();
  std::unique_ptr<FolderLock> lock;
  EXPECT_EQ(env->LockFolder("game", &lock), FolderLockResult::kHeldElsewhere);
  // Killed, as a task manager would: nothing of its own lets the lock go.
  locker->Signal(SIGTERM);
  ASSERT_GE(locker->Wait(10000), 0);
  EXPECT_EQ(env->LockFolder("game", &lock), FolderLockResult::kAcquired);
}

TEST(Win32FolderLockTest, AProgramTheHolderStartsDoesNotInheritIt) {
  ServeAsLocker();
  ScratchDir dir;
  Env* env = Env::Default();
  ASSERT_TRUE(env->CreateFolder("game"));
  std::unique_ptr<FolderLock> lock;
  ASSERT_EQ(env->LockFolder("game", &lock), FolderLockResult::kAcquired);
  auto locker = StartLocker(dir.path() + "\\game");
  ASSERT_TRUE(locker->started());
  ASSERT_TRUE(locker->WaitForOutput(ResultText(FolderLockResult::kHeldElsewhere), 30000))
      << locker->Output();
  lock.reset();
  // The child still runs: a handle it had inherited would keep the lock.
  ASSERT_EQ(locker->Wait(0), -1);
  EXPECT_EQ(env->LockFolder("game", &lock), FolderLockResult::kAcquired);
}

}  // namespace
