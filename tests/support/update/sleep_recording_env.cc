/*
 * Stands in front of the wrapped environment: a predicate that refuses answers without asking the
 * target, and whatever passes is handed on. A predicate left unset refuses nothing. Sleeps are
 * noted under a mutex instead of waited for, so one thread can read the list while another adds to
 * it.
 */
#include "support/update/sleep_recording_env.h"

namespace {

class ShortReadFile final : public PlatformFile {
 public:
  explicit ShortReadFile(std::unique_ptr<PlatformFile> file) : file_(std::move(file)) {}
  // Asked for 10 bytes it passes on 5, and asked for 1 it passes on 0; the other calls go through
  // unchanged.
  int32_t Read(void* buffer, int32_t n) override { return file_->Read(buffer, n / 2); }
  int32_t Write(const void* buffer, int32_t n) override { return file_->Write(buffer, n); }
  int64_t Seek(int32_t distance, int origin) override { return file_->Seek(distance, origin); }
  int64_t Size() override { return file_->Size(); }
  bool SetSize(int64_t size) override { return file_->SetSize(size); }
  bool Flush() override { return file_->Flush(); }

 private:
  std::unique_ptr<PlatformFile> file_;
};

}  // namespace

std::unique_ptr<PlatformFile> SleepRecordingEnv::OpenRead(const char* path) {
  if ((refuseOpen && refuseOpen(path)) || (refuseRead && refuseRead(path))) return nullptr;
  std::unique_ptr<PlatformFile> file = target()->OpenRead(path);
  if (file != nullptr && !shortReadPath.empty() && NamesFile(path, shortReadPath)) {
    return std::make_unique<ShortReadFile>(std::move(file));
  }
  return file;
}

std::unique_ptr<PlatformFile> SleepRecordingEnv::Create(const char* path) {
  if ((refuseOpen && refuseOpen(path)) || (denyWrite && denyWrite(path))) return nullptr;
  return target()->Create(path);
}

std::unique_ptr<PlatformFile> SleepRecordingEnv::OpenAlways(const char* path) {
  if (refuseOpen && refuseOpen(path)) return nullptr;
  return target()->OpenAlways(path);
}

std::vector<int> SleepRecordingEnv::Sleeps() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return sleeps_;
}

bool SleepRecordingEnv::ExecutablePath(std::string* out) {
  if (executablePath.empty()) return target()->ExecutablePath(out);
  *out = executablePath;
  return true;
}

void SleepRecordingEnv::SleepMs(int milliseconds) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    sleeps_.push_back(milliseconds);
  }
  // The lock is released by now, so a hook may block or call Sleeps() without a deadlock.
  if (onSleep) onSleep(milliseconds);
}
