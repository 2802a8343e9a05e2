#include "support/platform/fault_env.h"

namespace {

class FaultFile final : public PlatformFile {
 public:
  FaultFile(FaultEnv* env, std::unique_ptr<PlatformFile> file)
      : env_(env), file_(std::move(file)) {}

  int32_t Read(void* buffer, int32_t n) override {
    if (++env_->reads == env_->failReadAt) return n > 1 ? file_->Read(buffer, n / 2) : 0;
    return file_->Read(buffer, n);
  }
  int32_t Write(const void* buffer, int32_t n) override {
    if (env_->writeDelayMs > 0) env_->target()->SleepMs(env_->writeDelayMs);
    if (++env_->writes == env_->failWriteAt) return n > 1 ? file_->Write(buffer, n / 2) : 0;
    return file_->Write(buffer, n);
  }
  int64_t Seek(int32_t distance, int origin) override { return file_->Seek(distance, origin); }
  int64_t Size() override { return file_->Size(); }
  bool Flush() override {
    ++env_->flushes;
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

std::unique_ptr<PlatformFile> FaultEnv::Wrap(std::unique_ptr<PlatformFile> file) {
  if (file == nullptr) return nullptr;
  return std::make_unique<FaultFile>(this, std::move(file));
}

std::unique_ptr<PlatformFile> FaultEnv::OpenRead(const char* path) {
  return Wrap(target()->OpenRead(path));
}

std::unique_ptr<PlatformFile> FaultEnv::Create(const char* path) {
  if (failCreate) return nullptr;
  return Wrap(target()->Create(path));
}

std::unique_ptr<PlatformFile> FaultEnv::OpenAlways(const char* path) {
  if (failCreate) return nullptr;
  return Wrap(target()->OpenAlways(path));
}

bool FaultEnv::SetNormalAttributes(const char* path) {
  readOnlyPaths.erase(path);
  return target()->SetNormalAttributes(path);
}

bool FaultEnv::RenameReplace(const char* from, const char* to) {
  ++renames;
  return !failRename && readOnlyPaths.count(to) == 0 && target()->RenameReplace(from, to);
}
