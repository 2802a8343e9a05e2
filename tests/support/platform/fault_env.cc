/*
 * Passes file operations on to the wrapped environment, and makes chosen ones fail on the way.
 * Each file opened through FaultEnv is wrapped in a FaultFile, which reports back to the same
 * FaultEnv, so the counters and fault settings are shared by all its files. NextOperationFails is
 * the common gate that numbers the operations. The separate switches and path sets are tested
 * beside it, and a refused call mostly returns without reaching the real system.
 */
#include "support/platform/fault_env.h"

namespace {

// Keeps a plain pointer to the environment, which therefore has to outlive every file it opened.
class FaultFile final : public PlatformFile {
 public:
  FaultFile(FaultEnv* env, std::unique_ptr<PlatformFile> file)
      : env_(env), file_(std::move(file)) {}

  int32_t Read(void* buffer, int32_t n) override {
    // A failing read still moves half the bytes, so 10 asked for gives up to 5, and 1 gives 0. It
    // returns before reads is raised, so reads leaves it out.
    if (env_->NextOperationFails()) return n > 1 ? file_->Read(buffer, n / 2) : 0;
    if (++env_->reads == env_->failReadAt) return n > 1 ? file_->Read(buffer, n / 2) : 0;
    return file_->Read(buffer, n);
  }
  int32_t Write(const void* buffer, int32_t n) override {
    // The sleep goes to the target directly and comes before the fault checks, so a write that is
    // going to fail is delayed too.
    if (env_->writeDelayMs > 0) env_->target()->SleepMs(env_->writeDelayMs);
    if (env_->NextOperationFails()) return n > 1 ? file_->Write(buffer, n / 2) : 0;
    if (++env_->writes == env_->failWriteAt) return n > 1 ? file_->Write(buffer, n / 2) : 0;
    return file_->Write(buffer, n);
  }
  // Seek and Size are passed on without being numbered, so they never shift the position that
  // failOperationAt refers to.
  int64_t Seek(int32_t distance, int origin) override { return file_->Seek(distance, origin); }
  int64_t Size() override { return file_->Size(); }
  bool SetSize(int64_t size) override {
    // Raised before the fault checks, so refused requests count as well.
    ++env_->sizeChanges;
    if (env_->NextOperationFails()) return false;
    return !env_->failSetSize && file_->SetSize(size);
  }
  bool Flush() override {
    ++env_->flushes;
    if (env_->NextOperationFails()) return false;
    return !env_->failFlush && file_->Flush();
  }
  void StartWriteBack() override {
    ++env_->writeBacks;
    file_->StartWriteBack();
  }

 private:
  FaultEnv* env_;
  std::unique_ptr<PlatformFile> file_;
};

}  // namespace

bool FaultEnv::NextOperationFails() {
  // Counting goes on with faults switched off, so a run without faults shows how many positions
  // there are to fail.
  ++operations;
  if (failOperationAt <= 0) return false;
  // With failOperationAt 3, only operation 3 fails; with failFromThere as well, 3, 4, 5 and so on
  // fail.
  return operations == failOperationAt || (failFromThere && operations > failOperationAt);
}

std::unique_ptr<PlatformFile> FaultEnv::Wrap(std::unique_ptr<PlatformFile> file) {
  // Null stays null, so a caller can still recognise a failed open by the pointer.
  if (file == nullptr) return nullptr;
  return std::make_unique<FaultFile>(this, std::move(file));
}

std::unique_ptr<PlatformFile> FaultEnv::OpenRead(const char* path) {
  if (NextOperationFails()) return nullptr;
  return Wrap(target()->OpenRead(path));
}

bool FaultEnv::InDeniedFolder(const char* path) const {
  const std::string text = path != nullptr ? path : "";
  // Either separator ends the folder part. The folder is compared as text: "a/b.txt" is looked up
  // as "a", "./a/b.txt" as "./a", and a bare "b.txt" is never denied.
  const size_t cut = text.find_last_of("\\/");
  return cut != std::string::npos && writeDenied.count(text.substr(0, cut)) != 0;
}

std::unique_ptr<PlatformFile> FaultEnv::Create(const char* path) {
  if (failCreate || NextOperationFails() || InDeniedFolder(path)) return nullptr;
  return Wrap(target()->Create(path));
}

std::unique_ptr<PlatformFile> FaultEnv::OpenAlways(const char* path) {
  if (failCreate || NextOperationFails()) return nullptr;
  // A file that exists already may still be opened in a denied folder; only making a new one is
  // refused. KindOf is asked of the target, so this look-up is not numbered as an operation.
  if (InDeniedFolder(path) && target()->KindOf(path) == NameKind::kNone) return nullptr;
  return Wrap(target()->OpenAlways(path));
}

bool FaultEnv::SetNormalAttributes(const char* path) {
  if (NextOperationFails()) return false;
  // Reached only when the operation did not fail, so a failed attempt leaves the path read-only.
  readOnlyPaths.erase(path);
  return target()->SetNormalAttributes(path);
}

bool FaultEnv::RenameReplace(const char* from, const char* to) {
  ++renames;
  if (NextOperationFails()) return false;
  // Only the destination is checked against the sets; a source in a denied folder does not stop
  // the rename.
  return !failRename && readOnlyPaths.count(to) == 0 && writeDenied.count(to) == 0 &&
         !InDeniedFolder(to) && target()->RenameReplace(from, to);
}

bool FaultEnv::MayCreateIn(const char* folder) {
  // A faulty check answers true, the same as permission, so the caller learns of a refusal only
  // from the later operation itself.
  if (NextOperationFails()) return true;
  return writeDenied.count(folder != nullptr ? folder : "") == 0 && target()->MayCreateIn(folder);
}

bool FaultEnv::MayReplace(const char* path) {
  if (NextOperationFails()) return true;
  return writeDenied.count(path != nullptr ? path : "") == 0 && target()->MayReplace(path);
}

bool FaultEnv::RemoveFile(const char* path) {
  return !NextOperationFails() && target()->RemoveFile(path);
}

bool FaultEnv::HardLink(const char* existing, const char* link) {
  return !NextOperationFails() && target()->HardLink(existing, link);
}

int64_t FaultEnv::FreeSpace(const char* path) {
  return NextOperationFails() ? -1 : target()->FreeSpace(path);
}

int32_t FaultEnv::LinkCount(const char* path) {
  return NextOperationFails() ? -1 : target()->LinkCount(path);
}

NameKind FaultEnv::KindOf(const char* path) {
  return NextOperationFails() ? NameKind::kNone : target()->KindOf(path);
}

FolderLockResult FaultEnv::LockFolder(const char* path, std::unique_ptr<FolderLock>* lock) {
  // On a fault *lock is left untouched.
  return NextOperationFails() ? FolderLockResult::kUnavailable : target()->LockFolder(path, lock);
}

bool FaultEnv::CreateFolder(const char* path) {
  return !NextOperationFails() && target()->CreateFolder(path);
}

bool FaultEnv::RemoveFolder(const char* path) {
  return !NextOperationFails() && target()->RemoveFolder(path);
}
