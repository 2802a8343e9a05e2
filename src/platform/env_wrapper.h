#pragma once
#include <memory>
#include <string>

#include "platform/env.h"

// An environment that passes every call on to another one. Environments that change a few
// operations (to inject faults, to record or skip sleeps) derive from it and override only those.
class EnvWrapper : public Env {
 public:
  // The target must outlive the wrapper.
  explicit EnvWrapper(Env* target) : target_(target) {}
  // `target_` is private, so overrides in subclasses reach the wrapped environment through this.
  Env* target() const { return target_; }

  std::unique_ptr<PlatformFile> OpenRead(const char* path) override {
    return target_->OpenRead(path);
  }
  std::unique_ptr<PlatformFile> Create(const char* path) override { return target_->Create(path); }
  std::unique_ptr<PlatformFile> OpenAlways(const char* path) override {
    return target_->OpenAlways(path);
  }
  bool SetNormalAttributes(const char* path) override { return target_->SetNormalAttributes(path); }
  bool RemoveFile(const char* path) override { return target_->RemoveFile(path); }
  bool RenameReplace(const char* from, const char* to) override {
    return target_->RenameReplace(from, to);
  }
  bool HardLink(const char* existing, const char* link) override {
    return target_->HardLink(existing, link);
  }
  int32_t LinkCount(const char* path) override { return target_->LinkCount(path); }
  int64_t FreeSpace(const char* path) override { return target_->FreeSpace(path); }
  bool MayCreateIn(const char* folder) override { return target_->MayCreateIn(folder); }
  bool MayReplace(const char* path) override { return target_->MayReplace(path); }
  bool GetCurrentDir(std::string* out) override { return target_->GetCurrentDir(out); }
  bool SetCurrentDir(const char* path) override { return target_->SetCurrentDir(path); }
  bool NameExists(const char* pattern) override { return target_->NameExists(pattern); }
  bool ListFolder(const char* path, std::vector<std::string>* names) override {
    return target_->ListFolder(path, names);
  }
  NameKind KindOf(const char* path) override { return target_->KindOf(path); }
  bool SameFolder(const char* a, const char* b) override { return target_->SameFolder(a, b); }
  FolderLockResult LockFolder(const char* path, std::unique_ptr<FolderLock>* lock) override {
    return target_->LockFolder(path, lock);
  }
  bool CreateFolder(const char* path) override { return target_->CreateFolder(path); }
  bool RemoveFolder(const char* path) override { return target_->RemoveFolder(path); }
  DriveType DriveTypeOf(char letter) override { return target_->DriveTypeOf(letter); }
  bool ExecutablePath(std::string* out) override { return target_->ExecutablePath(out); }
  void SleepMs(int milliseconds) override { target_->SleepMs(milliseconds); }

 private:
  Env* target_;
};
