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

TEST_F(PosixEnvTest, BackslashesSeparateFolders) {
  ASSERT_TRUE(env_->CreateFolder("sub"));
  ASSERT_TRUE(env_->CreateFolder(".\\sub\\inner"));
  {
    auto file = env_->Create(".\\sub\\inner\\a.txt");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->Write("abc", 3), 3);
  }
  EXPECT_EQ(temp_.Read("sub/inner/a.txt"), "abc");
  EXPECT_NE(env_->OpenRead("sub\\inner\\a.txt"), nullptr);
  EXPECT_EQ(env_->OpenRead("sub\\inner"), nullptr);  // a folder is no file
  EXPECT_TRUE(env_->RemoveFile("sub\\inner\\a.txt"));
  EXPECT_FALSE(temp_.Exists("sub/inner/a.txt"));
  EXPECT_FALSE(env_->RemoveFile("sub\\inner\\a.txt"));
}

TEST_F(PosixEnvTest, CreateTruncatesAndOpenAlwaysKeeps) {
  temp_.Write("keep.txt", "0123456789");
  temp_.Write("cut.txt", "0123456789");
  {
    auto kept = env_->OpenAlways("keep.txt");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->Size(), 10);
    EXPECT_EQ(kept->Write("ab", 2), 2);  // at the start: overwrites in place
    auto cut = env_->Create("cut.txt");
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->Size(), 0);
    auto created = env_->OpenAlways("new.txt");
    ASSERT_NE(created, nullptr);
  }
  EXPECT_EQ(temp_.Read("keep.txt"), "ab23456789");
  EXPECT_EQ(temp_.Read("cut.txt"), "");
  EXPECT_TRUE(temp_.Exists("new.txt"));
  EXPECT_EQ(env_->Create("missing\\x.txt"), nullptr);
}

TEST_F(PosixEnvTest, SeekOriginsReadAndFlush) {
  temp_.Write("data.bin", "0123456789");
  auto file = env_->OpenRead("data.bin");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->Seek(4, 0), 4);
  EXPECT_EQ(file->Seek(2, 1), 6);
  EXPECT_EQ(file->Seek(-3, 2), 7);
  char buffer[8] = {};
  EXPECT_EQ(file->Read(buffer, 8), 3);
  EXPECT_EQ(std::string(buffer, 3), "789");
  EXPECT_EQ(file->Read(buffer, 8), 0);
  EXPECT_EQ(file->Seek(-1, 0), -1);
  EXPECT_EQ(file->Seek(0, 7), -1);

  auto writer = env_->Create("flushed.bin");
  ASSERT_NE(writer, nullptr);
  EXPECT_EQ(writer->Write("xyz", 3), 3);
  EXPECT_TRUE(writer->Flush());
  EXPECT_EQ(temp_.Read("flushed.bin"), "xyz");
}

TEST_F(PosixEnvTest, NameExistsMatchesWildcardsInTheLastPart) {
  temp_.Write("dir/Server.Ini", "x");
  temp_.Write("dir/Patch.dat", "x");
  EXPECT_TRUE(env_->NameExists("dir\\Server.Ini"));
  EXPECT_TRUE(env_->NameExists("dir"));
  EXPECT_TRUE(env_->NameExists("dir\\*.dat"));
  EXPECT_TRUE(env_->NameExists(".\\dir\\Serv?r.*"));
  EXPECT_FALSE(env_->NameExists("dir\\*.exe"));
  EXPECT_FALSE(env_->NameExists("dir\\missing.txt"));
  EXPECT_FALSE(env_->NameExists("nowhere\\*"));
}

TEST_F(PosixEnvTest, RenameReplaceTakesThePlaceOfTheTarget) {
  temp_.Write("new.txt", "new");
  temp_.Write("old.txt", "old");
  EXPECT_TRUE(env_->RenameReplace("new.txt", "old.txt"));
  EXPECT_EQ(temp_.Read("old.txt"), "new");
  EXPECT_FALSE(temp_.Exists("new.txt"));
  EXPECT_TRUE(env_->RenameReplace("old.txt", "fresh.txt"));
  EXPECT_EQ(temp_.Read("fresh.txt"), "new");
  EXPECT_FALSE(env_->RenameReplace("missing.txt", "fresh.txt"));
  EXPECT_EQ(temp_.Read("fresh.txt"), "new");
}

TEST_F(PosixEnvTest, FoldersAndCurrentDirectory) {
  EXPECT_TRUE(env_->CreateFolder("f"));
  EXPECT_FALSE(env_->CreateFolder("f"));
  EXPECT_FALSE(env_->CreateFolder("missing\\f"));
  std::string current;
  ASSERT_TRUE(env_->GetCurrentDir(&current));
  EXPECT_EQ(current, std::filesystem::current_path().string());
  ASSERT_TRUE(env_->SetCurrentDir("f"));
  EXPECT_EQ(std::filesystem::current_path().filename(), "f");
  ASSERT_TRUE(env_->SetCurrentDir(current.c_str()));
  EXPECT_EQ(env_->DriveTypeOf('D'), DriveType::kOther);
}

TEST_F(PosixEnvTest, SetNormalAttributesMakesAFileWritable) {
  temp_.Write("ro.txt", "x");
  std::filesystem::permissions(temp_.path() + "/ro.txt", std::filesystem::perms::owner_read);
  EXPECT_TRUE(env_->SetNormalAttributes("ro.txt"));
  const auto perms = std::filesystem::status(temp_.path() + "/ro.txt").permissions();
  EXPECT_NE(perms & std::filesystem::perms::owner_write, std::filesystem::perms::none);
  EXPECT_NE(env_->OpenAlways("ro.txt"), nullptr);
  EXPECT_FALSE(env_->SetNormalAttributes("missing.txt"));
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
