#pragma once
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/env_wrapper.h"

// True when `path` names the file `name`: the name alone, or a path that ends in a separator and
// the name.
inline bool NamesFile(const char* path, const std::string& name) {
  const std::string text = path != nullptr ? path : "";
  if (text == name) return true;
  if (text.size() <= name.size()) return false;
  const char separator = text[text.size() - name.size() - 1];
  return (separator == '\\' || separator == '/') &&
         text.compare(text.size() - name.size(), name.size(), name) == 0;
}

// The platform's environment (or another) whose sleeps are recorded instead of waited for. A hook
// may stand in for a sleep (to block a worker at a known point, say). Faults on demand: opens
// refused by a predicate, reads of one file cut short, renames refused.
class SleepRecordingEnv final : public EnvWrapper {
 public:
  explicit SleepRecordingEnv(Env* base = Env::Default()) : EnvWrapper(base) {}

  std::vector<int> Sleeps() const;
  std::function<void(int)> onSleep;

  // Called with the path of every open; true refuses it.
  std::function<bool(const char* path)> refuseOpen;
  // The same for opens for reading only.
  std::function<bool(const char* path)> refuseRead;
  // Every read of a file opened by this name (NamesFile) gives half of what was asked.
  std::string shortReadPath;
  bool failRename = false;
  // A file held open by another program, as Windows keeps it: it can be neither replaced, renamed
  // nor deleted while the predicate says so.
  std::function<bool(const char* path)> holdOpen;
  // Names this account may not write, as in a folder of another user's: they can be neither
  // created, replaced, renamed nor deleted while the predicate says so.
  std::function<bool(const char* path)> denyWrite;
  // A file system without locks (a network share without them): every folder lock is unavailable.
  bool locksUnavailable = false;

  std::unique_ptr<PlatformFile> OpenRead(const char* path) override;
  std::unique_ptr<PlatformFile> Create(const char* path) override;
  std::unique_ptr<PlatformFile> OpenAlways(const char* path) override;
  // Called with the new name after every rename that worked.
  std::function<void(const char* to)> afterRename;
  bool RenameReplace(const char* from, const char* to) override {
    if (holdOpen && (holdOpen(from) || holdOpen(to))) return false;
    if (denyWrite && (denyWrite(from) || denyWrite(to))) return false;
    if (failRename || !target()->RenameReplace(from, to)) return false;
    if (afterRename) afterRename(to);
    return true;
  }
  // Every path a removal was asked for, in order, whether or not it was there.
  std::vector<std::string> removals;
  bool RemoveFile(const char* path) override {
    removals.emplace_back(path != nullptr ? path : "");
    return !(holdOpen && holdOpen(path)) && !(denyWrite && denyWrite(path)) &&
           target()->RemoveFile(path);
  }
  // The system's access check sees denyWrite too: a folder is refused when a new name in it is.
  bool MayCreateIn(const char* folder) override {
    if (denyWrite && denyWrite((std::string(folder != nullptr ? folder : "") + "\\").c_str()))
      return false;
    return target()->MayCreateIn(folder);
  }
  bool MayReplace(const char* path) override {
    return !(denyWrite && denyWrite(path)) && target()->MayReplace(path);
  }
  FolderLockResult LockFolder(const char* path, std::unique_ptr<FolderLock>* lock) override {
    if (locksUnavailable) return FolderLockResult::kUnavailable;
    return target()->LockFolder(path, lock);
  }
  bool ExecutablePath(std::string* out) override;
  void SleepMs(int milliseconds) override;

  // When set, the path ExecutablePath answers.
  std::string executablePath;

 private:
  mutable std::mutex mutex_;
  std::vector<int> sleeps_;
};
