// The POSIX side of the platform layer, on a temporary folder.
#include <gtest/gtest.h>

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

}  // namespace
