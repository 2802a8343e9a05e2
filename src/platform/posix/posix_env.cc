#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <string>
#include <thread>

#include "platform/env.h"
#include "platform/gbk_path.h"
#include "platform/posix/gbk_name.h"
#include "platform/posix/posix_flock.h"
#include "platform/posix/posix_path.h"

namespace {

class PosixFile final : public PlatformFile {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
  ~PosixFile() override { ::close(fd_); }

  int32_t Read(void* buffer, int32_t n) override {
    if (n <= 0) return 0;
    int32_t total = 0;
    auto* out = static_cast<char*>(buffer);
    while (total < n) {
      ssize_t got = ::read(fd_, out + total, static_cast<size_t>(n - total));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      total += static_cast<int32_t>(got);
    }
    return total;
  }

  int32_t ReadAt(int64_t offset, void* buffer, int32_t n) override {
    if (n <= 0 || offset < 0) return 0;
    int32_t total = 0;
    auto* out = static_cast<char*>(buffer);
    while (total < n) {
      ssize_t got = ::pread(fd_, out + total, static_cast<size_t>(n - total),
                            static_cast<off_t>(offset + total));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      total += static_cast<int32_t>(got);
    }
    return total;
  }

  int32_t Write(const void* buffer, int32_t n) override {
    if (n <= 0) return 0;
    int32_t total = 0;
    const auto* in = static_cast<const char*>(buffer);
    while (total < n) {
      ssize_t put = ::write(fd_, in + total, static_cast<size_t>(n - total));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) break;
      total += static_cast<int32_t>(put);
    }
    return total;
  }

  int64_t Seek(int32_t distance, int origin) override {
    int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : -1;
    if (whence < 0) return -1;
    off_t pos = ::lseek(fd_, distance, whence);
    return pos < 0 ? -1 : static_cast<int64_t>(pos);
  }

  int64_t Size() override {
    struct stat st;
    if (::fstat(fd_, &st) != 0) return -1;
    return static_cast<int64_t>(st.st_size);
  }

  bool SetSize(int64_t size) override {
    if (size < 0) return false;
    int result = 0;
    do {
      result = ::ftruncate(fd_, static_cast<off_t>(size));
    } while (result != 0 && errno == EINTR);
    return result == 0;
  }

  bool Flush() override { return ::fsync(fd_) == 0; }

  void StartWriteBack() override {
#ifdef SYNC_FILE_RANGE_WRITE
    // Offset 0 and length 0: the whole file; pages already being written are skipped.
    ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
  }

 private:
  int fd_;
};

