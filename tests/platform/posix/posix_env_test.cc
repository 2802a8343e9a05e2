// The POSIX side of the platform layer, on a temporary folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/env.h"
#include "support/platform/scratch_dir.h"

namespace {

class PosixEnvTest : public ::testing::Test {
 protected:
  Env* env_ = Env::Default();
  ScratchDir temp_;
};

// What the shared Env contract (env_contract_test.cc) cannot see from inside the environment: the
// files and folders the system itself shows.

// Backslashes name the system's folders; flushed bytes are in the file while it is open.
TEST_F(PosixEnvTest, FlushedBytesAreInTheSystemsFile) {
  ASSERT_TRUE(env_->CreateFolder("sub"));
  auto writer = env_->Create("sub\\flushed.bin");
  ASSERT_NE(writer, nullptr);
  EXPECT_EQ(writer->Write("xyz", 3), 3);
  EXPECT_TRUE(writer->Flush());
  EXPECT_EQ(temp_.Read("sub/flushed.bin"), "xyz");
}

TEST_F(PosixEnvTest, TheCurrentDirectoryIsTheProcesss) {
  ASSERT_TRUE(env_->CreateFolder("f"));
  std::string current;
  ASSERT_TRUE(env_->GetCurrentDir(&current));
  EXPECT_EQ(current, std::filesystem::current_path().string());
  ASSERT_TRUE(env_->SetCurrentDir("f"));
  EXPECT_EQ(std::filesystem::current_path().filename(), "f");
  ASSERT_TRUE(env_->SetCurrentDir(current.c_str()));
}

TEST_F(PosixEnvTest, SetNormalAttributesMakesAFileWritable) {
  temp_.Write("ro.txt", "x");
  std::filesystem::permissions(temp_.path() + "/ro.txt", std::filesystem::perms::owner_read);
  EXPECT_TRUE(env_->SetNormalAttributes("ro.txt"));
  const auto perms = std::filesystem::status(temp_.path() + "/ro.txt").permissions();
  EXPECT_NE(perms & std::filesystem::perms::owner_write, std::filesystem::perms::none);
  EXPECT_NE(env_->OpenAlways("ro.txt"), nullptr);
}

// The access check is the system's, for the effective user: a folder without write rights is
// refused (not to root, who may write it all the same), and asking makes nothing in it.
TEST_F(PosixEnvTest, MayCreateInFollowsTheFoldersRights) {
  namespace fs = std::filesystem;
  ASSERT_TRUE(env_->CreateFolder("open"));
  ASSERT_TRUE(env_->CreateFolder("shut"));
  const std::string shut = temp_.path() + "/shut";
  fs::permissions(shut, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_TRUE(env_->MayCreateIn("open"));
  EXPECT_EQ(env_->MayCreateIn("shut"), ::geteuid() == 0);
  // On a system that replaces a file by its folder's rights alone, a read-only file is no bar.
  temp_.Write("open/ro.txt", "x");
  fs::permissions(temp_.path() + "/open/ro.txt", fs::perms::owner_read);
  EXPECT_TRUE(env_->MayReplace("open\\ro.txt"));
  fs::permissions(shut, fs::perms::owner_all);
  EXPECT_TRUE(fs::is_empty(shut));
}

// Names a test plants beside the files the tool writes: links to a file outside, to nowhere and
// to a folder outside, and a FIFO.
class PosixLinkTest : public PosixEnvTest {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    outside_ = temp_.path() + "/outside";
    fs::create_directory(outside_);
    temp_.Write("outside/target.txt", "outside bytes");
    fs::create_directory(temp_.path() + "/in");
    fs::create_symlink(outside_ + "/target.txt", temp_.path() + "/in/file-link");
    fs::create_symlink(outside_ + "/gone.txt", temp_.path() + "/in/dangling");
    fs::create_directory_symlink(outside_, temp_.path() + "/in/folder-link");
    ASSERT_EQ(::mkfifo((temp_.path() + "/in/fifo").c_str(), 0644), 0);
    ::chmod((outside_ + "/target.txt").c_str(), 0444);
  }

  // Everything outside is as the test made it.
  void ExpectOutsideUntouched() {
    EXPECT_EQ(temp_.Read("outside/target.txt"), "outside bytes");
    EXPECT_FALSE(temp_.Exists("outside/gone.txt"));
    struct stat st;
    ASSERT_EQ(::stat((outside_ + "/target.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
  }

  std::string outside_;
};

TEST_F(PosixLinkTest, KindOfDoesNotFollowLinks) {
  const struct {
    const char* name;
    NameKind kind;
  } cases[] = {
      {"in\\file-link", NameKind::kLink},
      {"in\\dangling", NameKind::kLink},
      {"in\\folder-link", NameKind::kLink},
      {"in\\fifo", NameKind::kOther},
      {"in", NameKind::kFolder},
      {"outside\\target.txt", NameKind::kFile},
      {"in\\missing", NameKind::kNone},
  };
  for (const auto& c : cases) EXPECT_EQ(env_->KindOf(c.name), c.kind) << c.name;
}

TEST_F(PosixLinkTest, CreateReplacesALinkInsteadOfWritingThroughIt) {
  for (const char* name : {"in\\file-link", "in\\dangling", "in\\fifo"}) {
    SCOPED_TRACE(name);
    auto file = env_->Create(name);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->Write("mine", 4), 4);
    file.reset();
    EXPECT_EQ(env_->KindOf(name), NameKind::kFile);
  }
  EXPECT_EQ(temp_.Read("in/file-link"), "mine");
  // A link to a folder is a folder's name: it stays, and nothing is written behind it.
  EXPECT_EQ(env_->Create("in\\folder-link"), nullptr);
  EXPECT_EQ(env_->KindOf("in\\folder-link"), NameKind::kLink);
  ExpectOutsideUntouched();
}

TEST_F(PosixLinkTest, AttributesOfALinkTargetStay) {
  EXPECT_TRUE(env_->SetNormalAttributes("in\\file-link"));
  ExpectOutsideUntouched();
}

TEST_F(PosixLinkTest, OnlyPlainFilesOpenAndAFifoNeverWaits) {
  // Without a writer, an open of the FIFO would wait for ever.
  EXPECT_EQ(env_->OpenRead("in\\fifo"), nullptr);
  EXPECT_EQ(env_->OpenAlways("in\\fifo"), nullptr);
  EXPECT_NE(env_->OpenRead("in\\file-link"), nullptr);  // the game's own links are followed
  EXPECT_EQ(env_->OpenRead("in\\dangling"), nullptr);
}

TEST_F(PosixEnvTest, AFolderLockKeepsOutAnotherProcess) {
  ASSERT_TRUE(env_->CreateFolder("game"));
  std::unique_ptr<FolderLock> lock;
  ASSERT_EQ(env_->LockFolder("game", &lock), FolderLockResult::kAcquired);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::unique_ptr<FolderLock> second;
    const FolderLockResult result = env_->LockFolder("game", &second);
    ::_exit(result == FolderLockResult::kHeldElsewhere ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
