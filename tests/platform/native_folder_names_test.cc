// Folders whose names GBK cannot write, as the game or the tool may be installed in: the current
// directory comes back in a form that names that folder, and files below it are found by joining
// GBK names onto it, as for any other folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/env.h"
#include "platform/full_path.h"
#include "platform/marked_path.h"
#include "platform/native_names.h"
#include "support/platform/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// Test names are UTF-8 on every system.
fs::path Utf8Path(const std::string& name) {
  return fs::path(std::u8string(name.begin(), name.end()));
}

struct Folder {
  const char* utf8;
  bool marked;  // GBK cannot write it
};

const Folder kFolders[] = {
    {"Spiele-j\xC3\xB6rg", true},  // Spiele-jörg
    {"Stra\xC3\x9F"
     "e",
     true},                                          // Straße
    {"\xEA\xB2\x8C\xEC\x9E\x84", true},              // Hangul
    {"\xF0\x9F\x8E\xAE games", true},                // an emoji
    {"\xE6\x9B\xB4\xE6\x96\xB0-j\xC3\xB6rg", true},  // 更新-jörg
    {"M\xC3\xBC"
     "ller",
     false},                              // Müller: ü is in GBK
    {"\xE6\x9B\xB4\xE6\x96\xB0", false},  // 更新
    {"plain folder", false},
    // 淺 (9C 5C), 禱 (B6 5C) and 乗 (81 5C) end in the byte of '\'.
    {"\xE6\xB7\xBA\xE6\xB0\xB4 Online", false},       // 淺水 Online
    {"\xE7\xA6\xB1\xE4\xB9\x97\xE6\xB7\xBA", false},  // 禱乗淺
    {"\xE6\xB7\xBA-j\xC3\xB6rg", true},               // 淺-jörg
};

// 更新.txt and 乗.txt (whose second GBK byte is '\') as GBK and as UTF-8.
constexpr char kGbkName[] = "\xB8\xFC\xD0\xC2.txt";
constexpr char kUtf8Name[] = "\xE6\x9B\xB4\xE6\x96\xB0.txt";
constexpr char kGbkOther[] = "\x81\x5C.txt";
constexpr char kUtf8Other[] = "\xE4\xB9\x97.txt";

class NativeFolderNamesTest : public ::testing::Test {
 protected:
  // The folder's path as the system gives it, entered natively; the scratch folder is current
  // again afterwards.
  std::string SystemFormOf(const std::string& utf8) {
    const fs::path folder = fs::path(temp_.path()) / Utf8Path(utf8);
    fs::create_directories(folder);
    fs::current_path(folder);
    std::string current;
    EXPECT_TRUE(env_->GetCurrentDir(&current));
    fs::current_path(temp_.path());
    return current;
  }

  std::string Native(const std::string& utf8) { return temp_.path() + "/" + utf8; }

  ScratchDir temp_;
  Env* env_ = Env::Default();
};

TEST_F(NativeFolderNamesTest, TheCurrentDirectoryNamesItsFolder) {
  for (const Folder& f : kFolders) {
    SCOPED_TRACE(f.utf8);
    const std::string current = SystemFormOf(f.utf8);
    EXPECT_EQ(MarkedPartLength(current) > 0, f.marked);
    EXPECT_TRUE(IsFullPath(current.c_str()));
    EXPECT_EQ(SystemPathFromNative(Native(f.utf8)), current);
    ASSERT_TRUE(env_->SetCurrentDir(current.c_str()));
    std::string again;
    ASSERT_TRUE(env_->GetCurrentDir(&again));
    EXPECT_EQ(again, current);
    ASSERT_TRUE(env_->SetCurrentDir(".."));
    std::string parent;
    ASSERT_TRUE(env_->GetCurrentDir(&parent));
    EXPECT_EQ(parent, SystemPathFromNative(temp_.path()));
  }
}

