// The deferred clean-up script, run for real: a child process stands in for the tool.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/deferred_cleanup.h"
#include "support/platform/scratch_dir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

pid_t StartStandIn(const char* seconds) {
  char sleepPath[] = "/bin/sleep";
  std::string duration = seconds;
  char* argv[] = {sleepPath, duration.data(), nullptr};
  pid_t pid = 0;
  EXPECT_EQ(::posix_spawn(&pid, sleepPath, nullptr, nullptr, argv, environ), 0);
  return pid;
}

size_t FilesIn(const fs::path& folder) {
  size_t count = 0;
  for (const auto& item : fs::directory_iterator(folder)) count += item.is_directory() ? 0 : 1;
  return count;
}

bool WaitForNoFiles(const fs::path& folder) {
  for (int i = 0; i < 500; ++i) {
    if (FilesIn(folder) == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(DeferredCleanupTest, DeletesTheFolderFilesOnlyAfterTheToolHasEnded) {
  ScratchDir dir;
  // Blanks and shell characters in the folder and the executable name mean nothing to the script.
  const fs::path folder = fs::path(dir.path()) / "tool dir $(touch pwned1);'\"";
  const std::string exe = "Manual Update $(touch pwned2) `x`;.exe";
  fs::create_directories(folder / "keep");
  dir.Write("outside.txt", "outside");
  for (const std::string& name :
       {exe, std::string("a.txt"), std::string(".hidden"), std::string("-rf"),
        std::string("..dots"), std::string("keep/inner.txt")}) {
    dir.Write((fs::path("tool dir $(touch pwned1);'\"") / name).string(), "x");
  }
  // Links in the folder go, never what they point at: not a file, not a folder's files, and the
  // script itself is written as a new file, not through a link planted under its name.
  fs::create_symlink(fs::path(dir.path()) / "outside.txt", folder / "link.txt");
  dir.Write("elsewhere/inner.txt", "elsewhere");
  fs::create_directory_symlink(fs::path(dir.path()) / "elsewhere", folder / "linked");
  dir.Write("script-target.txt", "not a script");
  fs::create_symlink(fs::path(dir.path()) / "script-target.txt", folder / "ClearUp.sh");

  const pid_t standIn = StartStandIn("0.4");
  ASSERT_TRUE(StartFolderCleanupAfter(standIn, folder.string().c_str(), exe.c_str()));
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  // The tool still runs: nothing is deleted yet.
  EXPECT_TRUE(fs::exists(folder / exe));
  EXPECT_TRUE(fs::exists(folder / "a.txt"));
  int status = 0;
  ::waitpid(standIn, &status, 0);

  ASSERT_TRUE(WaitForNoFiles(folder));
  EXPECT_TRUE(fs::exists(folder / "keep" / "inner.txt"));
  EXPECT_EQ(dir.Read("outside.txt"), "outside");
  EXPECT_EQ(dir.Read("elsewhere/inner.txt"), "elsewhere");
  EXPECT_EQ(dir.Read("script-target.txt"), "not a script");
  for (int i = 0; i < 500 && fs::exists(fs::symlink_status(folder / "linked")); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "linked")));
  EXPECT_FALSE(fs::exists(folder / "ClearUp.sh"));
  for (const char* planted : {"pwned1", "pwned2"}) {
    EXPECT_FALSE(fs::exists(fs::path(dir.path()) / planted));
    EXPECT_FALSE(fs::exists(folder / planted));
    EXPECT_FALSE(fs::exists(fs::current_path() / planted));
  }
}

TEST(DeferredCleanupTest, RefusesWhatItCannotDo) {
  ScratchDir dir;
  EXPECT_FALSE(StartFolderCleanupAfter(::getpid(), (dir.path() + "/missing").c_str(), "tool"));
  EXPECT_FALSE(StartFolderCleanupAfter(::getpid(), dir.path().c_str(), ""));
  EXPECT_EQ(CurrentProcessId(), static_cast<int64_t>(::getpid()));
}

}  // namespace
