#include <windows.h>

#include <cstdint>
#include <cwchar>
#include <string>

#include "platform/env.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_file.h"
#include "platform/win32/win32_path.h"
#include "platform/win32/win32_replace.h"

namespace {

// Every kind of sharing, as the core expects of any platform: a reader beside a writer sees its
// writes, and a file open for reading may be removed or replaced under its name.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Takes an opened handle for a file only: a device that answers to a file's name (NUL, CON, a
// pipe) is refused, and so is a folder. The standard information needs no access of its own.
std::unique_ptr<PlatformFile> PlainFile(HANDLE file) {
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  FILE_STANDARD_INFO standard;
  if (::GetFileType(file) != FILE_TYPE_DISK ||
      !::GetFileInformationByHandleEx(file, FileStandardInfo, &standard, sizeof standard) ||
      standard.Directory) {
    ::CloseHandle(file);
    return nullptr;
  }
  return std::make_unique<Win32File>(file);
}

std::unique_ptr<PlatformFile> OpenWith(const char* path, DWORD access, DWORD disposition) {
  if (path == nullptr) return nullptr;
  return PlainFile(::CreateFileW(WidePath(path).c_str(), access, kShareAll, nullptr, disposition,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
}

// True when the system refuses this account `access` to the existing file or folder: opening for
// it changes nothing, and a program holding the file (a sharing violation) is no refusal.
bool AccessDenied(const std::wstring& path, DWORD access) {
  HANDLE handle = ::CreateFileW(path.c_str(), access, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return ::GetLastError() == ERROR_ACCESS_DENIED;
  ::CloseHandle(handle);
  return false;
}

// Asks the system to write the entries of the folder that holds `path` to the disk. Only a
// request: some file systems (FAT among them) and folders the user may not write refuse it, and
// then nothing more can be done; the folder is made all the same, so that is no failure.
void FlushParentFolder(const std::wstring& path) {
  const size_t end = path.find_last_not_of(L"\\/");
  const size_t cut = end == std::wstring::npos ? end : path.find_last_of(L"\\/", end);
  const std::wstring folder = cut == std::wstring::npos           ? std::wstring(L".")
                              : cut == 0 || path[cut - 1] == L':' ? path.substr(0, cut + 1)
                                                                  : path.substr(0, cut);
  // A folder opens only with backup semantics; flushing needs write access.
  HANDLE handle = ::CreateFileW(folder.c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return;
  ::FlushFileBuffers(handle);
  ::CloseHandle(handle);
}

class Win32FolderLock final : public FolderLock {
 public:
  explicit Win32FolderLock(HANDLE mutex) : mutex_(mutex) {}
  ~Win32FolderLock() override { ::CloseHandle(mutex_); }
  Win32FolderLock(const Win32FolderLock&) = delete;
  Win32FolderLock& operator=(const Win32FolderLock&) = delete;

 private:
  HANDLE mutex_;
};

// What names a folder whatever spelling led to it (case, short names, a drive letter of SUBST,
// links on the way): the serial number of its volume and its index there, in hexadecimal. Empty
// when it cannot be opened or is no folder.
std::wstring FolderIdentity(const std::wstring& path) {
  // A folder opens only with backup semantics; its information needs no more access than this.
  HANDLE folder = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (folder == INVALID_HANDLE_VALUE) return std::wstring();
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = ::GetFileInformationByHandle(folder, &info) != 0;
  ::CloseHandle(folder);
  if (!known || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return std::wstring();
  wchar_t text[32];
  std::swprintf(text, sizeof text / sizeof text[0], L"%08lX_%08lX%08lX", info.dwVolumeSerialNumber,
                info.nFileIndexHigh, info.nFileIndexLow);
  return text;
}

// Creates the named mutex whose existence is the lock; it is no inheritable handle. A mutex of
// that name that exists already belongs to another holder, and so does one we may not open (of
// another user) and an object of another kind under the name. kUnavailable when the name cannot
// be made for any other reason.
FolderLockResult CreateLockMutex(const std::wstring& name, HANDLE* mutex) {
  HANDLE created = ::CreateMutexW(nullptr, FALSE, name.c_str());
  const DWORD error = ::GetLastError();
  if (created != nullptr && error != ERROR_ALREADY_EXISTS) {
    *mutex = created;
    return FolderLockResult::kAcquired;
  }
  if (created != nullptr) ::CloseHandle(created);
  return created != nullptr || error == ERROR_ACCESS_DENIED || error == ERROR_INVALID_HANDLE
             ? FolderLockResult::kHeldElsewhere
             : FolderLockResult::kUnavailable;
}

class Win32Env final : public Env {
 public:
  std::unique_ptr<PlatformFile> OpenRead(const char* path) override {
    return OpenWith(path, GENERIC_READ, OPEN_EXISTING);
  }
  std::unique_ptr<PlatformFile> Create(const char* path) override {
    if (path == nullptr) return nullptr;
    return PlainFile(CreateNewFile(WidePath(path), kShareAll));
  }
  std::unique_ptr<PlatformFile> OpenAlways(const char* path) override {
    return OpenWith(path, GENERIC_WRITE, OPEN_ALWAYS);
  }

  bool SetNormalAttributes(const char* path) override {
    const std::wstring wide = WidePath(path);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    // Whether SetFileAttributesW would change the link or its target, both stay as they are.
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return true;
    const DWORD cleared =
        attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                         FILE_ATTRIBUTE_SYSTEM);
    if (cleared == attributes) return true;
    return ::SetFileAttributesW(wide.c_str(), cleared == 0 ? FILE_ATTRIBUTE_NORMAL : cleared) != 0;
  }

  bool MayCreateIn(const char* folder) override {
    const std::wstring wide = WidePath(folder);
    if (AccessDenied(wide, FILE_ADD_FILE)) return false;
    // Some file systems grant the folder and refuse its files (a read-only medium, a share, and
    // Wine, which grants every folder): a file is made for real, one the system deletes itself
    // when its handle closes, so that no name of it outlives the question.
    const std::wstring probe = wide + L"\\Mendwell-" + std::to_wstring(::GetCurrentProcessId()) +
                               L"-" + std::to_wstring(::GetTickCount64()) + L".probe";
    HANDLE file = ::CreateFileW(
        probe.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
        FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      ::CloseHandle(file);
      return true;
    }
    const DWORD error = ::GetLastError();
    return error != ERROR_ACCESS_DENIED && error != ERROR_WRITE_PROTECT;
  }

  bool MayReplace(const char* path) override {
    const std::wstring wide = WidePath(path);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return true;
    // The attributes are cleared first; a read-only file refuses DELETE until then, so only the
    // right to clear them is asked of it.
    if (AccessDenied(wide, FILE_WRITE_ATTRIBUTES)) return false;
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0 || !AccessDenied(wide, DELETE)) return true;
    // Without DELETE on the file, the right to delete the folder's entries does as well.
    const size_t slash = wide.find_last_of(L"\\/");
    return slash != std::wstring::npos && !AccessDenied(wide.substr(0, slash), FILE_DELETE_CHILD);
  }

  bool RemoveFile(const char* path) override { return ::DeleteFileW(WidePath(path).c_str()) != 0; }

  bool RenameReplace(const char* from, const char* to) override {
    if (from == nullptr || to == nullptr) return false;
    return ReplaceWithRetries(WidePath(from), WidePath(to), &::Sleep);
  }

  bool HardLink(const char* existing, const char* link) override {
    if (existing == nullptr || link == nullptr) return false;
    // NTFS writes the new name to its log at once; FAT volumes have no links and refuse.
    return ::CreateHardLinkW(WidePath(link).c_str(), WidePath(existing).c_str(), nullptr) != 0;
  }

  int32_t LinkCount(const char* path) override {
    if (path == nullptr) return -1;
    // The name itself: a link in the last component is not followed.
    HANDLE handle = ::CreateFileW(WidePath(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return -1;
    BY_HANDLE_FILE_INFORMATION info;
    const bool known = ::GetFileInformationByHandle(handle, &info) != 0 &&
                       (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    ::CloseHandle(handle);
    if (!known) return -1;
    return info.nNumberOfLinks > INT32_MAX ? INT32_MAX : static_cast<int32_t>(info.nNumberOfLinks);
  }

  int64_t FreeSpace(const char* path) override {
    if (path == nullptr) return -1;
    // The system asks for a folder: a file's own folder stands for it.
    std::wstring folder = WidePath(path);
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      const size_t cut = folder.find_last_of(L"\\/");
      folder = cut == std::wstring::npos ? std::wstring(L".") : folder.substr(0, cut + 1);
    }
    ULARGE_INTEGER available;
    if (!::GetDiskFreeSpaceExW(folder.c_str(), &available, nullptr, nullptr)) return -1;
    return available.QuadPart > static_cast<ULONGLONG>(INT64_MAX)
               ? INT64_MAX
               : static_cast<int64_t>(available.QuadPart);
  }

  // Where long paths are enabled the current directory may be longer than MAX_PATH: the buffer
  // grows to the size the system asks for.
  bool GetCurrentDir(std::string* out) override {
    std::wstring buffer(MAX_PATH + 1, L'\0');
    for (int tries = 0; tries < 4; ++tries) {
      const DWORD n = ::GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
      if (n == 0) return false;
      if (n < buffer.size()) {
        *out = SystemPathFromWide(std::wstring_view(buffer.data(), n));
        return true;
      }
      buffer.assign(n, L'\0');  // n counts the terminator when the buffer was too small
    }
    return false;
  }

  bool SetCurrentDir(const char* path) override {
    return path != nullptr && ::SetCurrentDirectoryW(WidePath(path).c_str()) != 0;
  }

  bool NameExists(const char* pattern) override {
    if (pattern == nullptr || pattern[0] == '\0') return false;
    const std::wstring wide = WidePath(pattern);
    const size_t last = wide.find_last_of(L"\\/:");
    if (wide.find_first_of(L"*?", last == std::wstring::npos ? 0 : last + 1) == std::wstring::npos)
      return ::GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES;
    // A search lists a folder's "." and "..", which name nothing of their own.
    WIN32_FIND_DATAW found;
    HANDLE search = ::FindFirstFileW(wide.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    bool any = false;
    do {
      const std::wstring name = found.cFileName;
      any = name != L"." && name != L"..";
    } while (!any && ::FindNextFileW(search, &found));
    ::FindClose(search);
    return any;
  }

  bool ListFolder(const char* path, std::vector<std::string>* names) override {
    names->clear();
    if (path == nullptr || path[0] == '\0') return false;
    std::wstring pattern = WidePath(path);
    if (pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW found;
    HANDLE search = ::FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return ::GetLastError() == ERROR_FILE_NOT_FOUND;
    do {
      const std::wstring wide = found.cFileName;
      if (wide == L"." || wide == L"..") continue;
      // Only a name GBK writes as it is.
      const std::string name = GbkFromWide(wide);
      if (WideFromGbk(name) == wide) names->push_back(name);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return true;
  }

  NameKind KindOf(const char* path) override {
    if (path == nullptr) return NameKind::kNone;
    const std::wstring wide = WidePath(path);
    // The attributes of the name itself: a link in the last component is not followed.
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return NameKind::kNone;
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return NameKind::kLink;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return NameKind::kFolder;
    // A device answers to a file's name too (NUL, CON): only its handle tells. An open without
    // access is hardly ever refused; when it is, the attributes of a file are taken at their word.
    HANDLE handle =
        ::CreateFileW(wide.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                      FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return NameKind::kFile;
    const DWORD type = ::GetFileType(handle);
    ::CloseHandle(handle);
    return type == FILE_TYPE_DISK ? NameKind::kFile : NameKind::kOther;
  }

  bool SameFolder(const char* a, const char* b) override {
    if (a == nullptr || b == nullptr) return false;
    const std::wstring first = FolderIdentity(WidePath(a));
    return !first.empty() && first == FolderIdentity(WidePath(b));
  }

  // A named mutex of the folder's identity: the system drops it with the last handle, which is
  // the lock's own and dies with the process. The global namespace is one for every session, so
  // that a second user at the machine is kept out as well. Where it cannot be used at all (a
  // system or a sandbox without one), the session's namespace is what is left: it still keeps
  // out every other process of this session.
  FolderLockResult LockFolder(const char* path, std::unique_ptr<FolderLock>* lock) override {
    if (path == nullptr || lock == nullptr) return FolderLockResult::kUnavailable;
    const std::wstring identity = FolderIdentity(WidePath(path));
    if (identity.empty()) return FolderLockResult::kUnavailable;
    HANDLE mutex = nullptr;
    FolderLockResult result = CreateLockMutex(L"Global\\Mendwell_GameRoot_" + identity, &mutex);
    if (result == FolderLockResult::kUnavailable)
      result = CreateLockMutex(L"Local\\Mendwell_GameRoot_" + identity, &mutex);
    if (result == FolderLockResult::kAcquired) *lock = std::make_unique<Win32FolderLock>(mutex);
    return result;
  }

  bool CreateFolder(const char* path) override {
    if (path == nullptr) return false;
    const std::wstring wide = WidePath(path);
    if (::CreateDirectoryW(wide.c_str(), nullptr) == 0) return false;
    FlushParentFolder(wide);
    return true;
  }

  bool RemoveFolder(const char* path) override {
    return path != nullptr && ::RemoveDirectoryW(WidePath(path).c_str()) != 0;
  }

  DriveType DriveTypeOf(char letter) override {
    const wchar_t root[] = {static_cast<wchar_t>(letter), L':', L'\\', L'\0'};
    return ::GetDriveTypeW(root) == DRIVE_CDROM ? DriveType::kCdrom : DriveType::kOther;
  }

  bool ExecutablePath(std::string* out) override {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
      const DWORD n =
          ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
      if (n == 0) return false;
      if (n < buffer.size()) {
        *out = SystemPathFromWide(std::wstring_view(buffer.data(), n));
        return true;
      }
      if (buffer.size() >= 32768) return false;
      buffer.resize(buffer.size() * 2);
    }
  }

  void SleepMs(int milliseconds) override {
    ::Sleep(static_cast<DWORD>(milliseconds < 0 ? 0 : milliseconds));
  }
};

}  // namespace

Env* Env::Default() {
  static Win32Env env;
  return &env;
}
