// The deferred clean-up on Windows: the script's exact bytes, and what it does once started.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/deferred_cleanup.h"
#include "platform/win32/clear_up_script.h"
#include "support/platform/scratch_dir.h"
#include "support/platform/win32/windows_process.h"

namespace {

TEST(Win32ClearUpTest, TheScriptHasItsSixLines) {
  EXPECT_EQ(ClearUpScriptText("Manual Update.exe"),
            "@echo off\r\n"
            ":loopCheck\r\n"
            "del /F /Q \"Manual Update.exe*\"\r\n"
            "if exist \"Manual Update.exe\" GOTO loopCheck\r\n"
            "\r\n"
            "del /F /Q *.*\r\n");
  EXPECT_EQ(std::string(kClearUpScriptName), "ClearUp.bat");
}

// The folder's files go once the executable could be deleted; its sub-folders stay, and so does
// everything outside it.
TEST(Win32ClearUpTest, TheScriptEmptiesTheFolderOnceTheExecutableIsFree) {
  ScratchDir dir;
  dir.Write("tool/Manual Update.exe", "not really a program");
  dir.Write("tool/Update.mup", "package");
  dir.Write("tool/inner/keep.txt", "kept");
  dir.Write("beside.txt", "kept too");
  ASSERT_TRUE(::SetFileAttributesW(L"tool\\Update.mup", FILE_ATTRIBUTE_READONLY));
  // The running tool: its executable cannot be deleted for a moment.
  HANDLE running = ::CreateFileW(L"tool\\Manual Update.exe", GENERIC_READ, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(running, INVALID_HANDLE_VALUE);
  const std::string folder = dir.path() + "\\tool";
  ASSERT_TRUE(StartFolderCleanup(folder.c_str(), "Manual Update.exe"));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(dir.Exists("tool/Update.mup"));
  ::CloseHandle(running);

  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (dir.Exists("tool/ClearUp.bat") && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(dir.Exists("tool/Manual Update.exe"));
  EXPECT_FALSE(dir.Exists("tool/Update.mup"));
  EXPECT_FALSE(dir.Exists("tool/ClearUp.bat"));
  EXPECT_EQ(dir.Read("tool/inner/keep.txt"), "kept");
  EXPECT_EQ(dir.Read("beside.txt"), "kept too");
}

// A folder under the executable's name (and a link to a folder, which the script sees alike) is
// no file to delete: what it holds stays. The script waits on for the executable, which never
// goes here, and is stopped once a file whose name begins with the executable's has gone.
TEST(Win32ClearUpTest, TheScriptNeverEmptiesAFolderUnderTheExecutablesName) {
  ScratchDir dir;
  dir.Write("tool/Manual Update.exe/inside.txt", "inside");
  dir.Write("tool/Manual Update.exe.old", "old");
  dir.Write("tool/ClearUp.bat", ClearUpScriptText("Manual Update.exe"));
  wchar_t system[MAX_PATH];
  const UINT n = ::GetSystemDirectoryW(system, MAX_PATH);
  ASSERT_TRUE(n > 0 && n < MAX_PATH);
  const std::wstring wide = std::wstring(system, n) + L"\\cmd.exe";
  HANDLE input = InheritableInput();
  ASSERT_NE(input, INVALID_HANDLE_VALUE);
  HANDLE script = StartProcess(std::string(wide.begin(), wide.end()), {"/c", kClearUpScriptName},
                               dir.path() + "\\tool", input, input, input, nullptr);
  ::CloseHandle(input);
  ASSERT_NE(script, nullptr);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (dir.Exists("tool/Manual Update.exe.old") && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ::TerminateProcess(script, 1);
  ::WaitForSingleObject(script, INFINITE);
  ::CloseHandle(script);
  EXPECT_FALSE(dir.Exists("tool/Manual Update.exe.old"));
  EXPECT_EQ(dir.Read("tool/Manual Update.exe/inside.txt"), "inside");
}

// Whatever stood under the script's name is removed, never written through: a second name of a
// file outside the folder (a hard link), or a symbolic link to one, leaves that file as it was.
// Wine makes no symbolic links: that case is skipped there.
TEST(Win32ClearUpTest, TheScriptIsANewFileUnderItsName) {
  bool skipped = false;
  for (bool symbolic : {false, true}) {
    SCOPED_TRACE(symbolic ? "symbolic link" : "hard link");
    ScratchDir dir;
    dir.Write("tool/Manual Update.exe", "not really a program");
    dir.Write("beside.txt", "kept");
    // Wine's CreateSymbolicLinkW succeeds without making anything: only the attributes tell.
    if (symbolic) {
      ::CreateSymbolicLinkW(L"tool\\ClearUp.bat", L"..\\beside.txt",
                            SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
    } else {
      ::CreateHardLinkW(L"tool\\ClearUp.bat", L"beside.txt", nullptr);
    }
    const DWORD attributes = ::GetFileAttributesW(L"tool\\ClearUp.bat");
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        (symbolic && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)) {
      skipped = true;
      continue;
    }
    const std::string folder = dir.path() + "\\tool";
    ASSERT_TRUE(StartFolderCleanup(folder.c_str(), "Manual Update.exe"));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (dir.Exists("tool/ClearUp.bat") && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(dir.Exists("tool/Manual Update.exe"));
    EXPECT_FALSE(dir.Exists("tool/ClearUp.bat"));
    EXPECT_EQ(dir.Read("beside.txt"), "kept");
  }
  if (skipped) GTEST_SKIP() << "no symbolic links can be made here (Wine makes none)";
}

}  // namespace