// A folder's path splits at its last separator into the parent as the system names it and the
// folder's own name: the game root is found so, from the tool folder, without going there.
TEST_F(NativeFolderNamesTest, AFolderSplitsIntoItsParentAndItsName) {
  for (const Folder& f : kFolders) {
    // The parent itself, and a folder 淺 below it.
    for (const char* below : {"", "/\xE6\xB7\xBA"}) {
      const std::string parentName = std::string(f.utf8) + below;
      SCOPED_TRACE(parentName);
      const std::string parent = SystemFormOf(parentName);
      std::string folder;
      std::string name;
      ASSERT_TRUE(SplitFullPath(SystemFormOf(parentName + "/Tool"), &folder, &name));
      EXPECT_EQ(folder, parent);
      EXPECT_EQ(name, "Tool");
    }
  }
}

TEST_F(NativeFolderNamesTest, FilesBelowItAreItsFiles) {
  for (const Folder& f : kFolders) {
    SCOPED_TRACE(f.utf8);
    const std::string folder = SystemFormOf(f.utf8);
    const std::string file = folder + "\\" + kGbkName;
    {
      auto created = env_->Create(file.c_str());
      ASSERT_NE(created, nullptr);
      ASSERT_EQ(created->Write("first", 5), 5);
    }
    EXPECT_EQ(temp_.Read(std::string(f.utf8) + "/" + kUtf8Name), "first");
    EXPECT_TRUE(env_->NameExists(file.c_str()));
    EXPECT_TRUE(env_->NameExists((folder + "\\*.TXT").c_str()));
    EXPECT_NE(env_->OpenRead(file.c_str()), nullptr);
    EXPECT_TRUE(env_->SetNormalAttributes(file.c_str()));
    {
      auto kept = env_->OpenAlways(file.c_str());
      ASSERT_NE(kept, nullptr);
      EXPECT_EQ(kept->Size(), 5);
    }

    const std::string sub = folder + "\\sub";
    ASSERT_TRUE(env_->CreateFolder(sub.c_str()));
    const std::string moved = sub + "\\" + kGbkOther;
    ASSERT_TRUE(env_->RenameReplace(file.c_str(), moved.c_str()));
    EXPECT_EQ(temp_.Read(std::string(f.utf8) + "/sub/" + kUtf8Other), "first");
    EXPECT_FALSE(temp_.Exists(std::string(f.utf8) + "/" + kUtf8Name));
    const std::string link = folder + "\\link.txt";
    if (env_->HardLink(moved.c_str(), link.c_str())) {
      EXPECT_EQ(temp_.Read(std::string(f.utf8) + "/link.txt"), "first");
      EXPECT_TRUE(env_->RemoveFile(link.c_str()));
    }
    EXPECT_TRUE(env_->RemoveFile(moved.c_str()));
    EXPECT_TRUE(env_->RemoveFolder(sub.c_str()));
    EXPECT_FALSE(temp_.Exists(std::string(f.utf8) + "/sub"));
    EXPECT_TRUE(temp_.Exists(f.utf8));
  }
}

// The executable's path splits into the folder as GetCurrentDir gives it and a name that opens
// the executable in that folder, also where the executable's own name is one GBK cannot write.
TEST_F(NativeFolderNamesTest, AnExecutablePathSplitsIntoItsFolderAndName) {
  struct Case {
    const char* folder;
    const char* file;
  };
  const Case cases[] = {
      {"Spiele-j\xC3\xB6rg", "mendwell"},
      {"Spiele-j\xC3\xB6rg", "mendwell-\xC3\xB6"},
      {"plain", "mendwell-\xC3\xB6"},
      {"plain", "mendwell"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + "/" + c.file);
    const std::string folder = SystemFormOf(c.folder);
    temp_.Write(std::string(c.folder) + "/" + c.file, "program");
    const std::string executable = SystemPathFromNative(Native(c.folder) + "/" + c.file);
    std::string splitFolder;
    std::string name;
    ASSERT_TRUE(SplitFullPath(executable, &splitFolder, &name));
    EXPECT_EQ(splitFolder, folder);
    ASSERT_TRUE(env_->SetCurrentDir(folder.c_str()));
    auto file = env_->OpenRead(name.c_str());
    EXPECT_NE(file, nullptr);
    ASSERT_TRUE(env_->SetCurrentDir(SystemPathFromNative(temp_.path()).c_str()));
  }
}

}  // namespace
