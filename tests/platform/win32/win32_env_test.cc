// Names that are no plain files on Windows: links (symbolic links and junctions), devices and
// read-only files. Create removes a file link and never writes through it, refuses a link to a
// folder, and KindOf and SetNormalAttributes leave a link and its target as they are.
//
// Wine makes no links (its CreateSymbolicLinkW does nothing and succeeds, and it keeps no
// junctions), nor does Windows without the right to make symbolic links: the cases that need a
// link are skipped where none can be made.
#include <gtest/gtest.h>
#include <windows.h>
#include <winioctl.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/env.h"
#include "support/platform/env_file_text.h"
#include "support/platform/scratch_dir.h"

namespace {

constexpr char kNoLinks[] = "no links can be made here (Wine makes none)";

enum class LinkType { kFile, kFolder, kJunction };

const char* LinkTypeName(LinkType type) {
  return type == LinkType::kFile     ? "file link"
         : type == LinkType::kFolder ? "folder link"
                                     : "junction";
}

// A junction is a reparse point of its own kind on an empty folder, with the target's full path
// in the system's form ("\??\C:\...") and a second time as it is shown.
bool MakeJunction(const std::wstring& link, const std::wstring& target) {
  wchar_t full[MAX_PATH];
  const DWORD n = ::GetFullPathNameW(target.c_str(), MAX_PATH, full, nullptr);
  if (n == 0 || n >= MAX_PATH || !::CreateDirectoryW(link.c_str(), nullptr)) return false;
  const std::wstring substitute = L"\\??\\" + std::wstring(full, n);
  const std::wstring print(full, n);
  // The tag, the data's length and a reserved word; four offsets and lengths; both names, each
  // with its terminator.
  const size_t substituteBytes = substitute.size() * sizeof(wchar_t);
  const size_t printBytes = print.size() * sizeof(wchar_t);
  const size_t dataBytes = 4 * sizeof(USHORT) + substituteBytes + printBytes + 2 * sizeof(wchar_t);
  std::vector<char> buffer(8 + dataBytes, '\0');
  const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
  const USHORT header[] = {static_cast<USHORT>(dataBytes), 0};
  const USHORT names[] = {0, static_cast<USHORT>(substituteBytes),
                          static_cast<USHORT>(substituteBytes + sizeof(wchar_t)),
                          static_cast<USHORT>(printBytes)};
  std::memcpy(buffer.data(), &tag, sizeof tag);
  std::memcpy(buffer.data() + 4, header, sizeof header);
  std::memcpy(buffer.data() + 8, names, sizeof names);
  std::memcpy(buffer.data() + 16, substitute.data(), substituteBytes);
  std::memcpy(buffer.data() + 16 + substituteBytes + sizeof(wchar_t), print.data(), printBytes);
  HANDLE folder = ::CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  DWORD returned = 0;
  const bool made =
      folder != INVALID_HANDLE_VALUE &&
      ::DeviceIoControl(folder, FSCTL_SET_REPARSE_POINT, buffer.data(),
                        static_cast<DWORD>(buffer.size()), nullptr, 0, &returned, nullptr) != 0;
  if (folder != INVALID_HANDLE_VALUE) ::CloseHandle(folder);
  if (!made) ::RemoveDirectoryW(link.c_str());
  return made;
}

// A link of the given type at `link` to `target`: false when none could be made, or when the
// system said it made one and there is none.
bool MakeLink(LinkType type, const std::wstring& link, const std::wstring& target) {
  bool made = false;
  if (type == LinkType::kJunction) {
    made = MakeJunction(link, target);
  } else {
    const DWORD flags = (type == LinkType::kFolder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) |
                        SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
    made = ::CreateSymbolicLinkW(link.c_str(), target.c_str(), flags) != 0;
  }
  const DWORD attributes = ::GetFileAttributesW(link.c_str());
  return made && attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

struct LinkCase {
  LinkType type;
  const wchar_t* link;
  const wchar_t* target;
};

// Makes each link in turn and checks it with `check` (given its name as UTF-8); true when the
// system would not make some of them, so that the test can say it was skipped in part.
bool ForEachLink(std::initializer_list<LinkCase> cases,
                 const std::function<void(const LinkCase&, const std::string&)>& check) {
  bool skipped = false;
  for (const LinkCase& c : cases) {
    const std::string name(c.link, c.link + std::wcslen(c.link));
    SCOPED_TRACE(name);
    if (!MakeLink(c.type, c.link, c.target)) {
      skipped = true;
      continue;
    }
    check(c, name);
  }
  return skipped;
}

class Win32EnvTest : public ::testing::Test {
 protected:
  std::string Get(const char* path) { return EnvFileText(*env_, path); }

  Env* env_ = Env::Default();
  ScratchDir dir_;
};

// The link goes and a new file takes its name; what it pointed at stays as it was, read-only or
// missing alike.
TEST_F(Win32EnvTest, CreateReplacesAFileLinkAndLeavesItsTarget) {
  constexpr DWORD kReadOnlyHidden = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN;
  const struct {
    const char* target;
    DWORD targetAttributes;  // 0: the target is missing
  } cases[] = {
      {"plain.txt", FILE_ATTRIBUTE_NORMAL},
      {"locked.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN},
      {"missing.txt", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    const std::string link = std::string("link-to-") + c.target;
    const std::wstring wideLink(link.begin(), link.end());
    const std::wstring wideTarget(c.target, c.target + std::strlen(c.target));
    if (c.targetAttributes != 0) {
      dir_.Write(c.target, "target");
      ASSERT_TRUE(::SetFileAttributesW(wideTarget.c_str(), c.targetAttributes));
    }
    if (!MakeLink(LinkType::kFile, wideLink, wideTarget)) GTEST_SKIP() << kNoLinks;
    EXPECT_EQ(Get(link.c_str()), c.targetAttributes != 0 ? "target" : "<missing>");
    {
      auto file = env_->Create(link.c_str());
      ASSERT_NE(file, nullptr);
      EXPECT_EQ(file->Size(), 0);
      EXPECT_EQ(file->Write("new", 3), 3);
    }
    EXPECT_EQ(env_->KindOf(link.c_str()), NameKind::kFile);
    EXPECT_EQ(Get(link.c_str()), "new");
    if (c.targetAttributes != 0) {
      EXPECT_EQ(Get(c.target), "target");
      EXPECT_EQ(::GetFileAttributesW(wideTarget.c_str()) & kReadOnlyHidden,
                c.targetAttributes & kReadOnlyHidden);
      ::SetFileAttributesW(wideTarget.c_str(), FILE_ATTRIBUTE_NORMAL);
    } else {
      EXPECT_EQ(env_->KindOf(c.target), NameKind::kNone);
    }
  }
}

// A link that stands for a folder is a folder's name: it stays, and nothing is made in the
// folder it points at.
TEST_F(Win32EnvTest, CreateRefusesALinkToAFolder) {
  dir_.Write("target/inside.txt", "inside");
  bool skipped = false;
  for (LinkType type : {LinkType::kFolder, LinkType::kJunction}) {
    SCOPED_TRACE(LinkTypeName(type));
    const std::wstring link = type == LinkType::kFolder ? L"folder-link" : L"junction";
    if (!MakeLink(type, link, L"target")) {
      skipped = true;
      continue;
    }
    const std::string name(link.begin(), link.end());
    EXPECT_EQ(env_->Create(name.c_str()), nullptr);
    EXPECT_EQ(env_->KindOf(name.c_str()), NameKind::kLink);
    EXPECT_EQ(Get((name + "\\inside.txt").c_str()), "inside");
    ::RemoveDirectoryW(link.c_str());
  }
  EXPECT_EQ(Get("target\\inside.txt"), "inside");
  if (skipped) GTEST_SKIP() << kNoLinks;
}

TEST_F(Win32EnvTest, KindOfTellsALinkFromWhatItPointsAt) {
  dir_.Write("file.txt", "file");
  dir_.Write("folder/inside.txt", "inside");
  const bool skipped = ForEachLink(
      {
          {LinkType::kFile, L"file-link", L"file.txt"},
          {LinkType::kFile, L"dangling-link", L"missing.txt"},
          {LinkType::kFolder, L"folder-link", L"folder"},
          {LinkType::kJunction, L"junction", L"folder"},
      },
      [&](const LinkCase&, const std::string& name) {
        EXPECT_EQ(env_->KindOf(name.c_str()), NameKind::kLink);
      });
  EXPECT_EQ(env_->KindOf("file.txt"), NameKind::kFile);
  EXPECT_EQ(env_->KindOf("folder"), NameKind::kFolder);
  if (skipped) GTEST_SKIP() << kNoLinks;
}

// A link has attributes of its own, and its target has others: neither changes.
TEST_F(Win32EnvTest, SetNormalAttributesLeavesALinkAndItsTarget) {
  constexpr DWORD kKept = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN;
  dir_.Write("file.txt", "file");
  dir_.Write("folder/inside.txt", "inside");
  ASSERT_TRUE(::SetFileAttributesW(L"file.txt", kKept));
  ASSERT_TRUE(::SetFileAttributesW(L"folder", kKept));
  const bool skipped = ForEachLink(
      {
          {LinkType::kFile, L"file-link", L"file.txt"},
          {LinkType::kFolder, L"folder-link", L"folder"},
          {LinkType::kJunction, L"junction", L"folder"},
      },
      [&](const LinkCase& c, const std::string& name) {
        const DWORD linkAttributes = ::GetFileAttributesW(c.link);
        EXPECT_TRUE(env_->SetNormalAttributes(name.c_str()));
        EXPECT_EQ(::GetFileAttributesW(c.link), linkAttributes);
        EXPECT_EQ(::GetFileAttributesW(c.target) & kKept, kKept);
      });
  ::SetFileAttributesW(L"file.txt", FILE_ATTRIBUTE_NORMAL);
  ::SetFileAttributesW(L"folder", FILE_ATTRIBUTE_NORMAL);
  if (skipped) GTEST_SKIP() << kNoLinks;
}

// NUL answers to a file's name in any folder: nothing is read from it or written to it as if it
// were a file.
TEST_F(Win32EnvTest, ADeviceIsNoFile) {
  EXPECT_EQ(env_->OpenRead("NUL"), nullptr);
  EXPECT_EQ(env_->OpenAlways("NUL"), nullptr);
  EXPECT_EQ(env_->Create("NUL"), nullptr);
  const NameKind kind = env_->KindOf("NUL");
  EXPECT_TRUE(kind == NameKind::kOther || kind == NameKind::kNone) << static_cast<int>(kind);
}

TEST_F(Win32EnvTest, CreateRefusesAReadOnlyFileUntilItsAttributesAreCleared) {
  for (DWORD attributes : {static_cast<DWORD>(FILE_ATTRIBUTE_READONLY),
                           static_cast<DWORD>(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                              FILE_ATTRIBUTE_SYSTEM)}) {
    SCOPED_TRACE(attributes);
    dir_.Write("Server.ini", "old");
    ASSERT_TRUE(::SetFileAttributesW(L"Server.ini", attributes));
    EXPECT_EQ(env_->Create("Server.ini"), nullptr);
    EXPECT_EQ(Get("Server.ini"), "old");
    ASSERT_TRUE(env_->SetNormalAttributes("Server.ini"));
    auto file = env_->Create("Server.ini");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->Size(), 0);
    file.reset();
    EXPECT_EQ(::GetFileAttributesW(L"Server.ini") & attributes, 0u);
  }
}

// The update clears a game file's attributes before it replaces it: a read-only file is no
// refusal of the rights, and asking leaves its attributes and bytes as they were. A file the game
// holds open (without sharing) is no refusal either.
TEST_F(Win32EnvTest, MayReplaceAsksTheRightsNotTheAttributes) {
  constexpr DWORD kReadOnly = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN;
  dir_.Write("Patch.dat", "pack");
  ASSERT_TRUE(::SetFileAttributesW(L"Patch.dat", kReadOnly));
  EXPECT_TRUE(env_->MayReplace("Patch.dat"));
  EXPECT_EQ(::GetFileAttributesW(L"Patch.dat") & kReadOnly, kReadOnly);
  EXPECT_EQ(Get("Patch.dat"), "pack");
  ASSERT_TRUE(env_->SetNormalAttributes("Patch.dat"));

  dir_.Write("Server.ini", "ini");
  HANDLE held = ::CreateFileW(L"Server.ini", GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(env_->MayReplace("Server.ini"));
  ::CloseHandle(held);
  EXPECT_TRUE(env_->MayCreateIn("."));
}

}  // namespace
