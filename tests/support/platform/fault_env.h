#pragma once
#include <memory>
#include <set>
#include <string>

#include "platform/env_wrapper.h"

// The platform's environment with faults on demand: the n-th read or write of any file it opened
// fails (a write half-done, as on a full disk), or every flush, create or rename fails. Writes
// can be slowed down to spread them over time. Counters run over all files it opened. Paths in
// readOnlyPaths act as read-only files of systems that refuse to replace them: a rename onto one
// fails until SetNormalAttributes clears it.
class FaultEnv final : public EnvWrapper {
 public:
  explicit FaultEnv(Env* base = CurrentEnv()) : EnvWrapper(base) {}

  int failWriteAt = 0;  // 1-based; 0 never
  int failReadAt = 0;
  bool failFlush = false;
  bool failCreate = false;
  bool failRename = false;
  int writeDelayMs = 0;
  int writes = 0;
  int reads = 0;
  int flushes = 0;
  int renames = 0;
  int writeBacks = 0;  // StartWriteBack requests
  std::set<std::string> readOnlyPaths;

  std::unique_ptr<PlatformFile> OpenRead(const char* path) override;
  std::unique_ptr<PlatformFile> Create(const char* path) override;
  std::unique_ptr<PlatformFile> OpenAlways(const char* path) override;
  bool SetNormalAttributes(const char* path) override;
  bool RenameReplace(const char* from, const char* to) override;

 private:
  std::unique_ptr<PlatformFile> Wrap(std::unique_ptr<PlatformFile> file);
};
