// GBK names on Windows: the platform's files and folders carry the UTF-16 names of the GBK
// bytes, whatever the machine's ANSI code page is.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/env.h"
#include "platform/full_path.h"
#include "platform/marked_path.h"
#include "platform/native_names.h"
#include "platform/win32/win32_path.h"
#include "platform/win32/wtf8_text.h"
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

// Windows names are UTF-16 that need not be valid: every one comes back from its 8-bit form.
TEST(Win32NamesTest, Wtf8KeepsEveryUtf16Name) {
  struct Case {
    std::wstring wide;
    std::string wtf8;
  };
  const Case cases[] = {
      {L"plain", "plain"},
      {L"j\u00F6rg", "j\xC3\xB6rg"},
      {L"\uAC8C\uC784", "\xEA\xB2\x8C\xEC\x9E\x84"},
      {L"\U0001F3AE", "\xF0\x9F\x8E\xAE"},
      {std::wstring(L"a") + wchar_t(0xD800) + L"b",
       "a\xED\xA0\x80"
       "b"},  // a lone surrogate
      {std::wstring(1, wchar_t(0xDC01)), "\xED\xB0\x81"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Wtf8FromWide(c.wide), c.wtf8);
    EXPECT_TRUE(WideFromWtf8(c.wtf8) == c.wide);
  }
  EXPECT_TRUE(WideFromWtf8("\xC0\x80x\xFF") == L"\uFFFD\uFFFDx\uFFFD");  // no character
}

TEST(Win32NamesTest, APathGbkCannotWriteComesBackAsItWas) {
  const std::wstring paths[] = {
      L"C:\\Users\\j\u00F6rg\\Games\\\u66F4\u65B0",
      L"C:\\Users\\\uAC8C\uC784",
      std::wstring(L"C:\\odd") + wchar_t(0xD800) + L"\\x",
      L"\\\\server\\stra\u00DFe\\tool",
  };
  for (const std::wstring& wide : paths) {
    const std::string path = SystemPathFromWide(wide);
    EXPECT_GT(MarkedPartLength(path), 0u);
    EXPECT_TRUE(IsFullPath(path.c_str()));
    EXPECT_TRUE(WidePath(path.c_str()) == wide);
    EXPECT_TRUE(WidePath((path + "\\\x81\x5C.txt").c_str()) == wide + L"\\\u4E57.txt");
  }
  EXPECT_EQ(SystemPathFromWide(L"C:\\\u66F4\u65B0"), "C:\\\xB8\xFC\xD0\xC2");
}

TEST(Win32NamesTest, TheExecutablePathNamesThisProgram) {
  std::string path;
  ASSERT_TRUE(Env::Default()->ExecutablePath(&path));
  ASSERT_GT(path.size(), 4u);
  EXPECT_EQ(path.substr(path.size() - 4), ".exe");
  EXPECT_TRUE(Env::Default()->NameExists(path.c_str()));
}

}  // namespace
