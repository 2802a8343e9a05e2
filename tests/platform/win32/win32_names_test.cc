// GBK names on Windows: the platform's files and folders carry the UTF-16 names of the GBK
// bytes, whatever the machine's ANSI code page is.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/env.h"
#include "platform/native_names.h"
#include "support/platform/scratch_dir.h"

namespace {

// 更新 and 乗.txt; the second byte of 乗 is '\', which must not split the name.
constexpr char kGbkFolder[] = "\xB8\xFC\xD0\xC2";
constexpr char kGbkFile[] = "\xB8\xFC\xD0\xC2\\\x81\x5C.txt";
constexpr wchar_t kWideFile[] = L"\u66F4\u65B0\\\u4E57.txt";

TEST(Win32NamesTest, AGbkNameIsTheFileOfItsUtf16Name) {
  ScratchDir dir;
  Env* env = Env::Default();
  ASSERT_TRUE(env->CreateFolder(kGbkFolder));
  {
    auto file = env->Create(kGbkFile);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->Write("gbk", 3), 3);
  }
  WIN32_FIND_DATAW found;
  HANDLE search = ::FindFirstFileW(kWideFile, &found);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  ::FindClose(search);
  EXPECT_EQ(std::wstring(found.cFileName), L"\u4E57.txt");

  EXPECT_TRUE(env->NameExists("\xB8\xFC\xD0\xC2\\*.txt"));
  auto read = env->OpenRead(kGbkFile);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->Size(), 3);
}

TEST(Win32NamesTest, TheCurrentFolderComesBackInGbk) {
  ScratchDir dir;
  Env* env = Env::Default();
  ASSERT_TRUE(env->CreateFolder(kGbkFolder));
  ASSERT_TRUE(env->SetCurrentDir(kGbkFolder));
  std::string current;
  ASSERT_TRUE(env->GetCurrentDir(&current));
  ASSERT_GE(current.size(), sizeof kGbkFolder);
  EXPECT_EQ(current.substr(current.size() - (sizeof kGbkFolder - 1)), kGbkFolder);
  ASSERT_TRUE(env->SetCurrentDir(".."));
}

TEST(Win32NamesTest, NativeNamesAreUtf8) {
  // 更新\乗.txt as UTF-8, as the programs carry what Windows hands them.
  EXPECT_EQ(SystemNameFromNative("\xE6\x9B\xB4\xE6\x96\xB0\\\xE4\xB9\x97.txt"), kGbkFile);
  EXPECT_EQ(SystemNameFromNative("Data\\Map.txt"), "Data\\Map.txt");
}

TEST(Win32NamesTest, TheExecutablePathNamesThisProgram) {
  std::string path;
  ASSERT_TRUE(Env::Default()->ExecutablePath(&path));
  ASSERT_GT(path.size(), 4u);
  EXPECT_EQ(path.substr(path.size() - 4), ".exe");
  EXPECT_TRUE(Env::Default()->NameExists(path.c_str()));
}

}  // namespace
