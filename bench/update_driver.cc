// Runs the whole update job on the calling thread in a tool folder, without a user interface and
// without its fixed sleeps, as the update benchmark measures it. Prints the result code; exit
// code 0 on success.
//
// Usage: update_driver <tool folder>
#include <unistd.h>

#include <cstdio>

#include "platform/env.h"
#include "update/update_ui.h"
#include "update/update_worker.h"

namespace {

class NoUi final : public UpdateUi {
 public:
  void SetStatus(const char*) override {}
  void ShowMessage(const char*, const char*, BoxIcon) override {}
  void SetProgressRange(int lower, int upper) override {
    lower_ = lower;
    upper_ = upper;
  }
  void SetProgressPosition(int position) override { position_ = position; }
  int ProgressPosition() override { return position_; }
  void ProgressRange(int* lower, int* upper) override {
    *lower = lower_;
    *upper = upper_;
  }
  void RequestClose() override {}

 private:
  int lower_ = 0;
  int upper_ = 100;
  int position_ = 0;
};

// The platform's environment whose sleeps return at once.
class NoSleepEnv final : public Env {
 public:
  std::unique_ptr<PlatformFile> OpenRead(const char* path) override {
    return base_->OpenRead(path);
  }
  std::unique_ptr<PlatformFile> Create(const char* path) override { return base_->Create(path); }
  std::unique_ptr<PlatformFile> OpenAlways(const char* path) override {
    return base_->OpenAlways(path);
  }
  bool SetNormalAttributes(const char* path) override { return base_->SetNormalAttributes(path); }
  bool RemoveFile(const char* path) override { return base_->RemoveFile(path); }
  bool RenameReplace(const char* from, const char* to) override {
    return base_->RenameReplace(from, to);
  }
  bool GetCurrentDir(std::string* out) override { return base_->GetCurrentDir(out); }
  bool SetCurrentDir(const char* path) override { return base_->SetCurrentDir(path); }
  bool NameExists(const char* pattern) override { return base_->NameExists(pattern); }
  bool CreateFolder(const char* path) override { return base_->CreateFolder(path); }
  DriveType DriveTypeOf(char letter) override { return base_->DriveTypeOf(letter); }
  bool ExecutablePath(std::string* out) override { return base_->ExecutablePath(out); }
  void SleepMs(int) override {}

 private:
  Env* base_ = Env::Default();
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <tool folder>\n", argv[0]);
    return 2;
  }
  if (::chdir(argv[1]) != 0) return 2;
  NoSleepEnv env;
  ScopedEnv scoped(&env);
  NoUi ui;
  UpdateWorker worker;
  worker.SetUi(&ui);
  worker.SetFolderCleanup(nullptr);
  worker.Run();
  std::printf("%d\n", worker.resultCode());
  return worker.outcome() == UpdateWorker::Outcome::kSucceeded ? 0 : 1;
}