// Opens a plain file only. O_NONBLOCK keeps the open of a FIFO from waiting for its other end;
// it means nothing to a plain file, and anything else is refused.
std::unique_ptr<PlatformFile> OpenWith(const std::string& native, int flags) {
  int fd = ::open(native.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return std::make_unique<PosixFile>(fd);
}

class PosixFolderLock final : public FolderLock {
 public:
  explicit PosixFolderLock(int fd) : fd_(fd) {}
  ~PosixFolderLock() override { ::close(fd_); }

 private:
  int fd_;
};

// Makes the entries of the folder that holds `native` durable (a rename, link or creation in
// it): false only when the disk reports that it could not. A folder that cannot be opened, or a
// file system that has no such request, is taken at its word.
bool SyncParentFolder(const std::string& native) {
  std::string::size_type slash = native.find_last_not_of('/');
  slash = slash == std::string::npos ? std::string::npos : native.rfind('/', slash);
  std::string folder = slash == std::string::npos ? "."
                       : slash == 0               ? "/"
                                                  : native.substr(0, slash);
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return true;
  const bool synced = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS || errno == ENOTSUP;
  ::close(fd);
  return synced;
}

class PosixEnv final : public Env {
 public:
  std::unique_ptr<PlatformFile> OpenRead(const char* path) override {
    if (path == nullptr) return nullptr;
    return OpenWith(ToNativePath(path), O_RDONLY);
  }
  std::unique_ptr<PlatformFile> Create(const char* path) override {
    if (path == nullptr) return nullptr;
    const std::string native = ToNativePath(path);
    struct stat st;
    if (::lstat(native.c_str(), &st) == 0) {
      // A folder, or a link to one (as on systems whose folder links are folders' names), stays.
      struct stat target;
      if (S_ISDIR(st.st_mode) ||
          (S_ISLNK(st.st_mode) && ::stat(native.c_str(), &target) == 0 && S_ISDIR(target.st_mode)))
        return nullptr;
      // A read-only file stays, as it would if it were opened for writing.
      if (S_ISREG(st.st_mode) && ::faccessat(AT_FDCWD, native.c_str(), W_OK, AT_EACCESS) != 0)
        return nullptr;
      if (::unlink(native.c_str()) != 0 && errno != ENOENT) return nullptr;
    }
    // O_EXCL with O_CREAT never follows a link in the last component: whatever appeared under the
    // name since the unlink makes the open fail.
    return OpenWith(native, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW);
  }
  std::unique_ptr<PlatformFile> OpenAlways(const char* path) override {
    if (path == nullptr) return nullptr;
    return OpenWith(ToNativePath(path), O_WRONLY | O_CREAT);
  }

  bool SetNormalAttributes(const char* path) override {
    std::string native = ToNativePath(path);
    struct stat st;
    if (::lstat(native.c_str(), &st) != 0) return false;
    // chmod would change the link's target.
    if (S_ISLNK(st.st_mode)) return true;
    // The only attribute POSIX has of the three is read-only: give the owner write access.
    return ::chmod(native.c_str(), st.st_mode | S_IWUSR) == 0;
  }

  bool RemoveFile(const char* path) override { return ::unlink(ToNativePath(path).c_str()) == 0; }

  bool RenameReplace(const char* from, const char* to) override {
    std::string nativeTo = ToNativePath(to);
    if (::rename(ToNativePath(from).c_str(), nativeTo.c_str()) != 0) return false;
    return SyncParentFolder(nativeTo);
  }

  bool HardLink(const char* existing, const char* link) override {
    std::string nativeLink = ToNativePath(link);
    if (::link(ToNativePath(existing).c_str(), nativeLink.c_str()) != 0) return false;
    return SyncParentFolder(nativeLink);
  }

  int32_t LinkCount(const char* path) override {
    struct stat st;
    if (path == nullptr || ::lstat(ToNativePath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
      return -1;
    return st.st_nlink > INT32_MAX ? INT32_MAX : static_cast<int32_t>(st.st_nlink);
  }

  bool MayCreateIn(const char* folder) override {
    const std::string native = ToNativePath(folder);
#ifdef O_TMPFILE
    // A file made for real, but one without a name: nothing of it can outlive the question.
    const int file = ::open(native.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (file >= 0) {
      ::close(file);
      return true;
    }
    if (errno == EACCES || errno == EPERM || errno == EROFS) return false;
#endif
    // A file system without unnamed files: the effective user's rights, as the system tells them.
    if (::faccessat(AT_FDCWD, native.c_str(), W_OK | X_OK, AT_EACCESS) == 0) return true;
    return errno != EACCES && errno != EPERM && errno != EROFS;
  }

  int64_t FreeSpace(const char* path) override {
    struct statvfs st;
    if (::statvfs(ToNativePath(path).c_str(), &st) != 0) return -1;
    return static_cast<int64_t>(st.f_bavail) * static_cast<int64_t>(st.f_frsize);
  }

  bool GetCurrentDir(std::string* out) override {
    char buffer[PATH_MAX];
    if (::getcwd(buffer, sizeof buffer) == nullptr) return false;
    *out = FromNativePath(buffer);
    return true;
  }

  bool SetCurrentDir(const char* path) override { return ::chdir(ToNativePath(path).c_str()) == 0; }

  bool NameExists(const char* pattern) override {
    std::string native = ToNativePath(pattern);
    std::string::size_type slash = native.rfind('/');
    std::string folder = slash == std::string::npos ? "."
                         : slash == 0               ? "/"
                                                    : native.substr(0, slash);
    std::string last = slash == std::string::npos ? native : native.substr(slash + 1);
    if (last.find_first_of("*?") == std::string::npos) {
      struct stat st;
      return ::stat(native.c_str(), &st) == 0;
    }
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return false;
    bool found = false;
    while (struct dirent* item = ::readdir(dir)) {
      // Letter case does not matter, as with every other name.
      if (::fnmatch(last.c_str(), item->d_name, FNM_PERIOD | FNM_CASEFOLD) == 0) {
        found = true;
        break;
      }
    }
    ::closedir(dir);
    return found;
  }

  bool ListFolder(const char* path, std::vector<std::string>* names) override {
    names->clear();
    if (path == nullptr) return false;
    DIR* dir = ::opendir(ToNativePath(path).c_str());
    if (dir == nullptr) return false;
    while (struct dirent* item = ::readdir(dir)) {
      const std::string native = item->d_name;
      if (native == "." || native == "..") continue;
      // Only a name that is GBK and reads back as itself, and holds no separator of the system's.
      const std::string name = Utf8NameToGbk(native);
      if (IsWholeGbk(name) && GbkNameToUtf8(name) == native &&
          LastSeparator(name) == std::string::npos)
        names->push_back(name);
    }
    ::closedir(dir);
    return true;
  }

  NameKind KindOf(const char* path) override {
    struct stat st;
    if (path == nullptr || ::lstat(ToNativePath(path).c_str(), &st) != 0) return NameKind::kNone;
    if (S_ISLNK(st.st_mode)) return NameKind::kLink;
    if (S_ISDIR(st.st_mode)) return NameKind::kFolder;
    return S_ISREG(st.st_mode) ? NameKind::kFile : NameKind::kOther;
  }

  bool SameFolder(const char* a, const char* b) override {
    struct stat first;
    struct stat second;
    return a != nullptr && b != nullptr && ::stat(ToNativePath(a).c_str(), &first) == 0 &&
           ::stat(ToNativePath(b).c_str(), &second) == 0 && S_ISDIR(first.st_mode) &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
  }

  // An exclusive flock on the folder itself: it belongs to the folder's inode, whatever path led
  // there, and any user who may read the folder meets it.
  FolderLockResult LockFolder(const char* path, std::unique_ptr<FolderLock>* lock) override {
    if (path == nullptr || lock == nullptr) return FolderLockResult::kUnavailable;
    int fd = ::open(ToNativePath(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return FolderLockResult::kUnavailable;
    switch (TakeExclusiveFlock(fd)) {
      case FlockResult::kTaken:
        *lock = std::make_unique<PosixFolderLock>(fd);
        return FolderLockResult::kAcquired;
      case FlockResult::kHeldElsewhere:
        return FolderLockResult::kHeldElsewhere;
      case FlockResult::kFailed:
        break;
    }
    return FolderLockResult::kUnavailable;
  }

  bool CreateFolder(const char* path) override {
    std::string native = ToNativePath(path);
    return ::mkdir(native.c_str(), 0755) == 0 && SyncParentFolder(native);
  }

  bool RemoveFolder(const char* path) override { return ::rmdir(ToNativePath(path).c_str()) == 0; }

  // POSIX has no drive letters and so no CD-ROM drive among them.
  DriveType DriveTypeOf(char) override { return DriveType::kOther; }

  bool ExecutablePath(std::string* out) override {
    char buffer[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return false;
    *out = FromNativePath(std::string(buffer, static_cast<size_t>(n)));
    return true;
  }

  void SleepMs(int milliseconds) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
};

}  // namespace

Env* Env::Default() {
  static PosixEnv env;
  return &env;
}
