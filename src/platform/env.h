#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The core reaches the operating system only through this layer. Paths are byte strings in the
// system's ANSI code page with '\' as the separator (as ResolvePath builds them, "." root and
// all); each implementation maps them to its own form.
//
// What survives a power cut: a file's bytes as of its last confirmed Flush (through any handle or
// name of it), and the entries of a folder as of the last time that folder was made durable,
// which RenameReplace does for the folder of its target, HardLink for the folder of the new link
// and CreateFolder for the parent of the new folder, each for all of the folder's entries at that
// moment. Nothing else is durable by itself: a file created by Create or OpenAlways, a removal by
// RemoveFile or RemoveFolder, and the source's name of a rename from another folder may be there
// after a cut or not until some later operation makes their folder durable. Written bytes not yet
// flushed may be lost, whole or in part.

// One open file. Destruction closes it.
class PlatformFile {
 public:
  virtual ~PlatformFile() = default;
  // Reads up to n bytes: the count read, 0 at the end of the file or on an error.
  virtual int32_t Read(void* buffer, int32_t n) = 0;
  // Writes n bytes: the count written (short on an error, such as a full disk).
  virtual int32_t Write(const void* buffer, int32_t n) = 0;
  // Reads up to n bytes from `offset` without a separate seek: the count read, 0 at the end of
  // the file or on an error. The position afterwards is unspecified.
  virtual int32_t ReadAt(int64_t offset, void* buffer, int32_t n) {
    if (offset < 0 || offset > INT32_MAX || Seek(static_cast<int32_t>(offset), 0) < 0) return 0;
    return Read(buffer, n);
  }
  // Moves by a signed 32-bit distance from origin 0 (start), 1 (current) or 2 (end): the new
  // position, or -1 when the system refuses.
  virtual int64_t Seek(int32_t distance, int origin) = 0;
  // The file's size in bytes, or -1.
  virtual int64_t Size() = 0;
  // Cuts the file (open for writing) to `size` bytes or extends it with zeros: true when the
  // system confirms. The position afterwards is unspecified. Durable only after a Flush.
  virtual bool SetSize(int64_t size) = 0;
  // Forces written data to the disk: true when the system confirms it.
  virtual bool Flush() = 0;
  // Starts writing what was written so far to the disk and returns without waiting, so that the
  // disk works while more is written and a later Flush has less left to do. Makes nothing
  // durable. Systems without such a request do nothing.
  virtual void StartWriteBack() {}
};

// Drive types as the system reports them; only the CD-ROM type is ever asked for.
enum class DriveType { kOther, kCdrom };

// What stands under a name. A link (a symbolic link, a junction or another reparse point) is
// reported as such, never as what it points at; kOther is anything else that is no plain file or
// folder (a FIFO, a device, a socket).
enum class NameKind { kNone, kFile, kFolder, kLink, kOther };

// A lock held on a folder while the object lives. The system drops it when the process ends,
// however it ends.
class FolderLock {
 public:
  virtual ~FolderLock() = default;
};

enum class FolderLockResult { kAcquired, kHeldElsewhere, kUnavailable };

class Env {
 public:
  virtual ~Env() = default;
  // The platform's own environment; lives as long as the process. Code that works on files asks
  // CurrentEnv() instead, so that a test or a tool can put another environment in its place.
  static Env* Default();

  // Read access, read sharing, an existing plain file (through links). Null when it cannot be
  // opened, and at once for anything that is no plain file (a FIFO is never waited on).
  virtual std::unique_ptr<PlatformFile> OpenRead(const char* path) = 0;
  // Write access, read sharing: a new, empty file. A file or link that stood under the name is
  // removed first, never written through (a link's target stays as it was), and the name is then
  // created exclusively, so that anything put there in the meantime makes it fail. Fails on a
  // folder and on a read-only file: the caller clears attributes first.
  virtual std::unique_ptr<PlatformFile> Create(const char* path) = 0;
  // Write access, read sharing; an existing file keeps its contents, a missing one is created.
  virtual std::unique_ptr<PlatformFile> OpenAlways(const char* path) = 0;

