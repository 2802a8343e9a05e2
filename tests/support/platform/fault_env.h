#pragma once
#include <memory>
#include <set>
#include <string>

#include "platform/env_wrapper.h"

// The platform's environment with faults on demand: the n-th read or write of any file it opened
// fails (a write half-done, as on a full disk), or every flush, create or rename fails. Writes
// can be slowed down to spread them over time. Counters run over all files it opened. Paths in
// readOnlyPaths act as read-only files of systems that refuse to replace them: a rename onto one
// fails until SetNormalAttributes clears it. A size change (SetSize) fails with failSetSize.
//
// Besides, every file operation (opens, reads, writes, flushes, attribute changes, removals,
// renames, links, folder creation, free-space queries, kind queries, folder locks, size changes,
// access checks) is counted in `operations`, and the one numbered failOperationAt fails (with
// failFromThere, that one and every later one, as on a disk that has died): an open or a link is
// refused, a read or write comes out short, a flush, a removal or a size change fails, the free
// space is unknown, a name's kind is none, a lock is unavailable, an access check will not tell.
class FaultEnv final : public EnvWrapper {
 public:
  explicit FaultEnv(Env* base = CurrentEnv()) : EnvWrapper(base) {}

  int failWriteAt = 0;  // 1-based; 0 never
  int failReadAt = 0;
  bool failFlush = false;
  bool failCreate = false;
  bool failRename = false;
  bool failSetSize = false;
  int writeDelayMs = 0;
  int writes = 0;
  int reads = 0;
  int flushes = 0;
  int renames = 0;
  int writeBacks = 0;   // StartWriteBack requests
  int sizeChanges = 0;  // SetSize requests
  std::set<std::string> readOnlyPaths;
  // Folders and files this account may not write, as the system's access check reports them:
  // MayCreateIn and MayReplace answer false, no file is created directly in such a folder and no
  // rename puts a file onto such a file. A fault in the check itself answers "will not tell".
  std::set<std::string> writeDenied;
  int failOperationAt = 0;  // 1-based; 0 never
  bool failFromThere = false;
  int operations = 0;

  // Counts one operation: true when it is to fail.
  bool NextOperationFails();

  std::unique_ptr<PlatformFile> OpenRead(const char* path) override;
  std::unique_ptr<PlatformFile> Create(const char* path) override;
  std::unique_ptr<PlatformFile> OpenAlways(const char* path) override;
  bool SetNormalAttributes(const char* path) override;
  bool RenameReplace(const char* from, const char* to) override;
  bool RemoveFile(const char* path) override;
  bool HardLink(const char* existing, const char* link) override;
  int32_t LinkCount(const char* path) override;
  int64_t FreeSpace(const char* path) override;
  bool MayCreateIn(const char* folder) override;
  bool MayReplace(const char* path) override;
  NameKind KindOf(const char* path) override;
  FolderLockResult LockFolder(const char* path, std::unique_ptr<FolderLock>* lock) override;
  bool CreateFolder(const char* path) override;
  bool RemoveFolder(const char* path) override;

 private:
  std::unique_ptr<PlatformFile> Wrap(std::unique_ptr<PlatformFile> file);
  // True when `path` lies directly in a folder of writeDenied.
  bool InDeniedFolder(const char* path) const;
};