  // Clears read-only, hidden and system attributes: false when the file does not exist. A link
  // is left as it is, and so is what it points at.
  virtual bool SetNormalAttributes(const char* path) = 0;
  virtual bool RemoveFile(const char* path) = 0;
  // Puts `from` in the place of `to` in one step, replacing `to` when it exists, and makes the
  // change durable: afterwards `to` is either the old or the new file, whatever happens. False
  // too when the disk reports that the change could not be made durable; it may have been made.
  virtual bool RenameReplace(const char* from, const char* to) = 0;
  // Gives an existing file a second name (`link`, which must not exist) that shares its contents,
  // and makes the new name durable. False where the system or the volume has no such links
  // (callers then copy instead), and when the disk reports that the name could not be made
  // durable.
  virtual bool HardLink(const char* /*existing*/, const char* /*link*/) { return false; }
  // The number of names a plain file has (1 when no other name shares its contents), following no
  // link in the last component; -1 when the system will not tell or there is no such file.
  virtual int32_t LinkCount(const char* /*path*/) { return -1; }
  // False when the system refuses this account new files in the existing folder `folder`; true
  // when it allows them or will not tell. Leaves no name behind, whatever happens to the process
  // or the disk meanwhile (a test file, where one is made, is one the system removes itself).
  virtual bool MayCreateIn(const char* /*folder*/) { return true; }
  // False when the system refuses this account what replacing the existing file `path` takes
  // (clearing its attributes and putting another file in its place); true when it allows that or
  // will not tell, and where the rights of its folder decide alone (see MayCreateIn). Changes
  // nothing; a file another program holds open is no refusal.
  virtual bool MayReplace(const char* /*path*/) { return true; }
  // The bytes the caller may still write on the volume that holds `path` (a file or a folder),
  // or -1 when the system will not tell.
  virtual int64_t FreeSpace(const char* /*path*/) { return -1; }

  virtual bool GetCurrentDir(std::string* out) = 0;
  virtual bool SetCurrentDir(const char* path) = 0;
  // True when a file or folder matches the name, which may hold the wildcards '*' and '?' in its
  // last component.
  virtual bool NameExists(const char* pattern) = 0;
  // The names directly in a folder (no "." or ".."), in the system's form, in no particular order;
  // a name GBK cannot write is left out. False when the folder cannot be read.
  virtual bool ListFolder(const char* /*path*/, std::vector<std::string>* /*names*/) {
    return false;
  }
  // What stands under the name; a link in its last component is not followed.
  virtual NameKind KindOf(const char* path) = 0;
  // True when both paths name the same existing folder, however each is spelled (letter case
  // where the system ignores it, short names, a separator at the end, "." and links on the way).
  virtual bool SameFolder(const char* a, const char* b) = 0;
  // Takes a lock tied to an existing folder itself (not to its spelling), exclusive among all
  // processes of every user and session of the machine, and not inherited by programs the caller
  // starts. On kAcquired *lock holds it; kHeldElsewhere when another holder has it, kUnavailable
  // when the folder cannot be locked (nothing is held then).
  virtual FolderLockResult LockFolder(const char* path, std::unique_ptr<FolderLock>* lock) = 0;
  // Creates one folder and makes it durable in its parent; false when it exists already or cannot
  // be made.
  virtual bool CreateFolder(const char* path) = 0;
  // Removes one empty folder; false when it is not there, not empty or cannot be removed.
  virtual bool RemoveFolder(const char* /*path*/) { return false; }
  // The type of the drive with the given letter ('C' to 'Z').
  virtual DriveType DriveTypeOf(char letter) = 0;
  // The full path of the running executable.
  virtual bool ExecutablePath(std::string* out) = 0;
  virtual void SleepMs(int milliseconds) = 0;
};

// The environment every file, folder and directory operation of the core goes through: the
// platform's until another is installed. Installing is done before any worker thread starts.
Env* CurrentEnv();
// Installs an environment (null restores the platform's); returns the previous one, or null when
// the platform's was in use.
Env* InstallEnv(Env* env);

// Installs an environment for the life of a scope and restores the previous one after it.
class ScopedEnv {
 public:
  explicit ScopedEnv(Env* env) : previous_(InstallEnv(env)) {}
  ~ScopedEnv() { InstallEnv(previous_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  Env* previous_;
};
